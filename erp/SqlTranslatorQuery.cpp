/*
 * Finds the SELECT blocks on each nesting level, rewrites their outer joins and row limits, and
 * then refuses any (+) or ROWNUM still left in the tree. It also supplies the tools for taking a
 * block apart and rebuilding it: parseClauses gives clause positions, splitConjuncts divides a
 * condition and withWhere puts a new WHERE in place. Parenthesized subqueries are groups with a
 * level of their own, so scanning one level does not meet their keywords.
 */
#include "erp/SqlTranslatorQuery.h"

#include "erp/SqlTranslatorPhases.h"

namespace erp::sqltr {
namespace {

bool isSetOperator(const SqlNode& node)
{
    return node.isWord("UNION") || node.isWord("INTERSECT") || node.isWord("EXCEPT") || node.isWord("MINUS");
}

bool followedBy(const Nodes& nodes, int i, const char* word)
{
    const int next = nextCode(nodes, i + 1);
    return next < nodes.size() && nodes[next].isWord(word);
}

void rewriteLevelQueries(Nodes& level)
{
    QList<int> starts;
    bool compound = false;
    for (int i = 0; i < level.size(); ++i) {
        if (level[i].isWord("SELECT"))
            starts.append(i);
        // Settled for the whole level before any block is rewritten, since every member of a
        // compound query is told about it.
        compound = compound || isSetOperator(level[i]);
    }
    // Last block first, so that the earlier indexes stay valid.
    for (int k = int(starts.size()) - 1; k >= 0; --k) {
        const int start = starts[k];
        int end = start + 1;
        while (end < level.size() && !isSetOperator(level[end]))
            ++end;
        Nodes block = level.mid(start, end - start);
        block = rewriteRowLimits(rewriteOuterJoins(block), compound);
        level.remove(start, end - start);
        for (int j = 0; j < block.size(); ++j)
            level.insert(start + j, block[j]);
    }
}

// Must run after all levels are rewritten, because only then is a remaining mark one that no pass
// could handle. It descends into groups, so subqueries are checked too.
void rejectLeftovers(const Nodes& nodes)
{
    for (const SqlNode& node : nodes) {
        if (node.isOuterJoinMark())
            throw unsupported(QStringLiteral("(+) outside the WHERE of a query joining tables by commas"));
        if (isRownum(node))
            throw unsupported(QStringLiteral("ROWNUM outside the select list and the WHERE"));
        if (node.group)
            rejectLeftovers(node.children);
    }
}

} // namespace

// Takes the nearest clause by position. With WHERE at 8, GROUP BY at 14, ORDER BY at 20 and size
// 26, endOf(8) is 14 and endOf(20) is 26. Absent clauses are -1 and never lie after a valid start.
int QueryClauses::endOf(int start) const
{
    int end = size;
    for (int clause : {select, from, where, groupBy, having, orderBy, fetch, offset, limit})
        if (clause > start && clause < end)
            end = clause;
    return end;
}

QueryClauses parseClauses(const Nodes& block)
{
    QueryClauses c;
    c.size = int(block.size());
    c.select = nextCode(block, 0);
    // Only the first occurrence counts; a later one does not move the clause.
    auto mark = [](int& clause, int i) {
        if (clause < 0)
            clause = i;
    };
    for (int i = c.select + 1; i < block.size(); ++i) {
        const SqlNode& n = block[i];
        if (n.isWord("FROM"))
            mark(c.from, i);
        else if (n.isWord("WHERE"))
            mark(c.where, i);
        else if (n.isWord("GROUP") && followedBy(block, i, "BY"))
            mark(c.groupBy, i);
        else if (n.isWord("HAVING"))
            mark(c.having, i);
        else if (n.isWord("ORDER") && followedBy(block, i, "BY"))
            mark(c.orderBy, i);
        else if (n.isWord("FETCH"))
            mark(c.fetch, i);
        else if (n.isWord("OFFSET"))
            mark(c.offset, i);
        else if (n.isWord("LIMIT"))
            mark(c.limit, i);
    }
    return c;
}

// Splits "a = 1 AND b BETWEEN 2 AND 3 AND c = 4" into three parts, the middle one being "b BETWEEN
// 2 AND 3". If topLevelOr is set the parts are not independent: "a OR b AND c" gives "a OR b" and
// "c", and moving or dropping one changes the meaning.
Conjuncts splitConjuncts(const Nodes& nodes, int from, int to)
{
    Conjuncts result;
    int caseDepth = 0;
    bool between = false;
    int start = from;
    for (int i = from; i < to; ++i) {
        const SqlNode& n = nodes[i];
        if (n.isWord("CASE"))
            ++caseDepth;
        else if (n.isWord("END") && caseDepth > 0)
            --caseDepth;
        if (caseDepth > 0)
            continue;
        if (n.isWord("BETWEEN")) {
            between = true;
        } else if (n.isWord("OR")) {
            result.topLevelOr = true;
        } else if (n.isWord("AND")) {
            if (between) {
                between = false;
            } else {
                result.parts.append(trimmed(nodes, start, i));
                start = i + 1;
            }
        }
    }
    // The last condition has no AND behind it. Even an empty range yields one part.
    result.parts.append(trimmed(nodes, start, to));
    return result;
}

// The block must have a WHERE, and c must come from this same block, since its indexes are used to
// cut it.
Nodes withWhere(const Nodes& block, const QueryClauses& c, const QList<Nodes>& conditions)
{
    Nodes out = block.mid(0, c.where);
    if (!conditions.isEmpty()) {
        out << textNode(QStringLiteral("WHERE")) << textNode(QStringLiteral(" "), SqlToken::Space);
        out += joined(conditions, QStringLiteral(" AND "));
        out << textNode(QStringLiteral(" "), SqlToken::Space);
    }
    return out + block.mid(c.endOf(c.where));
}

bool isRownum(const SqlNode& node)
{
    return node.isWord("ROWNUM");
}

void rewriteQueries(Nodes& tree)
{
    forEachLevel(tree, rewriteLevelQueries);
    rejectLeftovers(tree);
}

} // namespace erp::sqltr
