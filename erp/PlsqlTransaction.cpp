/*
 * Puts a block's statements into a transaction or savepoint, with sqlite3_get_autocommit() telling
 * whether one is open. ensure() comes before each statement and finish() at the end; m_mode
 * records what finish() has to close.
 */
#include "erp/PlsqlTransaction.h"

#include "erp/SqliteStatement.h"
#include "erp/StatementCache.h"
#include "erp/WriteTransaction.h"

#include <sqlite3.h>

namespace erp::plsql {

void BlockTransaction::ensure()
{
    // If SQLite has rolled the transaction back itself, the mode is stale and a new transaction is
    // opened below.
    if (m_mode != Mode::None && !sqlite3_get_autocommit(m_db))
        return;
    if (!sqlite3_get_autocommit(m_db)) {
        execKept(m_db, QStringLiteral("SAVEPOINT plsql_block"));
        m_mode = Mode::Savepoint;
        return;
    }
    beginWriteTransaction(m_db);
    m_mode = Mode::Own;
}

void BlockTransaction::commit()
{
    if (!sqlite3_get_autocommit(m_db))
        execKept(m_db, QStringLiteral("COMMIT"));
    m_mode = Mode::None;
}

void BlockTransaction::rollback()
{
    if (!sqlite3_get_autocommit(m_db))
        execKept(m_db, QStringLiteral("ROLLBACK"));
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
            execKept(m_db,
                     mode == Mode::Own ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE plsql_block"));
            return;
        } catch (...) {
            // finish(false) needs the mode that was cleared above.
            m_mode = mode;
            finish(false);
            throw;
        }
    }
    if (mode == Mode::Own) {
        tryExecSql(m_db, QStringLiteral("ROLLBACK"));
    } else {
        tryExecSql(m_db, QStringLiteral("ROLLBACK TO plsql_block"));
        // ROLLBACK TO keeps the savepoint on the stack; RELEASE removes it.
        tryExecSql(m_db, QStringLiteral("RELEASE plsql_block"));
    }
}

} // namespace erp::plsql
