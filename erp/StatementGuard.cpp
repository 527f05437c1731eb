/*
 * Keeps one process-wide check in an atomic pointer and calls it with the connection and text;
 * null skips it.
 */
#include "erp/StatementGuard.h"

#include <atomic>

namespace erp {
namespace {

std::atomic<StatementGuard> guard{nullptr};

} // namespace

void setStatementGuard(StatementGuard newGuard)
{
    guard = newGuard;
}

void beforeStatement(sqlite3* db, const QString& sql)
{
    if (const StatementGuard current = guard.load())
        current(db, sql);
}

} // namespace erp
