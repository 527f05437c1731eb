/*
 * Adapts the development database's functions to the interface that the database layer calls. The
 * methods forward directly, except that setting up a connection turns an ErpError into the layer's
 * EDatabaseError; the statement and transaction functions do that conversion themselves.
 */
#include "erp/connector/ErpConnector.h"

#include "database/DatabaseError.h"
#include "database/DevelopmentDatabase.h"
#include "erp/ErpDatabase.h"
#include "erp/ErpError.h"
#include "erp/connector/SqliteStatement.h"

namespace erp {
namespace {

class ErpDevelopmentDatabase final : public DevelopmentDatabase
{
public:
    bool IsDevelopmentDatabase(const QString& dir) const override { return isDevelopmentDatabase(dir); }

    QString MainFile(const QString& dir) const override { return mainFile(dir); }

    void SetupConnection(QSqlDatabase& db) const override
    {
        try {
            setupConnection(db);
        } catch (const ErpError& e) {
            throw EDatabaseError(e.message());
        }
    }

    ResultSet RunStatement(sqlite3* db, const ParsedStatement& statement, const TParams& params,
                           bool fetchRows) const override
    {
        return RunSqliteStatement(db, statement, params, fetchRows);
    }

    void BeginWriteTransaction(sqlite3* db) const override { BeginSqliteWriteTransaction(db); }

    void EndTransaction(sqlite3* db, const QString& statement) const override
    {
        EndSqliteTransaction(db, statement);
    }
};

} // namespace

void connectDatabaseLayer()
{
    // Built on the first call and kept until the process ends, because the registration is given
    // its address. A repeated call registers the same object again.
    static const ErpDevelopmentDatabase implementation;
    RegisterDevelopmentDatabase(&implementation);
}

} // namespace erp
