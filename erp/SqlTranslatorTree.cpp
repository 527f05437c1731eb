/*
 * Folds a flat token list into a tree in which a parenthesised group is one node of its level, and
 * turns such a tree back into text. Blanks and comments stay in it as nodes, so code that looks
 * for a neighbour goes through nextCode and prevCode, which skip them. The containsNode searches
 * treat a sub-query as closed, while forEachLevel enters it. Nothing is kept between calls except
 * a fixed word list.
 */
#include "erp/SqlTranslatorTree.h"

#include "erp/ErpError.h"

#include <QSet>

namespace erp::sqltr {
namespace {

// Reads one level and calls itself for each "(". The position i is shared by all the calls: a
// nested call stops on its ")" without consuming it, and the caller steps over it. For "a(b)c" the
// inner call starts at 2 and returns at 3, and the outer one goes on at 4.
Nodes parseLevel(const QList<SqlToken>& tokens, int& i, bool nested)
{
    Nodes level;
    while (i < tokens.size()) {
        const SqlToken& token = tokens[i];
        if (token.isSymbol(")")) {
            // At the outermost level no "(" is open that this one could close.
            if (!nested)
                throw ErpError(QStringLiteral("Unbalanced ')' at position %1").arg(token.position + 1));
            return level;
        }
        ++i;
        if (!token.isSymbol("(")) {
            level.append(SqlNode{token, false, {}});
            continue;
        }
        SqlNode group{token, true, parseLevel(tokens, i, true)};
        // The nested call also returns when the tokens run out, which means its ")" never came.
        // The error names the "(" left open, the innermost one if there are several.
        if (i >= tokens.size())
            throw ErpError(QStringLiteral("Unbalanced '(' at position %1").arg(token.position + 1));
        ++i; // ")"
        level.append(group);
    }
    return level;
}

} // namespace

bool SqlNode::isOuterJoinMark() const
{
    if (!group)
        return false;
    const int first = nextCode(children, 0);
    // The plus must be the only code in the group: "( + )" is a mark, "(+1)" is not. In an empty
    // group first equals the size, and the result is false.
    return first < children.size() && children[first].isSymbol("+") &&
           nextCode(children, first + 1) == children.size();
}

bool SqlNode::isSubquery() const
{
    if (!group)
        return false;
    // A comment before SELECT does not matter. For "((SELECT ...))" only the inner group is a
    // sub-query.
    const int first = nextCode(children, 0);
    return first < children.size() && (children[first].isWord("SELECT") || children[first].isWord("WITH"));
}

Nodes parseTree(const QList<SqlToken>& tokens)
{
    int i = 0;
    return parseLevel(tokens, i, false);
}

QString render(const SqlNode& node)
{
    // children holds no parentheses, so they are put back here.
    return node.group ? u'(' + render(node.children) + u')' : node.token.text;
}

QString render(const Nodes& nodes)
{
    QString out;
    for (const SqlNode& node : nodes)
        out += render(node);
    return out;
}

SqlNode textNode(const QString& text, SqlToken::Kind kind)
{
    // Position -1 marks a node that does not come from the statement's text.
    return SqlNode{SqlToken{kind, text, -1}, false, {}};
}

SqlNode groupNode(const Nodes& children)
{
    // Carries the same "(" token as a parsed group.
    return SqlNode{SqlToken{SqlToken::Symbol, QStringLiteral("("), -1}, true, children};
}

int nextCode(const Nodes& nodes, int from)
{
    int i = qMax(from, 0);
    while (i < nodes.size() && !nodes[i].isCode())
        ++i;
    // A start beyond the end also gives the size, so callers need only compare with nodes.size():
    // with 3 nodes, from 7 gives 3.
    return int(qMin<qsizetype>(i, nodes.size()));
}

int prevCode(const Nodes& nodes, int before)
{
    // The node at before is itself excluded, and a value beyond the end is cut back to the size.
    int i = qMin<int>(before, int(nodes.size())) - 1;
    while (i >= 0 && !nodes[i].isCode())
        --i;
    return i;
}

Nodes trimmed(const Nodes& nodes, int from, int to)
{
    // A range of blanks alone shrinks until from meets to and gives an empty list. Both bounds
    // must lie within nodes.
    while (from < to && !nodes[from].isCode())
        ++from;
    while (to > from && !nodes[to - 1].isCode())
        --to;
    return nodes.mid(from, to - from);
}

Nodes joined(const QList<Nodes>& parts, const QString& separator)
{
    Nodes out;
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out.append(textNode(separator, SqlToken::Symbol));
        out += parts[i];
    }
    return out;
}

bool isReservedWord(const SqlNode& node)
{
    static const QSet<QString> words = {
        QStringLiteral("SELECT"),    QStringLiteral("FROM"),      QStringLiteral("WHERE"),
        QStringLiteral("AND"),       QStringLiteral("OR"),        QStringLiteral("NOT"),
        QStringLiteral("IN"),        QStringLiteral("IS"),        QStringLiteral("LIKE"),
        QStringLiteral("BETWEEN"),   QStringLiteral("EXISTS"),    QStringLiteral("AS"),
        QStringLiteral("ON"),        QStringLiteral("JOIN"),      QStringLiteral("CASE"),
        QStringLiteral("WHEN"),      QStringLiteral("THEN"),      QStringLiteral("ELSE"),
        QStringLiteral("END"),       QStringLiteral("DISTINCT"),  QStringLiteral("INTO"),
        QStringLiteral("VALUES"),    QStringLiteral("SET"),       QStringLiteral("UPDATE"),
        QStringLiteral("DELETE"),    QStringLiteral("INSERT"),    QStringLiteral("ASC"),
        QStringLiteral("DESC"),      QStringLiteral("GROUP"),     QStringLiteral("BY"),
        QStringLiteral("HAVING"),    QStringLiteral("ORDER"),     QStringLiteral("UNION"),
        QStringLiteral("ALL"),       QStringLiteral("INTERSECT"), QStringLiteral("EXCEPT"),
        QStringLiteral("MINUS"),     QStringLiteral("LEFT"),      QStringLiteral("RIGHT"),
        QStringLiteral("INNER"),     QStringLiteral("OUTER"),     QStringLiteral("FULL"),
        QStringLiteral("CROSS"),     QStringLiteral("USING"),     QStringLiteral("ESCAPE"),
        QStringLiteral("WITH"),      QStringLiteral("FETCH"),     QStringLiteral("OFFSET"),
        QStringLiteral("LIMIT"),     QStringLiteral("PRIOR"),     QStringLiteral("ANY"),
        QStringLiteral("SOME"),      QStringLiteral("NULLS"),     QStringLiteral("OVER"),
        QStringLiteral("PARTITION"), QStringLiteral("RETURNING")};
    // Quoted identifiers are not reserved, so a column written as "ORDER" in double quotes remains
    // a name.
    return !node.group && node.token.kind == SqlToken::Ident && words.contains(node.token.text.toUpper());
}

DottedName dottedNameAt(const Nodes& nodes, int from)
{
    DottedName name;
    if (from >= nodes.size() || !nodes[from].isName() || isReservedWord(nodes[from]))
        return name;
    const int before = prevCode(nodes, from);
    // The tail of a longer name is no name of its own: at the b of "a.b.c" the result is empty, so
    // a caller walking the nodes does not treat "b.c" as a name.
    if (before >= 0 && nodes[before].isSymbol("."))
        return name;
    name.parts.append(nodes[from].token.text);
    name.last = from;
    for (;;) {
        const int dot = nextCode(nodes, name.last + 1);
        if (dot >= nodes.size() || !nodes[dot].isSymbol("."))
            break;
        const int part = nextCode(nodes, dot + 1);
        // In "t.*" no name follows the dot, so last stays on t and the dot is left out. Parts
        // after a dot are not checked against the reserved words.
        if (part >= nodes.size() || !nodes[part].isName())
            break;
        name.parts.append(nodes[part].token.text);
        name.last = part;
    }
    return name;
}

// A level is visited after its groups, when the loop over it has ended, so visit may insert and
// remove nodes. Groups that it adds are not visited.
void forEachLevel(Nodes& nodes, const std::function<void(Nodes&)>& visit)
{
    for (SqlNode& node : nodes)
        if (node.group)
            forEachLevel(node.children, visit);
    visit(nodes);
}

bool containsNode(const SqlNode& node, const std::function<bool(const SqlNode&)>& test)
{
    // The node itself is tested before the sub-query check, so test does see a sub-query's group
    // node, though not its content.
    if (test(node))
        return true;
    return node.group && !node.isSubquery() && containsNode(node.children, test);
}

bool containsNode(const Nodes& nodes, const std::function<bool(const SqlNode&)>& test)
{
    for (const SqlNode& node : nodes)
        if (containsNode(node, test))
            return true;
    return false;
}

// Returns the error instead of throwing it, so that throw stands at the call site and the compiler
// sees the path end there.
ErpError unsupported(const QString& construct)
{
    return ErpError(QStringLiteral("Unsupported Oracle construct: %1").arg(construct));
}

} // namespace erp::sqltr
