#include "erp/WriteTransaction.h"

#include "erp/Session.h"
#include "erp/SqliteStatement.h"
#include "erp/StatementCache.h"

#include <sqlite3.h>

namespace erp {
namespace {

QString quoted(const QString& name)
{
    return u'"' + QString(name).replace(u'"', QLatin1String("\"\"")) + u'"';
}

// A write that changes nothing takes a file's write lock: one per attached schema with a table.
QStringList lockStatements(sqlite3* db)
{
    QStringList names;
    SqliteStatement schemas(db, QStringLiteral("PRAGMA database_list"));
    while (schemas.step()) {
        const QString name = schemas.value(1).toString();
        if (name != QLatin1String("main") && name != QLatin1String("temp"))
            names.append(name);
    }
    QStringList locks;
    for (const QString& name : names) {
        SqliteStatement table(db, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' "
                                                 "AND name NOT LIKE 'sqlite%' LIMIT 1")
                                      .arg(quoted(name)));
        if (table.step())
            locks.append(QStringLiteral("DELETE FROM %1.%2 WHERE 0")
                             .arg(quoted(name), quoted(table.value(0).toString())));
    }
    return locks;
}

} // namespace

void beginWriteTransaction(sqlite3* db)
{
    Session& session = sessionOf(db);
    if (session.writeLocks.isEmpty())
        session.writeLocks = lockStatements(db);
    execKept(db, QStringLiteral("BEGIN"));
    try {
        // Each lock is the first access of its file in the transaction, so it waits on the busy
        // timeout instead of failing on a stale snapshot.
        for (const QString& lock : std::as_const(session.writeLocks))
            execKept(db, lock);
    } catch (...) {
        if (!sqlite3_get_autocommit(db))
            tryExecSql(db, QStringLiteral("ROLLBACK"));
        throw;
    }
}

} // namespace erp
