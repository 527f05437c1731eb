#pragma once

#include "erp/SqlLexer.h"

namespace erp {

// Declared equivalences, as Oracle's query rewrite has them: a part of a statement that reads a
// growing table is read from an aggregate the database keeps instead (erp/schema/upgrades.sql),
// with the same result. A part matches when its code tokens are the declared ones (words in any
// case, blanks and comments anywhere); the statement's other parts are left as they are.
QList<SqlToken> applySummaryRewrites(const QList<SqlToken>& tokens);

} // namespace erp
