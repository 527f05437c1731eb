#pragma once

#include "database/ParsedStatement.h"
#include "database/ResultSet.h"
#include "database/TParam.h"

class QSqlDatabase;

// Oracle's side of RunStatement (QOCI, QODBC): the text goes unchanged, binds by name, forward-only.
// NUMBER columns read as floats, whatever their scale. On a connection a thread opened for itself
// the query prepared for a text is kept and run again (PreparedQueries.h); the host's connection,
// which the host may close at any time, prepares each time.
ResultSet RunQtStatement(QSqlDatabase& db, const ParsedStatement& statement, const TParams& params,
                         bool fetchRows);
