#pragma once

#include "database/ParsedStatement.h"
#include "database/ResultSet.h"
#include "database/TParam.h"

struct sqlite3;

// The development database's side of RunStatement, on the raw handle of a set-up connection.
// Binds go by name (":1" included), so a repeated name takes one value. Column types come from
// the declared types (DATE is a date-time held as a day number; NUMBER, INTEGER and FLOAT are
// floats), else from the values' storage class. Column names are upper-cased, as Oracle reports
// unquoted names.
ResultSet RunSqliteStatement(sqlite3* db, const ParsedStatement& statement, const TParams& params,
                             bool fetchRows);

// BEGIN with every schema file's write lock (erp::beginWriteTransaction). Throws EDatabaseError.
void BeginSqliteWriteTransaction(sqlite3* db);
// COMMIT or ROLLBACK. Throws EDatabaseError.
void EndSqliteTransaction(sqlite3* db, const QString& statement);
