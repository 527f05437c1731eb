/*
 * Hangs one trace callback on a connection and uses it to release kept statements at close, log
 * slow statements and pass finished ones to a process-wide observer. The observer sits behind an
 * atomic shared pointer, so a call under way keeps its own copy alive while another replaces it.
 */
#include "erp/StatementObserver.h"

#include "erp/StatementCache.h"

#include <QLoggingCategory>
#include <atomic>
#include <memory>
#include <sqlite3.h>

Q_LOGGING_CATEGORY(lcSlowStatement, "erp.slow")

namespace erp {
namespace {

std::atomic<std::shared_ptr<const StatementObserver>>& current()
{
    static std::atomic<std::shared_ptr<const StatementObserver>> observer;
    return observer;
}

// Keeps the unwatched path to one relaxed load per statement.
std::atomic<bool> watching{false};

// ERP_DEV_SLOW_STATEMENT_MS: statements that take longer are logged with their time; unset or 0,
// none.
qint64 slowStatementNs()
{
    // Read once, so a later change of the variable has no effect. Milliseconds become the
    // nanoseconds SQLite reports: 5 gives 5000000.
    static const qint64 limit = qEnvironmentVariableIntValue("ERP_DEV_SLOW_STATEMENT_MS") * qint64(1000000);
    return limit;
}

// On close the third argument is the connection; on profile it is the statement, and the fourth
// points to its run time.
int onTrace(unsigned type, void*, void* statement, void* elapsed)
{
    if (type == SQLITE_TRACE_CLOSE) {
        releaseKeptStatements(static_cast<sqlite3*>(statement));
        return 0;
    }
    if (type != SQLITE_TRACE_PROFILE)
        return 0;
    const qint64 slow = slowStatementNs();
    if (slow > 0 && *static_cast<sqlite3_int64*>(elapsed) >= slow)
        qCWarning(lcSlowStatement).noquote()
            << QStringLiteral("%1 ms:").arg(*static_cast<sqlite3_int64*>(elapsed) / 1e6, 0, 'f', 1)
            << sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
    if (!watching.load(std::memory_order_relaxed))
        return 0;
    // The flag and the pointer change separately, so the pointer can still be empty here.
    if (const auto observer = current().load())
        (*observer)(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
    return 0;
}

} // namespace

void setStatementObserver(StatementObserver observer)
{
    watching = bool(observer);
    current().store(observer ? std::make_shared<const StatementObserver>(std::move(observer)) : nullptr);
}

void observeStatements(sqlite3* db)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_PROFILE | SQLITE_TRACE_CLOSE, onTrace, nullptr);
}

} // namespace erp
