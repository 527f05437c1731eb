#pragma once

// The statement as a tree of parentheses over the lexer's tokens: the rewrites of the
// translator work on one level at a time, a parenthesised group being one node of its level.

#include "erp/ErpError.h"
#include "erp/SqlLexer.h"

#include <QList>
#include <QString>
#include <functional>

namespace erp::sqltr {

struct SqlNode
{
    SqlToken token; // a leaf, or the "(" of a group
    bool group = false;
    QList<SqlNode> children; // a group's content, without its parentheses

    bool isCode() const { return group || token.isCode(); }
    bool isWord(const char* upperWord) const { return !group && token.isWord(upperWord); }
    bool isSymbol(const char* symbol) const { return !group && token.isSymbol(symbol); }
    bool isName() const
    {
        return !group && (token.kind == SqlToken::Ident || token.kind == SqlToken::QuotedIdent);
    }
    bool isOuterJoinMark() const; // "(+)"
    bool isSubquery() const;      // a group that starts with SELECT or WITH
};

using Nodes = QList<SqlNode>;

// Throws ErpError on unbalanced parentheses.
Nodes parseTree(const QList<SqlToken>& tokens);

QString render(const SqlNode& node);
QString render(const Nodes& nodes);

SqlNode textNode(const QString& text, SqlToken::Kind kind = SqlToken::Ident);
SqlNode groupNode(const Nodes& children);

// Index of the first code node at or after from (nodes.size() when none), or of the last one
// before `before` (-1 when none).
int nextCode(const Nodes& nodes, int from);
int prevCode(const Nodes& nodes, int before);

// Nodes [from, to) without the blanks and comments at either end.
Nodes trimmed(const Nodes& nodes, int from, int to);
Nodes joined(const QList<Nodes>& parts, const QString& separator);

// Words that are never an operand, a column or an alias.
bool isReservedWord(const SqlNode& node);

// The words of a dotted name starting at `from` ("vorma_pcp.sq_lote_entrada.nextval"), and the
// index of its last node. Empty when nodes[from] is no name or follows a ".".
struct DottedName
{
    QStringList parts;
    int last = -1;
    QString text() const { return parts.join(u'.'); }
};
DottedName dottedNameAt(const Nodes& nodes, int from);

// Calls visit on every level, the innermost first.
void forEachLevel(Nodes& nodes, const std::function<void(Nodes&)>& visit);

// True when the node or anything under it (sub-queries excluded) satisfies test.
bool containsNode(const SqlNode& node, const std::function<bool(const SqlNode&)>& test);
bool containsNode(const Nodes& nodes, const std::function<bool(const SqlNode&)>& test);

ErpError unsupported(const QString& construct);

} // namespace erp::sqltr
