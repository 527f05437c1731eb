#pragma once

#include <QStringList>

struct sqlite3;

namespace erp::plsql {

// The transaction of an anonymous block. Oracle keeps a block's changes in the session's
// transaction and undoes a failed block as a whole; here:
// - with no transaction open, the block opens one with beginWriteTransaction; it commits at the end
//   of the block, or rolls back when the block fails;
// - inside a caller's transaction, the block runs in a savepoint, released at the end or rolled back
//   to when the block fails;
// - COMMIT and ROLLBACK in the block end the whole transaction, as in Oracle; the statements after
//   them run in a new one.
class BlockTransaction
{
public:
    explicit BlockTransaction(sqlite3* db) : m_db(db) {}
    void ensure(); // before each statement
    void commit();
    void rollback();
    void finish(bool success); // does not throw when success is false

private:
    enum class Mode
    {
        None,
        Own,
        Savepoint
    };
    sqlite3* m_db;
    Mode m_mode = Mode::None;
};

} // namespace erp::plsql
