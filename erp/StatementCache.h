#pragma once

#include "runtime/LruMap.h"
#include "erp/SqliteStatement.h"

#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace erp {

// The statements of one connection, kept compiled between uses and keyed by their final (SQLite)
// text: the system runs the same few texts every turn. A statement is taken for one use and comes
// back reset, its bindings cleared. A text whose kept statement is in use (a cursor open on it while
// it runs again) gets one of its own for that use. At most `capacity` are kept; the least recently
// used is finalized first. For the connection's thread only.
class StatementCache
{
public:
    static constexpr qsizetype DefaultCapacity = 200;

    explicit StatementCache(sqlite3* db, qsizetype capacity = DefaultCapacity);
    ~StatementCache();
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    SqliteStatement take(const QString& sql); // throws SqliteError
    // Finalizes the kept statements; one in use is finalized when it comes back.
    void clear();
    qsizetype size() const { return m_kept.size(); }

private:
    friend class SqliteStatement;
    void giveBack(const QString& sql, sqlite3_stmt* stmt);

    sqlite3* m_db;
    LruMap<QString, sqlite3_stmt*> m_kept;
};

// The statement for `sql` from the kept statements of the connection's session (Session.h).
// Throws SqliteError.
SqliteStatement keptStatement(sqlite3* db, const QString& sql);
// Runs one statement without results through them. Throws SqliteError.
void execKept(sqlite3* db, const QString& sql);
// Finalizes the connection's kept statements: SQLite closes no connection that still has any, so
// this runs as it closes (the connection's trace, StatementObserver.h, calls it).
void releaseKeptStatements(sqlite3* db);

} // namespace erp
