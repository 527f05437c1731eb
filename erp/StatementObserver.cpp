#include "erp/StatementObserver.h"

#include <atomic>
#include <memory>
#include <sqlite3.h>

namespace erp {
namespace {

std::atomic<std::shared_ptr<const StatementObserver>>& current()
{
    static std::atomic<std::shared_ptr<const StatementObserver>> observer;
    return observer;
}

// Keeps the unwatched path to one relaxed load per statement.
std::atomic<bool> watching{false};

int onTrace(unsigned type, void*, void* statement, void*)
{
    if (type != SQLITE_TRACE_PROFILE || !watching.load(std::memory_order_relaxed))
        return 0;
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
    sqlite3_trace_v2(db, SQLITE_TRACE_PROFILE, onTrace, nullptr);
}

} // namespace erp
