#include "erp/SummaryRewrites.h"

#include <vector>

namespace erp {
namespace {

struct Rewrite
{
    QList<SqlToken> source; // code tokens only
    QList<SqlToken> destination;
};

QList<SqlToken> codeTokens(const QString& text)
{
    QList<SqlToken> code;
    for (const SqlToken& token : erp::tokenizeSql(text))
        if (token.isCode())
            code << token;
    return code;
}

Rewrite rewrite(const char* source, const char* destination)
{
    return {codeTokens(QString::fromLatin1(source)), erp::tokenizeSql(QString::fromLatin1(destination))};
}

// The quantity an order item has produced, counted or weighed over its boxes: read from the
// totals the boxes' writes keep (lote_entrada_total_item). A group without boxes has no row, or
// a count of 0 and no weight: 0 as over no boxes.
const std::vector<Rewrite>& rewrites()
{
    static const std::vector<Rewrite> all = {
        rewrite("(select count(l.id_lote_entrada) from vorma_pcp.lote_entrada l"
                " where l.id_item_tabela_pcp = i.id_item_tabela_pcp and l.producao = 1)",
                "(select nvl(max(t.caixas), 0) from vorma_pcp.lote_entrada_total_item t"
                " where t.id_item_tabela_pcp = i.id_item_tabela_pcp and t.producao = 1)"),
        rewrite("(select nvl(sum(l.peso), 0) from vorma_pcp.lote_entrada l"
                " where l.id_item_tabela_pcp = i.id_item_tabela_pcp and l.producao = 1)",
                "(select nvl(max(t.peso), 0) from vorma_pcp.lote_entrada_total_item t"
                " where t.id_item_tabela_pcp = i.id_item_tabela_pcp and t.producao = 1)"),
    };
    return all;
}

bool same(const SqlToken& a, const SqlToken& b)
{
    if (a.kind != b.kind)
        return false;
    return a.kind == SqlToken::Ident ? a.text.compare(b.text, Qt::CaseInsensitive) == 0 : a.text == b.text;
}

// The index past the last token of `source` when the code tokens from `from` on are it; -1 else.
qsizetype matchAt(const QList<SqlToken>& tokens, qsizetype from, const QList<SqlToken>& source)
{
    qsizetype i = from;
    for (const SqlToken& expected : source) {
        while (i < tokens.size() && !tokens[i].isCode())
            ++i;
        if (i >= tokens.size() || !same(tokens[i], expected))
            return -1;
        ++i;
    }
    return i;
}

} // namespace

QList<SqlToken> applySummaryRewrites(const QList<SqlToken>& tokens)
{
    QList<SqlToken> result;
    bool changed = false;
    for (qsizetype i = 0; i < tokens.size();) {
        qsizetype end = -1;
        const Rewrite* found = nullptr;
        if (tokens[i].isSymbol("(")) {
            for (const Rewrite& candidate : rewrites()) {
                end = matchAt(tokens, i, candidate.source);
                if (end >= 0) {
                    found = &candidate;
                    break;
                }
            }
        }
        if (!found) {
            result << tokens[i++];
            continue;
        }
        result << found->destination;
        changed = true;
        i = end;
    }
    return changed ? result : tokens;
}

} // namespace erp
