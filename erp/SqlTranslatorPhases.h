#pragma once

// The passes of translateStatement, in the order it runs them.

#include "erp/SqlTranslatorTree.h"

namespace erp::sqltr {

// CONNECT BY, MERGE, PIVOT, KEEP, RETURNING, PRIOR, q'[...]', database links: ErpError.
void rejectUnsupported(const QList<SqlToken>& tokens);

// SYSDATE, USER, seq.NEXTVAL, package functions and variables, '' as Null, MINUS,
// TRIM(LEADING|TRAILING|BOTH c FROM s).
void rewriteWords(Nodes& tree);

// ORDER BY keys without NULLS FIRST / NULLS LAST get Oracle's: Nulls last ascending, first
// descending.
void rewriteNullOrdering(Nodes& tree);

// "DELETE t WHERE" gets its FROM; aliases of DELETE and UPDATE targets get the AS SQLite needs.
void rewriteDmlTarget(Nodes& tree);

// Per query block: (+) outer joins, ROWNUM, FETCH FIRST / OFFSET.
void rewriteQueries(Nodes& tree);

// Oracle's || (Null as '', the precedence of + and -) as erp_concat calls.
void rewriteConcatenation(Nodes& tree);

} // namespace erp::sqltr
