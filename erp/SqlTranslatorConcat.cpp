// Oracle's || as erp_concat calls. In Oracle || binds like binary + and -, left to right, and
// Null counts as ''; SQLite's || binds tighter and yields Null. Each additive chain holding a ||
// is rebuilt from the left: "a + b || c - d" becomes "erp_concat(a + b, c) - d".

#include "erp/SqlTranslatorPhases.h"

namespace erp::sqltr {
namespace {

Nodes rewriteLevel(const Nodes& in);

bool isSign(const SqlNode& node)
{
    return node.isSymbol("+") || node.isSymbol("-");
}

bool isAdditive(const SqlNode& node)
{
    return isSign(node) || node.isSymbol("||");
}

// End (exclusive) of the primary at i, or -1 when none starts there.
int primaryEnd(const Nodes& in, int i)
{
    if (i >= in.size())
        return -1;
    const SqlNode& node = in[i];
    if (node.group)
        return i + 1;
    switch (node.token.kind) {
    case SqlToken::Number:
    case SqlToken::String:
    case SqlToken::Bind:
        return i + 1;
    case SqlToken::Ident:
    case SqlToken::QuotedIdent:
        break;
    default:
        return -1;
    }
    if (node.isWord("CASE")) {
        int depth = 0;
        for (int k = i; k < in.size(); ++k) {
            if (in[k].isWord("CASE"))
                ++depth;
            else if (in[k].isWord("END") && --depth == 0)
                return k + 1;
        }
        return -1;
    }
    if (isReservedWord(node))
        return -1;
    int last = i;
    for (;;) {
        const int dot = nextCode(in, last + 1);
        if (dot >= in.size() || !in[dot].isSymbol("."))
            break;
        const int part = nextCode(in, dot + 1);
        if (part >= in.size() || !(in[part].isName() || in[part].isSymbol("*")))
            break;
        last = part;
    }
    const int call = nextCode(in, last + 1);
    if (call < in.size() && in[call].group)
        last = call;
    return last + 1;
}

// End of an operand: signs, a primary, then "* primary" or "/ primary"; -1 when none.
int operandEnd(const Nodes& in, int i)
{
    while (i < in.size() && isSign(in[i]))
        i = nextCode(in, i + 1);
    int end = primaryEnd(in, i);
    while (end > 0) {
        const int op = nextCode(in, end);
        if (op >= in.size() || !(in[op].isSymbol("*") || in[op].isSymbol("/")))
            break;
        int k = nextCode(in, op + 1);
        while (k < in.size() && isSign(in[k]))
            k = nextCode(in, k + 1);
        const int next = primaryEnd(in, k);
        if (next < 0)
            break;
        end = next;
    }
    return end;
}

// An operand as written, its groups and CASE bodies rewritten.
Nodes emitOperand(const Nodes& in, int from, int to)
{
    Nodes out;
    for (int k = from; k < to; ++k) {
        // A CASE without its END inside the operand stays as written.
        const int caseEnd = in[k].isWord("CASE") ? primaryEnd(in, k) : -1;
        if (in[k].group) {
            SqlNode copy = in[k];
            copy.children = rewriteLevel(copy.children);
            out.append(copy);
        } else if (caseEnd > k && caseEnd <= to) {
            const int end = caseEnd - 1;
            out.append(in[k]);
            out += rewriteLevel(in.mid(k + 1, end - k - 1));
            out.append(in[end]);
            k = end;
        } else {
            out.append(in[k]);
        }
    }
    return out;
}

// Rewrites the additive chain starting at i; returns its end.
int emitChain(const Nodes& in, int i, Nodes& out)
{
    int end = operandEnd(in, i);
    Nodes acc = emitOperand(in, i, end);
    for (;;) {
        const int op = nextCode(in, end);
        if (op >= in.size() || !isAdditive(in[op]))
            break;
        const int next = nextCode(in, op + 1);
        const int nextEnd = operandEnd(in, next);
        if (nextEnd < 0)
            break;
        const Nodes operand = emitOperand(in, next, nextEnd);
        if (in[op].isSymbol("||")) {
            Nodes call{textNode(QStringLiteral("erp_concat("))};
            call += acc;
            call << textNode(QStringLiteral(", "), SqlToken::Symbol);
            call += operand;
            call << textNode(QStringLiteral(")"), SqlToken::Symbol);
            acc = call;
        } else {
            acc += in.mid(end, next - end) + operand;
        }
        end = nextEnd;
    }
    out += acc;
    return end;
}

Nodes rewriteLevel(const Nodes& in)
{
    Nodes out;
    bool afterOperand = false;
    int i = 0;
    while (i < in.size()) {
        const SqlNode& node = in[i];
        if (!node.isCode()) {
            out.append(node);
            ++i;
            continue;
        }
        const bool unarySign = isSign(node) && !afterOperand;
        if ((unarySign || primaryEnd(in, i) > 0) && operandEnd(in, i) > 0) {
            i = emitChain(in, i, out);
            afterOperand = true;
            continue;
        }
        out += emitOperand(in, i, i + 1);
        afterOperand = false;
        ++i;
    }
    return out;
}

} // namespace

void rewriteConcatenation(Nodes& tree)
{
    tree = rewriteLevel(tree);
}

} // namespace erp::sqltr
