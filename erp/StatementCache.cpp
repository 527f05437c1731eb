/*
 * Lends compiled statements out by their SQL text and takes them back for the next use. Taking one
 * removes it from the map, so a statement in use belongs to its SqliteStatement, whose end hands
 * it to giveBack. The free functions reach the map through the connection's session, which gets
 * one on first use.
 */
#include "erp/StatementCache.h"

#include "erp/Session.h"
#include "erp/StatementObserver.h"

#include <sqlite3.h>

namespace erp {

StatementCache::StatementCache(sqlite3* db, qsizetype capacity) : m_db(db), m_kept(capacity) {}

StatementCache::~StatementCache()
{
    clear();
}

SqliteStatement StatementCache::take(const QString& sql)
{
    if (const std::optional<sqlite3_stmt*> kept = m_kept.take(sql))
        return SqliteStatement(m_db, *kept, this, sql);
    // Kept statements live long: SQLite then keeps them out of the connection's small allocations.
    return SqliteStatement(m_db, compileStatement(m_db, sql.toUtf8(), SQLITE_PREPARE_PERSISTENT), this, sql);
}

void StatementCache::giveBack(const QString& sql, sqlite3_stmt* stmt)
{
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    // When two uses of one text overlap, each holds its own compiled statement. The first to come
    // back is kept; the second finds the key taken and is finalized, so the map holds one per
    // text.
    if (m_kept.find(sql)) {
        sqlite3_finalize(stmt); // the one of a nested use
        return;
    }
    for (sqlite3_stmt* evicted : m_kept.insert(sql, stmt))
        sqlite3_finalize(evicted);
}

void StatementCache::clear()
{
    for (sqlite3_stmt* kept : m_kept.takeAll())
        sqlite3_finalize(kept);
}

SqliteStatement keptStatement(sqlite3* db, const QString& sql)
{
    Session& session = sessionOf(db);
    if (!session.statements) {
        session.statements = std::make_shared<StatementCache>(db);
        observeStatements(db); // which releases them as the connection closes
    }
    return session.statements->take(sql);
}

void execKept(sqlite3* db, const QString& sql)
{
    keptStatement(db, sql).execute();
}

void releaseKeptStatements(sqlite3* db)
{
    if (Session* session = findSession(db); session && session->statements)
        session->statements->clear();
}

} // namespace erp
