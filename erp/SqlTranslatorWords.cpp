// Word-level rewrites and the constructs the translator refuses.

#include "erp/Packages.h"
#include "erp/SqlTranslatorPhases.h"

namespace erp::sqltr {
namespace {

// Quotes inside the text are doubled, as SQL requires: it's becomes 'it''s'.
QString literal(const QString& text)
{
    return u'\'' + QString(text).replace(u'\'', QLatin1String("''")) + u'\'';
}

// Only the next code token counts, with blanks and comments skipped. It is tried both as a word
// and as a symbol, so "BY" and "(" can be passed alike.
bool codeFollows(const QList<SqlToken>& tokens, int i, const char* word)
{
    for (int j = i + 1; j < tokens.size(); ++j)
        if (tokens[j].isCode())
            return tokens[j].isWord(word) || tokens[j].isSymbol(word);
    return false;
}

// Replaces nodes [from, last] by replacement.
void replaceRange(Nodes& nodes, int from, int last, const SqlNode& replacement)
{
    nodes.remove(from, last - from + 1);
    nodes.insert(from, replacement);
}

// A table whose rows belong to each session, kept in the connection's temp schema.
bool isSessionTable(const DottedName& name)
{
    // The name must have exactly these two parts; an unqualified clausula_in is not matched.
    return name.parts.size() == 2 && name.parts[0].compare(u"vorma", Qt::CaseInsensitive) == 0 &&
           (name.parts[1].compare(u"clausula_in", Qt::CaseInsensitive) == 0 ||
            name.parts[1].compare(u"vorma_session", Qt::CaseInsensitive) == 0);
}

// A dotted name at i: session table, sequence, package function or package variable. Returns true
// when it rewrote something.
bool rewriteDottedName(Nodes& nodes, int i)
{
    // Empty for a reserved word and for a part after a dot, so a dotted name is handled once, from
    // its first word.
    const DottedName name = dottedNameAt(nodes, i);
    if (name.parts.isEmpty())
        return false;
    if (isSessionTable(name)) {
        // Only the schema word changes: "vorma.clausula_in" becomes "temp.clausula_in".
        nodes[i].token.text = QStringLiteral("temp");
        return true;
    }
    const QString last = name.parts.last().toUpper();
    // At least two parts are needed, since a lone NEXTVAL names no sequence.
    if (name.parts.size() >= 2 && (last == u"NEXTVAL" || last == u"CURRVAL")) {
        if (last == u"CURRVAL")
            throw unsupported(QStringLiteral("CURRVAL (%1)").arg(name.text()));
        // All parts but the last, in lower case: "VORMA_PCP.SQ_LOTE.NEXTVAL" becomes
        // "erp_nextval('vorma_pcp.sq_lote')".
        const QString sequence = name.parts.mid(0, name.parts.size() - 1).join(u'.').toLower();
        replaceRange(nodes, i, name.last, textNode(QStringLiteral("erp_nextval(%1)").arg(literal(sequence))));
        return true;
    }
    if (name.parts.size() < 2)
        return false;
    // An empty result means that the name is no package function; it is then tried as a package
    // variable.
    const QString function = packageFunctionName(name.text());
    if (!function.isEmpty()) {
        const int args = nextCode(nodes, name.last + 1);
        // "(+)" is a group too, but it is an outer join mark and not an argument list.
        if (args < nodes.size() && nodes[args].group && !nodes[args].isOuterJoinMark()) {
            SqlNode& group = nodes[args];
            const bool hasArgs = nextCode(group.children, 0) < group.children.size();
            // The function's name becomes the first argument: "p.f(a)" turns into "erp_call('...',
            // a)", and "p.f()" into "erp_call('...')" without a comma. This must come before
            // replaceRange, which shifts the nodes and makes both args and the reference group
            // stale.
            group.children.prepend(
                textNode(literal(function) + (hasArgs ? QStringLiteral(", ") : QString()), SqlToken::String));
            // Replaces the name alone; the argument group stays behind it.
            replaceRange(nodes, i, name.last, textNode(QStringLiteral("erp_call")));
        } else {
            // Oracle allows a call without parentheses, so the replacement brings its own.
            replaceRange(nodes, i, name.last,
                         textNode(QStringLiteral("erp_call(%1)").arg(literal(function))));
        }
        return true;
    }
    const QString variable = packageVariableName(name.text());
    if (!variable.isEmpty()) {
        replaceRange(nodes, i, name.last, textNode(QStringLiteral("erp_pkgvar(%1)").arg(literal(variable))));
        return true;
    }
    return false;
}

// TRIM([LEADING|TRAILING|BOTH] [c] FROM s) -> LTRIM/RTRIM/TRIM(s[, c])
void rewriteTrimSyntax(SqlNode& name, SqlNode& group)
{
    Nodes& args = group.children;
    int from = -1;
    // Looks at this level only: the FROM of a sub-query in the arguments sits in a deeper group.
    for (int k = 0; k < args.size(); ++k)
        if (args[k].isWord("FROM"))
            from = k;
    // A plain TRIM(s) needs no change.
    if (from < 0)
        return;
    int first = nextCode(args, 0);
    QString function = QStringLiteral("TRIM");
    // first is a valid index here, because the FROM found above is itself a code node.
    if (args[first].isWord("LEADING") || args[first].isWord("TRAILING") || args[first].isWord("BOTH")) {
        function = args[first].isWord("LEADING")    ? QStringLiteral("LTRIM")
                   : args[first].isWord("TRAILING") ? QStringLiteral("RTRIM")
                                                    : function;
        first = nextCode(args, first + 1);
    }
    // Empty when no characters are given, as in "TRIM(LEADING FROM s)"; the call then gets one
    // argument.
    const Nodes characters = trimmed(args, first, from);
    // The operands change places: "TRIM(LEADING '0' FROM code)" becomes "LTRIM(code, '0')".
    Nodes rewritten = trimmed(args, from + 1, int(args.size()));
    if (!characters.isEmpty()) {
        rewritten << textNode(QStringLiteral(", "), SqlToken::Symbol);
        rewritten += characters;
    }
    // args refers to the group's own children, so it is overwritten only now that both operands
    // have been copied out.
    args = rewritten;
    name.token.text = function;
}

// Rewrites one level in place. The size is read again on each turn, because the rewrites insert
// and remove nodes.
void rewriteLevelWords(Nodes& nodes)
{
    for (int i = 0; i < nodes.size(); ++i) {
        SqlNode& node = nodes[i];
        // Oracle treats a zero-length string as NULL, SQLite keeps the two apart.
        if (node.token.kind == SqlToken::String && !node.group && node.token.text == QLatin1String("''")) {
            node = textNode(QStringLiteral("NULL"));
            continue;
        }
        // Oracle divides exactly; SQLite truncates two integers. "a / b" -> "a * 1.0 / b".
        if (node.isSymbol("/")) {
            // Each insert goes to the same index, so the nodes are given in reverse order.
            nodes.insert(i, textNode(QStringLiteral(" "), SqlToken::Space));
            nodes.insert(i, textNode(QStringLiteral("1.0"), SqlToken::Number));
            nodes.insert(i, textNode(QStringLiteral(" "), SqlToken::Space));
            nodes.insert(i, textNode(QStringLiteral("*"), SqlToken::Symbol));
            // With "/" at 3, the new nodes take 3 to 6 and "/" moves to 7. The jump lands on it
            // and the loop steps past; otherwise the same "/" would be met again without end.
            i += 4;
            continue;
        }
        // After a rewrite the reference node may be stale, so the turn ends. When
        // rewriteDottedName returns false it has changed nothing, and node is still good.
        if (!node.isName() || rewriteDottedName(nodes, i))
            continue;
        const int before = prevCode(nodes, i);
        const int after = nextCode(nodes, i + 1);
        // In "t.user" the word is a column and not the USER function, so a word next to a dot is
        // left alone.
        const bool qualified = (before >= 0 && nodes[before].isSymbol(".")) ||
                               (after < nodes.size() && nodes[after].isSymbol("."));
        if (qualified)
            continue;
        if (node.isWord("SYSDATE"))
            node = textNode(QStringLiteral("erp_sysdate()"));
        else if (node.isWord("USER"))
            node = textNode(QStringLiteral("erp_user()"));
        else if (node.isWord("MINUS"))
            node.token.text = QStringLiteral("EXCEPT");
        else if (node.isWord("TRIM") && after < nodes.size() && nodes[after].group)
            rewriteTrimSyntax(node, nodes[after]);
    }
}

} // namespace

// Runs over the flat token list, so sub-queries at any depth are covered without a tree.
void rejectUnsupported(const QList<SqlToken>& tokens)
{
    for (int i = 0; i < tokens.size(); ++i) {
        const SqlToken& t = tokens[i];
        // CONNECT, START, MERGE, PIVOT and KEEP could also be ordinary names, so the token after
        // them decides. PRIOR and RETURNING are refused on sight.
        if (t.isWord("CONNECT") && codeFollows(tokens, i, "BY"))
            throw unsupported(QStringLiteral("CONNECT BY"));
        if (t.isWord("START") && codeFollows(tokens, i, "WITH"))
            throw unsupported(QStringLiteral("START WITH"));
        if (t.isWord("PRIOR"))
            throw unsupported(QStringLiteral("PRIOR"));
        if (t.isWord("MERGE") && codeFollows(tokens, i, "INTO"))
            throw unsupported(QStringLiteral("MERGE"));
        if ((t.isWord("PIVOT") || t.isWord("UNPIVOT")) && codeFollows(tokens, i, "("))
            throw unsupported(t.text.toUpper());
        if (t.isWord("KEEP") && codeFollows(tokens, i, "("))
            throw unsupported(QStringLiteral("KEEP"));
        if (t.isWord("RETURNING"))
            throw unsupported(QStringLiteral("RETURNING INTO"));
        if (t.isSymbol("@"))
            throw unsupported(QStringLiteral("database link (@)"));
        const bool quotePrefix = t.isWord("Q") || t.isWord("NQ");
        // The string must be the very next token, because the prefix of such a literal touches its
        // quote.
        if (quotePrefix && i + 1 < tokens.size() && tokens[i + 1].kind == SqlToken::String)
            throw unsupported(QStringLiteral("q'...' literal"));
    }
}

void rewriteWords(Nodes& tree)
{
    // The innermost levels come first, so a call's arguments are already rewritten when
    // rewriteDottedName puts the function's name in front of them.
    forEachLevel(tree, rewriteLevelWords);
}

void rewriteDmlTarget(Nodes& tree)
{
    const int verb = nextCode(tree, 0);
    if (verb >= tree.size() || !(tree[verb].isWord("DELETE") || tree[verb].isWord("UPDATE")))
        return;
    int table = nextCode(tree, verb + 1);
    // Oracle accepts "DELETE t", SQLite needs the FROM.
    if (tree[verb].isWord("DELETE")) {
        if (table < tree.size() && tree[table].isWord("FROM")) {
            table = nextCode(tree, table + 1);
        } else {
            tree.insert(table, textNode(QStringLiteral(" "), SqlToken::Space));
            tree.insert(table, textNode(QStringLiteral("FROM")));
            // In "DELETE t" the table is at 2; FROM and a blank take 2 and 3, so it is now at 4.
            table += 2;
        }
    }
    const DottedName name = dottedNameAt(tree, table);
    if (name.parts.isEmpty())
        return;
    const int alias = nextCode(tree, name.last + 1);
    // SQLite wants AS before the alias of a DELETE or UPDATE target: "UPDATE t x SET" becomes
    // "UPDATE t AS x SET". The reserved-word test keeps SET, WHERE and an AS already there from
    // being taken for an alias.
    if (alias < tree.size() && tree[alias].isName() && !isReservedWord(tree[alias])) {
        tree.insert(alias, textNode(QStringLiteral(" "), SqlToken::Space));
        tree.insert(alias, textNode(QStringLiteral("AS")));
    }
}

} // namespace erp::sqltr
