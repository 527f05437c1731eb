#pragma once

#include "sqltext/SqlLexer.h"

namespace erp {

// tokenizeSql of the development database: an unreadable text is an ErpError, as every failure
// of the database is.
QList<SqlToken> tokenizeSql(const QString& text);

} // namespace erp
