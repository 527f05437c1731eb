#pragma once

#include "database/ParsedStatement.h"
#include "database/ResultSet.h"
#include "database/TParam.h"

class QSqlDatabase;

// Runs one statement on a connection, in the connection's dialect. QOCI and QODBC get the text
// unchanged; on QSQLITE (the development database) PL/SQL blocks go to the block interpreter and
// other statements through the Oracle-to-SQLite translator. Rows are read only when `fetchRows`.
// Throws EDatabaseError with the driver's text.
ResultSet RunStatement(QSqlDatabase& db, const ParsedStatement& statement, const TParams& params,
                       bool fetchRows);

// Opens a transaction that will write. On QSQLITE it holds the schema files' write locks from its
// start (a deferred one could find its snapshot stale at its first write and fail at once); other
// drivers begin as Qt does. Throws EDatabaseError.
void BeginWriteTransaction(QSqlDatabase& db);
// Ends it: on QSQLITE through the connection's kept statements, others as Qt does. Commit throws
// EDatabaseError; Rollback gives the failure's text, empty when it worked.
void CommitTransaction(QSqlDatabase& db);
QString RollbackTransaction(QSqlDatabase& db);

// A copy of the text safe for the log: the password after IDENTIFIED BY, and an ODBC connection
// string's PWD, are masked.
QString RedactSecrets(const QString& sql);
