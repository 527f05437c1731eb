#pragma once

// Query blocks (one SELECT of a level, up to a set operator) and their clauses.

#include "erp/SqlTranslatorTree.h"

namespace erp::sqltr {

struct QueryClauses
{
    int select = -1, from = -1, where = -1, groupBy = -1, having = -1, orderBy = -1, fetch = -1, offset = -1,
        limit = -1;
    int size = 0;

    // Where the clause starting at `start` ends: the next clause, or the end of the block.
    int endOf(int start) const;
};

// block[first code node] is SELECT.
QueryClauses parseClauses(const Nodes& block);

// The conditions of a WHERE joined by AND at its top level (the AND of BETWEEN and the words
// of CASE excluded). topLevelOr tells whether an OR stands at that level too.
struct Conjuncts
{
    QList<Nodes> parts;
    bool topLevelOr = false;
};
Conjuncts splitConjuncts(const Nodes& nodes, int from, int to);

// The block with its WHERE clause made of conditions (none: no WHERE).
Nodes withWhere(const Nodes& block, const QueryClauses& clauses, const QList<Nodes>& conditions);

bool isRownum(const SqlNode& node);

Nodes rewriteOuterJoins(const Nodes& block);
// compound: the block is one member of a UNION / INTERSECT / EXCEPT.
Nodes rewriteRowLimits(const Nodes& block, bool compound);

} // namespace erp::sqltr
