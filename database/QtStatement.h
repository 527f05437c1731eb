#pragma once

#include "database/ParsedStatement.h"
#include "database/ResultSet.h"
#include "database/TParam.h"

class QSqlDatabase;

// Oracle's side of RunStatement (QOCI, QODBC): the text goes unchanged, binds by name, forward-only.
// NUMBER columns read as floats, whatever their scale.
ResultSet RunQtStatement(QSqlDatabase& db, const ParsedStatement& statement, const TParams& params,
                         bool fetchRows);
