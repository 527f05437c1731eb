// Oracle's (+) outer joins over comma-joined tables, as LEFT JOINs:
//   FROM a, b, c WHERE a.x = b.y(+) AND b.z = c.w(+) AND b.f(+) = 'S' AND a.k = :k
//   FROM a LEFT JOIN b ON a.x = b.y AND b.f = 'S' LEFT JOIN c ON b.z = c.w WHERE a.k = :k
// The (+) conditions of a table form its ON; the other conditions stay in the WHERE, where a
// condition on the optional table filters, as it does in Oracle.

#include "erp/SqlTranslatorQuery.h"

#include <QHash>
#include <QSet>

namespace erp::sqltr {
namespace {

// One table or subquery of the comma list. optional, on and dependencies are filled by
// assignCondition, after the whole list has been read.
struct FromItem
{
    Nodes nodes;
    QString name; // upper-case alias, or the table's own name
    bool optional = false;
    QList<Nodes> on;
    // Indexes, in the list of items, of the other tables that the on conditions refer to.
    QSet<int> dependencies;
};

struct ColumnRef
{
    QString qualifier; // upper-case, empty when the column has none
    bool marked = false;
};

// A quoted name keeps its case and an unquoted one is folded to upper case, so emp and "EMP"
// compare equal.
QString unquoted(const QString& name)
{
    return name.startsWith(u'"') ? name.mid(1, name.size() - 2) : name.toUpper();
}

bool isMark(const SqlNode& node)
{
    return node.isOuterJoinMark();
}

bool isOr(const SqlNode& node)
{
    return node.isWord("OR");
}

FromItem readFromItem(const Nodes& nodes)
{
    FromItem item;
    item.nodes = nodes;
    if (containsNode(nodes, [](const SqlNode& n) { return n.isWord("JOIN"); }))
        throw unsupported(QStringLiteral("(+) in a query that also uses JOIN: %1").arg(render(nodes)));
    int i = nextCode(nodes, 0);
    // For hr.emp e the name is first EMP, then E, as the alias replaces the table name. A subquery
    // starts with a group and gets a name only from its alias.
    if (i < nodes.size() && !nodes[i].group) {
        const DottedName table = dottedNameAt(nodes, i);
        if (!table.parts.isEmpty()) {
            item.name = unquoted(table.parts.last());
            i = table.last;
        }
    }
    int alias = nextCode(nodes, i + 1);
    if (alias < nodes.size() && nodes[alias].isWord("AS"))
        alias = nextCode(nodes, alias + 1);
    if (alias < nodes.size() && nodes[alias].isName() && !isReservedWord(nodes[alias]))
        item.name = unquoted(nodes[alias].token.text);
    return item;
}

QList<FromItem> readFromItems(const Nodes& block, int from, int to)
{
    QList<FromItem> items;
    int start = from;
    for (int i = from; i <= to; ++i) {
        // i == to closes the last item and must be tested first, as to may lie past the last node.
        // Commas inside parentheses are children of a group and do not split the list.
        if (i == to || block[i].isSymbol(",")) {
            items.append(readFromItem(trimmed(block, start, i)));
            start = i + 1;
        }
    }
    return items;
}

void collectColumns(const Nodes& nodes, QList<ColumnRef>& refs)
{
    for (int i = 0; i < nodes.size(); ++i) {
        const SqlNode& node = nodes[i];
        if (node.group) {
            if (!node.isSubquery() && !node.isOuterJoinMark())
                collectColumns(node.children, refs);
            continue;
        }
        const DottedName name = dottedNameAt(nodes, i);
        if (name.parts.isEmpty())
            continue;
        const int next = nextCode(nodes, name.last + 1);
        const bool marked = next < nodes.size() && nodes[next].isOuterJoinMark();
        // A name before a parenthesis is a function, not a column. Its arguments are visited next
        // as a group, so NVL(b.f(+), 0) records b.f as marked and nothing for NVL.
        const bool call = next < nodes.size() && nodes[next].group && !marked;
        if (!call) {
            const QString qualifier =
                name.parts.size() >= 2 ? unquoted(name.parts[name.parts.size() - 2]) : QString();
            refs.append({qualifier, marked});
        }
        i = name.last;
    }
}

Nodes withoutMarks(const Nodes& nodes)
{
    Nodes out;
    for (const SqlNode& node : nodes) {
        if (node.isOuterJoinMark())
            continue;
        SqlNode copy = node;
        // A subquery is copied as it stands, so marks inside it stay with it.
        if (copy.group && !copy.isSubquery())
            copy.children = withoutMarks(copy.children);
        out.append(copy);
    }
    return out;
}

// Files one (+) condition under the optional table it marks.
void assignCondition(const Nodes& condition, QList<FromItem>& items, const QHash<QString, int>& byName)
{
    const QString text = render(condition);
    if (containsNode(condition, isOr))
        throw unsupported(QStringLiteral("(+) in a condition combined by OR: %1").arg(text));
    QList<ColumnRef> refs;
    collectColumns(condition, refs);
    QSet<int> marked, others;
    for (const ColumnRef& ref : refs) {
        // -1 means that no item has this name. An unmarked column is then ignored, but a marked
        // one is refused, since its optional table would be unknown.
        const int item = byName.value(ref.qualifier, -1);
        if (ref.marked && item < 0)
            throw unsupported(QStringLiteral("(+) on a column of no table of this FROM: %1").arg(text));
        if (ref.marked)
            marked.insert(item);
        else if (item >= 0)
            others.insert(item);
    }
    if (marked.size() != 1)
        throw unsupported(QStringLiteral("(+) on more than one table in one condition: %1").arg(text));
    const int optional = *marked.begin();
    // An unmarked column of the optional table itself, as in b.x(+) = b.y, must not become a
    // dependency, or joinedFrom would wait for b before placing b.
    others.remove(optional);
    FromItem& item = items[optional];
    item.optional = true;
    item.on.append(withoutMarks(condition));
    // Collected over all conditions of the table, so a.x = b.y(+) and c.z = b.w(+) together give b
    // two dependencies and are refused.
    item.dependencies += others;
    if (item.dependencies.size() > 1)
        throw unsupported(QStringLiteral("(+) joining one table to more than one other: %1")
                              .arg(render(joined(item.on, QStringLiteral(" AND ")))));
}

// The plain tables in their order, then each optional table once the tables its ON names are in.
Nodes joinedFrom(const QList<FromItem>& items, const QString& whereText)
{
    QList<Nodes> plain;
    QSet<int> placed;
    QList<int> pending;
    for (int i = 0; i < items.size(); ++i) {
        if (items[i].optional) {
            pending.append(i);
        } else {
            plain.append(items[i].nodes);
            placed.insert(i);
        }
    }
    if (plain.isEmpty())
        throw unsupported(QStringLiteral("(+) on every table of the FROM: %1").arg(whereText));
    Nodes from = joined(plain, QStringLiteral(", "));
    // Each round places one table or throws, so the loop ends. In FROM a, c, b, with c depending
    // on b and b on a, b is joined first and c in the next round. A table without dependencies is
    // ready at once.
    while (!pending.isEmpty()) {
        int next = -1;
        for (int k = 0; k < pending.size() && next < 0; ++k)
            if (placed.contains(items[pending[k]].dependencies))
                next = k;
        if (next < 0)
            throw unsupported(QStringLiteral("(+) joins that depend on each other: %1").arg(whereText));
        const int index = pending.takeAt(next);
        const FromItem& item = items[index];
        from << textNode(QStringLiteral(" LEFT JOIN "), SqlToken::Symbol);
        from += item.nodes;
        from << textNode(QStringLiteral(" ON "), SqlToken::Symbol);
        // on is not empty here, since assignCondition sets optional and adds a condition in the
        // same step.
        from += joined(item.on, QStringLiteral(" AND "));
        placed.insert(index);
    }
    return from;
}

} // namespace

Nodes rewriteOuterJoins(const Nodes& block)
{
    const QueryClauses c = parseClauses(block);
    if (c.where < 0 || c.from < 0)
        return block;
    const Conjuncts conditions = splitConjuncts(block, c.where + 1, c.endOf(c.where));
    // Without a mark the block goes back as it came, so the refusals further down, such as the one
    // for JOIN, concern only queries that use (+).
    if (!containsNode(block.mid(c.where, c.endOf(c.where) - c.where), isMark))
        return block;
    const QString whereText = render(trimmed(block, c.where, c.endOf(c.where)));
    if (conditions.topLevelOr)
        throw unsupported(QStringLiteral("(+) in a condition combined by OR: %1").arg(whereText));

    QList<FromItem> items = readFromItems(block, c.from + 1, c.endOf(c.from));
    QHash<QString, int> byName;
    // The names must be known before a condition is filed, since assignCondition finds its table
    // through them.
    for (int i = 0; i < items.size(); ++i)
        byName.insert(items[i].name, i);
    QList<Nodes> remaining;
    for (const Nodes& condition : conditions.parts) {
        if (containsNode(condition, isMark))
            assignCondition(condition, items, byName);
        else
            remaining.append(condition);
    }

    Nodes out = block.mid(0, c.from);
    out << textNode(QStringLiteral("FROM")) << textNode(QStringLiteral(" "), SqlToken::Space);
    out += joinedFrom(items, whereText);
    out << textNode(QStringLiteral(" "), SqlToken::Space);
    // The new FROM can have a different number of nodes, so the positions in c no longer fit. The
    // clauses are parsed again from the same list that withWhere receives, and the two expressions
    // must stay alike.
    QueryClauses shifted = parseClauses(out + block.mid(c.where));
    return withWhere(out + block.mid(c.where), shifted, remaining);
}

} // namespace erp::sqltr
