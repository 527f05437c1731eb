#pragma once

#include "database/ParsedStatement.h"
#include "database/ResultSet.h"
#include "database/TParam.h"

#include <QString>

class QSqlDatabase;
struct sqlite3;

// The development database (the QSQLITE driver) as this layer reaches it: its implementation is
// registered by erp/ (erp/connector/ErpConnector.h) before a QSQLITE connection is opened. Every
// call fails with EDatabaseError.
class DevelopmentDatabase
{
public:
    virtual ~DevelopmentDatabase() = default;

    // The folder holds a development database.
    virtual bool IsDevelopmentDatabase(const QString& dir) const = 0;
    // The file a QSQLITE connection opens for the folder.
    virtual QString MainFile(const QString& dir) const = 0;
    // Makes an open QSQLITE connection a session of the development database.
    virtual void SetupConnection(QSqlDatabase& db) const = 0;
    // A statement on the raw handle of a set-up connection (SqlDialect.h's RunStatement).
    virtual ResultSet RunStatement(sqlite3* db, const ParsedStatement& statement, const TParams& params,
                                   bool fetchRows) const = 0;
    // BEGIN with every schema file's write lock.
    virtual void BeginWriteTransaction(sqlite3* db) const = 0;
    // COMMIT or ROLLBACK.
    virtual void EndTransaction(sqlite3* db, const QString& statement) const = 0;
};

// The implementation lives as long as the process; nullptr removes it.
void RegisterDevelopmentDatabase(const DevelopmentDatabase* implementation);
// The registered implementation; EDatabaseError when there is none.
const DevelopmentDatabase& RegisteredDevelopmentDatabase();
