// Oracle sorts Null above every value: last in an ascending ORDER BY key, first in a descending
// one. SQLite sorts it below. Each key without NULLS FIRST / NULLS LAST of its own gets Oracle's,
// in query blocks, compound queries and windows (OVER (... ORDER BY ...)) alike; a key written
// with one keeps it.

#include "erp/SqlTranslatorPhases.h"

namespace erp::sqltr {
namespace {

// Where an ORDER BY list ends within its level, short of the level's end.
bool endsOrderBy(const SqlNode& node)
{
    for (const char* word : {"FETCH", "OFFSET", "LIMIT", "FOR", "ROWS", "RANGE", "GROUPS", "UNION",
                             "INTERSECT", "EXCEPT", "MINUS"})
        if (node.isWord(word))
            return true;
    return node.isSymbol(";");
}

// Gives the key in nodes [from, to) Oracle's place for Nulls unless it names one; returns the
// number of nodes added.
int completeKey(Nodes& nodes, int from, int to)
{
    const int last = prevCode(nodes, to);
    if (last < from)
        return 0;
    if (nodes[last].isWord("FIRST") || nodes[last].isWord("LAST")) {
        const int before = prevCode(nodes, last);
        if (before >= from && nodes[before].isWord("NULLS"))
            return 0;
    }
    const Nodes clause{
        textNode(QStringLiteral(" "), SqlToken::Space), textNode(QStringLiteral("NULLS")),
        textNode(QStringLiteral(" "), SqlToken::Space),
        textNode(nodes[last].isWord("DESC") ? QStringLiteral("FIRST") : QStringLiteral("LAST"))};
    for (int k = 0; k < clause.size(); ++k)
        nodes.insert(last + 1 + k, clause[k]);
    return int(clause.size());
}

void rewriteLevelOrdering(Nodes& level)
{
    for (int i = 0; i < level.size(); ++i) {
        if (!level[i].isWord("ORDER"))
            continue;
        const int by = nextCode(level, i + 1);
        if (by >= level.size() || !level[by].isWord("BY"))
            continue;
        int key = by + 1;
        int k = key;
        for (; k < level.size() && !endsOrderBy(level[k]); ++k) {
            if (level[k].isSymbol(",")) {
                k += completeKey(level, key, k);
                key = k + 1;
            }
        }
        i = k + completeKey(level, key, k);
    }
}

} // namespace

void rewriteNullOrdering(Nodes& tree)
{
    forEachLevel(tree, rewriteLevelOrdering);
}

} // namespace erp::sqltr
