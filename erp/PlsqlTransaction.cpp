#include "erp/PlsqlTransaction.h"

#include "erp/SqliteStatement.h"

#include <sqlite3.h>

namespace erp::plsql {
namespace {

QString quoted(const QString& name)
{
    return u'"' + QString(name).replace(u'"', QLatin1String("\"\"")) + u'"';
}

} // namespace

void BlockTransaction::ensure()
{
    if (m_mode != Mode::None && !sqlite3_get_autocommit(m_db))
        return;
    if (!sqlite3_get_autocommit(m_db)) {
        execSql(m_db, QStringLiteral("SAVEPOINT plsql_block"));
        m_mode = Mode::Savepoint;
        return;
    }
    const QStringList locks = lockStatements();
    execSql(m_db, QStringLiteral("BEGIN"));
    m_mode = Mode::Own;
    try {
        // Each lock is the first access of its file in the transaction, so it waits for other
        // writers on the busy timeout instead of failing on a stale snapshot.
        for (const QString& lock : locks)
            execSql(m_db, lock);
    } catch (...) {
        finish(false);
        throw;
    }
}

QStringList BlockTransaction::lockStatements()
{
    if (!m_locks.isEmpty())
        return m_locks;
    // A write that changes nothing takes a file's write lock. Files are taken in attach order, the
    // order in which any statement takes them, so two blocks never wait on each other in a cycle.
    QStringList names;
    SqliteStatement schemas(m_db, QStringLiteral("PRAGMA database_list"));
    while (schemas.step()) {
        const QString name = schemas.value(1).toString();
        if (name != QLatin1String("main") && name != QLatin1String("temp"))
            names.append(name);
    }
    for (const QString& name : names) {
        SqliteStatement table(m_db, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' "
                                                   "AND name NOT LIKE 'sqlite%' LIMIT 1")
                                        .arg(quoted(name)));
        if (table.step())
            m_locks.append(QStringLiteral("DELETE FROM %1.%2 WHERE 0")
                               .arg(quoted(name), quoted(table.value(0).toString())));
    }
    return m_locks;
}

void BlockTransaction::commit()
{
    if (!sqlite3_get_autocommit(m_db))
        execSql(m_db, QStringLiteral("COMMIT"));
    m_mode = Mode::None;
}

void BlockTransaction::rollback()
{
    if (!sqlite3_get_autocommit(m_db))
        execSql(m_db, QStringLiteral("ROLLBACK"));
    m_mode = Mode::None;
}

void BlockTransaction::finish(bool success)
{
    const Mode mode = m_mode;
    m_mode = Mode::None;
    if (mode == Mode::None || sqlite3_get_autocommit(m_db))
        return; // nothing open, or SQLite rolled the transaction back itself
    if (success) {
        try {
            execSql(m_db,
                    mode == Mode::Own ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE plsql_block"));
            return;
        } catch (...) {
            m_mode = mode;
            finish(false);
            throw;
        }
    }
    if (mode == Mode::Own) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    } else {
        sqlite3_exec(m_db, "ROLLBACK TO plsql_block", nullptr, nullptr, nullptr);
        sqlite3_exec(m_db, "RELEASE plsql_block", nullptr, nullptr, nullptr);
    }
}

} // namespace erp::plsql
