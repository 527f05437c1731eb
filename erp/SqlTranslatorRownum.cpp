// ROWNUM and row limits of a query block:
//   WHERE ... AND ROWNUM = 1 / ROWNUM <= n / ROWNUM < n    -> LIMIT
//   FETCH {FIRST|NEXT} [n] {ROW|ROWS} ONLY, OFFSET n ROWS   -> LIMIT n OFFSET m
//   ROWNUM in the select list                               -> ROW_NUMBER() OVER (ORDER BY <the block's ORDER
//   BY>)
// Oracle numbers rows before its ORDER BY sorts them; numbering in the ORDER BY's order keeps an
// index built over a sorted list (a scale's position among the station's ports) in that order.

#include "erp/SqlTranslatorQuery.h"

namespace erp::sqltr {
namespace {

// Looks at the word alone, not at the parenthesis after it.
bool isAggregate(const SqlNode& node)
{
    return node.isWord("COUNT") || node.isWord("SUM") || node.isWord("MIN") || node.isWord("MAX") ||
           node.isWord("AVG");
}

// Turns the bound of the condition into a LIMIT value. An exclusive bound is lowered by one, so
// "ROWNUM < 10" keeps nine rows, as LIMIT 9 does.
QString limitValue(const SqlNode& value, bool exclusive)
{
    if (!exclusive)
        return render(value);
    // A plain number is computed here: "10" becomes "9".
    if (value.token.kind == SqlToken::Number && !value.group)
        return QString::number(value.token.text.toLongLong() - 1);
    // A bind or a parenthesised expression has no value yet, so the subtraction is left to SQLite:
    // ":n" becomes "(:n) - 1".
    return QStringLiteral("(%1) - 1").arg(render(value));
}

// The LIMIT of a "ROWNUM op n" condition; empty when the condition does not name ROWNUM.
QString rownumLimit(const Nodes& condition)
{
    if (!containsNode(condition, isRownum))
        return {};
    // Positions of the code nodes only, so that blanks and comments between the operands do not
    // count.
    QList<int> code;
    for (int i = 0; i < condition.size(); ++i)
        if (condition[i].isCode())
            code.append(i);
    const QString text = render(condition);
    // Exactly operand, operator, operand. "ROWNUM <= :n + 1" has five code nodes and is refused
    // below.
    if (code.size() == 3) {
        const SqlNode& left = condition[code[0]];
        const SqlNode& right = condition[code[2]];
        const QString op = condition[code[1]].token.text;
        const bool rownumFirst = isRownum(left);
        // The condition may be written either way round, and the operator then mirrors: "ROWNUM <=
        // 10" and "10 >= ROWNUM" both give 10.
        const SqlNode& value = rownumFirst ? right : left;
        const bool valueKind =
            value.group || value.token.kind == SqlToken::Number || value.token.kind == SqlToken::Bind;
        if ((rownumFirst || isRownum(right)) && valueKind && !isRownum(value)) {
            // Equality maps to a limit for 1 alone. In Oracle "ROWNUM = 2" matches no row, since
            // the first candidate is always numbered 1, so it goes on to the refusal.
            if (op == u"=" && render(value).trimmed() == u"1")
                return QStringLiteral("1");
            if (op == (rownumFirst ? u"<=" : u">="))
                return limitValue(value, false);
            if (op == (rownumFirst ? u"<" : u">"))
                return limitValue(value, true);
        }
    }
    // Any other shape that names ROWNUM ends here, so such a condition is either turned into a
    // limit or refused, not left in the WHERE.
    throw unsupported(QStringLiteral("ROWNUM in the condition %1").arg(text));
}

// Takes the ROWNUM conditions out of the WHERE; returns the block and sets limit.
Nodes takeRownumConditions(const Nodes& block, QString& limit)
{
    const QueryClauses c = parseClauses(block);
    // containsNode does not look into sub-queries: a ROWNUM inside one belongs to that query's own
    // block.
    if (c.where < 0 || !containsNode(block.mid(c.where, c.endOf(c.where) - c.where), isRownum))
        return block;
    const Conjuncts conditions = splitConjuncts(block, c.where + 1, c.endOf(c.where));
    // In "a = 1 OR ROWNUM <= 5" the bound applies to one branch only, whereas a LIMIT would cut
    // the whole result.
    if (conditions.topLevelOr)
        throw unsupported(QStringLiteral("ROWNUM in a condition combined by OR: %1")
                              .arg(render(trimmed(block, c.where, c.endOf(c.where)))));
    QList<Nodes> remaining;
    for (const Nodes& condition : conditions.parts) {
        const QString value = rownumLimit(condition);
        // An empty value means the condition does not name ROWNUM, and it stays in the WHERE.
        if (value.isEmpty())
            remaining.append(condition);
        else if (!limit.isEmpty())
            throw unsupported(QStringLiteral("more than one ROWNUM condition"));
        else
            limit = value;
    }
    // Without a FROM the select list runs to the end of the block.
    const int selectEnd = c.from < 0 ? c.size : c.from;
    const int first = nextCode(block, c.select + 1);
    const bool distinct =
        first < block.size() && (block[first].isWord("DISTINCT") || block[first].isWord("UNIQUE"));
    // Oracle applies ROWNUM before grouping, LIMIT acts after it. "SELECT COUNT(*) ... WHERE
    // ROWNUM <= 5" counts at most 5 rows, but with LIMIT 5 it would count them all.
    if (c.groupBy >= 0 || c.having >= 0 || distinct ||
        containsNode(block.mid(c.select, selectEnd - c.select), isAggregate))
        throw unsupported(QStringLiteral("ROWNUM in the WHERE of a query that groups or aggregates"));
    return withWhere(block, c, remaining);
}

// FETCH FIRST / OFFSET at the end of the block; returns the block without them.
Nodes takeFetch(const Nodes& block, QString& limit, QString& offset)
{
    const QueryClauses c = parseClauses(block);
    if (c.fetch < 0 && c.offset < 0)
        return block;
    // The two clauses are accepted in either order; the tail starts at the one that comes first.
    const int start = c.fetch < 0 ? c.offset : (c.offset < 0 ? c.fetch : qMin(c.fetch, c.offset));
    // These point into block, which is not changed while they are in use.
    QList<const SqlNode*> words;
    for (int i = start; i < block.size(); ++i)
        if (block[i].isCode())
            words.append(&block[i]);
    QString fetchText;
    for (const SqlNode* w : words)
        fetchText += render(*w) + u' ';
    // Builds the error with the whole tail as its text; the caller throws it.
    auto fail = [&] { return unsupported(fetchText.trimmed()); };
    int k = 0;
    while (k < words.size()) {
        if (words[k]->isWord("OFFSET") && k + 2 < words.size() &&
            (words[k + 2]->isWord("ROWS") || words[k + 2]->isWord("ROW"))) {
            offset = render(*words[k + 1]);
            k += 3;
        } else if (words[k]->isWord("FETCH") && k + 1 < words.size() &&
                   (words[k + 1]->isWord("FIRST") || words[k + 1]->isWord("NEXT"))) {
            k += 2;
            // The count is optional: "FETCH FIRST ROW ONLY" means one row.
            const bool counted = k < words.size() && !words[k]->isWord("ROW") && !words[k]->isWord("ROWS");
            const QString count = counted ? render(*words[k++]) : QStringLiteral("1");
            // Refuses PERCENT and WITH TIES, because neither fits "[n] ROWS ONLY", and also a
            // limit that is already set by ROWNUM or by an earlier FETCH.
            if (k + 1 >= words.size() || !(words[k]->isWord("ROW") || words[k]->isWord("ROWS")) ||
                !words[k + 1]->isWord("ONLY") || !limit.isEmpty())
                throw fail();
            limit = count;
            k += 2;
        } else {
            throw fail();
        }
    }
    // The loop has recognised every code node from start on, so the tail can be dropped whole.
    return block.mid(0, start);
}

// Stops at sub-queries just as containsNode does, so a nested query keeps its own ROWNUM. A
// replaced node is not entered again.
void replaceRownum(Nodes& nodes, const SqlNode& rowNumber)
{
    for (SqlNode& node : nodes) {
        if (isRownum(node))
            node = rowNumber;
        else if (node.group && !node.isSubquery())
            replaceRownum(node.children, rowNumber);
    }
}

// Copies the block's ORDER BY into the window and leaves the original in place, so the numbers
// follow the order of the rows returned. Without an ORDER BY the window is empty: "ROW_NUMBER()
// OVER ()".
Nodes numberSelectedRows(Nodes block)
{
    const QueryClauses c = parseClauses(block);
    const int selectEnd = c.from < 0 ? c.size : c.from;
    if (!containsNode(block.mid(c.select, selectEnd - c.select), isRownum))
        return block;
    Nodes window{textNode(QStringLiteral("ROW_NUMBER() OVER ("), SqlToken::Symbol)};
    if (c.orderBy >= 0) {
        const Nodes orderBy = trimmed(block, c.orderBy, c.endOf(c.orderBy));
        // For the nodes ORDER, blank, BY, blank, name, the inner call finds 0, the outer one 2,
        // and i becomes 3.
        int i = nextCode(orderBy, nextCode(orderBy, 0) + 1) + 1; // after ORDER BY
        while (i < orderBy.size()) {
            const int item = nextCode(orderBy, i);
            // "ORDER BY 2" means the second column in a query, but within OVER the 2 would be a
            // constant and would sort nothing.
            if (item < orderBy.size() && orderBy[item].token.kind == SqlToken::Number && !orderBy[item].group)
                throw unsupported(QStringLiteral("ROWNUM with an ORDER BY by column position"));
            // Commas inside a function call are hidden in its group node, so the commas met here
            // separate sort items.
            for (i = item; i < orderBy.size() && !orderBy[i].isSymbol(","); ++i) {
            }
            ++i;
        }
        window += orderBy;
    }
    window << textNode(QStringLiteral(")"), SqlToken::Symbol);
    Nodes selectList = block.mid(c.select + 1, selectEnd - c.select - 1);
    // The group's parentheses keep the window whole inside an expression: "ROWNUM - 1" becomes
    // "(ROW_NUMBER() OVER (...)) - 1".
    replaceRownum(selectList, groupNode(window));
    return block.mid(0, c.select + 1) + selectList + block.mid(selectEnd);
}

} // namespace

// The ROWNUM step runs first and may set limit, which lets takeFetch refuse a second one. Each
// step parses the clauses afresh, because the step before may have moved them.
Nodes rewriteRowLimits(const Nodes& block, bool compound)
{
    QString limit, offset;
    Nodes out = takeRownumConditions(block, limit);
    out = takeFetch(out, limit, offset);
    out = numberSelectedRows(out);
    if (limit.isEmpty() && offset.isEmpty())
        return out;
    if (parseClauses(out).limit >= 0)
        throw unsupported(QStringLiteral("LIMIT together with ROWNUM or FETCH FIRST"));
    // The clause goes before trailing blanks and comments; placed after a "--" comment it would
    // become part of that comment.
    int end = int(out.size());
    while (end > 0 && !out[end - 1].isCode())
        --end;
    const Nodes trailing = out.mid(end);
    out = out.mid(0, end);
    // SQLite accepts OFFSET only together with LIMIT, and a negative limit means no limit: "OFFSET
    // 20 ROWS" becomes "LIMIT -1 OFFSET 20".
    QString clause = QStringLiteral(" LIMIT ") + (limit.isEmpty() ? QStringLiteral("-1") : limit);
    if (!offset.isEmpty())
        clause += QStringLiteral(" OFFSET ") + offset;
    out << textNode(clause, SqlToken::Symbol);
    if (compound) {
        // A member of a compound query takes no LIMIT of its own in SQLite.
        out.prepend(textNode(QStringLiteral("SELECT * FROM ("), SqlToken::Symbol));
        out << textNode(QStringLiteral(")"), SqlToken::Symbol);
    }
    return out + trailing;
}

} // namespace erp::sqltr
