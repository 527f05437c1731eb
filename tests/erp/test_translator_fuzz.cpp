// Random token soups and mutations of the station's statements fed to the translator: each text
// translates or raises ErpError, the same text always gives the same answer, and none takes long.
#include "erp/ErpError.h"
#include "erp/SqlTranslator.h"
#include "tests/support/EntradaAleatoria.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

// Statements of the production station, as it sends them.
const QStringList Instrucoes = {
    "select lpad(t.id_tabela_pcp, 9, '0') id_tabela_pcp, t.prioridade, trunc(nvl(i.data_etiqueta, sysdate)) "
    "dia, "
    "decode(t.data_programacao, null, 1, 0) generica from vorma_pcp.tabela_pcp t, vorma_pcp.item_tabela_pcp "
    "i, "
    "vorma_pcp.linha_producao lp, vorma_pcp.parametros p where i.id_tabela_pcp = t.id_tabela_pcp "
    "and p.codigo_empresa(+) = lp.codigo_empresa and t.situacao = 'A' "
    "and nvl(i.id_processo, 0) = decode(:id_processo, 0, nvl(i.id_processo, 0), :id_processo) "
    "and nvl(vorma_pcp.pkg_linha_producao.visualizaOpTurno(t.id_tabela_pcp, lp.id_linha_producao, 'I'), 1) = "
    "1 "
    "and exists (select 1 from vorma_pcp.historico_horas_tabela_pcp h where h.id_tabela_pcp = "
    "t.id_tabela_pcp "
    "and h.situacao_historico in ('A', 'S')) order by t.prioridade, trunc(nvl(i.data_etiqueta, sysdate))",
    "select pa.id_producao_automatica, to_char(pa.id_pre_etiqueta) id_pre_etiqueta, pa.data_criacao, "
    "le.peso + decode(pr.tara_producao, 0, le.tara_total, pr.tara_producao) peso "
    "from vorma_pcp.producao_automatica pa, vorma_pcp.lote_entrada le, vorma_pcp.pre_etiqueta pe, "
    "vorma_ven.produto pr where pa.id_lote_entrada = le.id_lote_entrada(+) "
    "and pa.id_pre_etiqueta = pe.id_pre_etiqueta(+) and pe.sequencial_produto = pr.sequencial_produto(+) "
    "and trunc(pa.data_criacao) = :data_criacao union all select pa.id_producao_automatica, "
    "to_char(pa.id_pre_etiqueta), pa.data_criacao, null peso from vorma_pcp.producao_automatica pa "
    "where pa.id_pre_etiqueta is null order by 1 desc",
    "insert into vorma_pcp.producao_automatica (id_producao_automatica, id_linha_producao, id_pre_etiqueta, "
    "id_lote_entrada, data_producao, data_criacao, usuario_criacao, string_plc, mensagem_erro, "
    "id_tabela_pcp) "
    "values (:id_producao_automatica, :id_linha_producao, :id_pre_etiqueta, :id_lote_entrada, "
    ":data_producao, "
    "sysdate, user, :string_plc, :mensagem_erro, :id_tabela_pcp)",
    " update /*PRG# 4902*/ vorma_pcp.item_tabela_pcp set situacao = 'C' "
    "where id_item_tabela_pcp = :id_item_tabela_pcp and sequencial_produto = :sequencial_produto",
    "SELECT * FROM( select p.codigo_produto, nvl(i.quantidade_produzir,0) quantidade_produzir, "
    "(select nvl(sum(l.peso), 0) from vorma_pcp.lote_entrada l where l.id_item_tabela_pcp = "
    "i.id_item_tabela_pcp "
    "and l.producao = 1) quantidade_produzida from vorma_pcp.item_tabela_pcp i, vorma_ven.produto p "
    "where i.sequencial_produto = p.sequencial_produto and p.codigo_produto = :codigo_produto)",
    "select t.hora_inicio_dia, to_char(t.hora_inicio_dia,'HH24:MI') hora_inicio_dia, "
    "to_char(sysdate,'HH24:MI') agora, LPAD(PR.CODIGO_PRODUTO, 9, '0') || LPAD(T.ID_PRE_ETIQUETA, 10, '0') "
    "ETIQUETA from vorma_pcp.parametros t, vorma_ven.produto pr where rownum <= 1 and t.codigo_empresa = :e",
    "SELECT /*PRG# 4902*/ M.ID_LAYOUT_EXP, L.ID_IDIOMA, L.ATIVO FROM VORMA_VEN.PRODUTO P, VORMA_MAT.MATERIAL "
    "M, "
    "VORMA_VEN.LAYOUT_EXP L WHERE M.CODIGO_MATERIAL = P.CODIGO_MATERIAL AND M.ID_LAYOUT_EXP = "
    "L.ID_LAYOUT_EXP "
    "AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO",
};

const QStringList Fichas = {"select",  "from",        "where",    "and",
                            "or",      "not",         "in",       "exists",
                            "union",   "all",         "order",    "by",
                            "group",   "having",      "insert",   "into",
                            "values",  "update",      "set",      "delete",
                            "(",       ")",           ",",        ".",
                            "(+)",     "=",           "<>",       "<=",
                            "||",      "+",           "-",        "*",
                            "/",       "'",           "'texto'",  "''",
                            "\"",      "\"COL\"",     ":p",       ":1",
                            ":",       "1",           "0",        "9.5",
                            "null",    "is",          "nvl",      "decode",
                            "trunc",   "sysdate",     "user",     "rownum",
                            "to_char", "to_date",     "lpad",     "substr",
                            "instr",   "case",        "when",     "then",
                            "else",    "end",         "between",  "like",
                            "dual",    "t",           "t.c",      "vorma_pcp.linha_producao",
                            "/*",      "*/",          "--",       "\n",
                            " ",       ";",           "distinct", "connect",
                            "prior",   "start",       "with",     "as",
                            "join",    "left",        "outer",    "on",
                            "nextval", "seq.nextval", "minus",    "intersect",
                            "for",     "begin",       "end;",     "q'[",
                            "]'",      "N'x'",        "@",        "$",
                            "#",       "?",           "\\",       "e",
                            "1e5",     ".5",          "count(*)"};

// The translation, or nothing when the translator refused the text with ErpError.
std::optional<QString> Traduzir(const QString& instrucao)
{
    // Only ErpError counts as a refusal. Any other exception passes through and fails the test
    // that called this.
    try {
        return erp::translateStatement(instrucao);
    } catch (const erp::ErpError&) {
        return std::nullopt;
    }
}

// Each text translated twice, in two passes over all of them: the translator keeps the last few
// hundred translations, so with thousands of texts the second pass translates them anew.
void VerificarTraducoes(const QStringList& instrucoes)
{
    // Keeps the first answers in the order of the texts, so that the second pass can compare them
    // by index.
    std::vector<std::optional<QString>> primeiras;
    for (const QString& instrucao : instrucoes) {
        QElapsedTimer relogio;
        // The clock starts anew for each text, so the limit applies to one translation and not to
        // the whole list.
        relogio.start();
        primeiras.push_back(Traduzir(instrucao));
        // ASSERT_LT returns from this helper only, not from the calling test. The tests therefore
        // make this call their last step. The text is cut to 300 characters because some run to
        // many thousands.
        ASSERT_LT(relogio.elapsed(), 5000) << "slow: " << instrucao.left(300).toStdString();
    }
    for (qsizetype i = 0; i < instrucoes.size(); ++i) {
        const std::optional<QString> segunda = Traduzir(instrucoes[i]);
        // Two optionals are equal when both are empty or both hold the same text, so a statement
        // refused once must be refused again. The wording of the refusal is not compared.
        ASSERT_EQ(primeiras[i], segunda) << instrucoes[i].left(300).toStdString();
    }
}

// The mutations below start from these statements, so each one must be accepted untouched;
// otherwise its mutations would mostly repeat the same refusal.
TEST(SqlTranslatorFuzz, stationStatementsTranslateAsTheyStand)
{
    for (const QString& instrucao : Instrucoes) {
        SCOPED_TRACE(instrucao.left(80).toStdString());
        EXPECT_NO_THROW(erp::translateStatement(instrucao));
    }
}

TEST(SqlTranslatorFuzz, mutatedStationStatements_translateOrRaiseErpError)
{
    EntradaAleatoria entrada(5150);
    // Mostly characters that carry meaning in SQL: quotes, brackets, comment signs, operators and
    // the colon of a bind. The brackets, the comma and the quote are listed twice.
    const QString alfabeto = QStringLiteral("()(),,''\":.+*|=<>- \n;/0123456789abcxyz");
    QStringList instrucoes;
    for (int i = 0; i < 1200; ++i) {
        QString instrucao = entrada.elementoDe(Instrucoes);
        if (entrada.chance(50)) {
            instrucao = entrada.mutar(instrucao, alfabeto);
        } else {
            // Whole tokens moved: a word dropped, doubled or replaced.
            QStringList palavras = instrucao.split(u' ');
            // Splitting gives at least one word, so size - 1 is never negative and the position
            // names an existing word. Two spaces in a row give an empty word, which can be picked
            // too.
            const int posicao = entrada.inteiro(0, int(palavras.size()) - 1);
            switch (entrada.inteiro(0, 2)) {
            case 0:
                palavras.removeAt(posicao);
                break;
            case 1:
                // Puts a copy beside the word itself, so that "from t" may become "from from t".
                palavras.insert(posicao, palavras[posicao]);
                break;
            default:
                // The new token may open a quote or a comment, which then swallows the rest of the
                // statement.
                palavras[posicao] = entrada.elementoDe(Fichas);
                break;
            }
            // Joining with the same single space leaves all the other words exactly as they were.
            instrucao = palavras.join(u' ');
        }
        instrucoes << instrucao;
    }
    // The 1200 texts are gathered first because the check needs the whole list for its two passes.
    VerificarTraducoes(instrucoes);
}

// Unlike the mutations, these texts follow no grammar, so they reach the translator's handling of
// tokens in places where no real statement has them.
TEST(SqlTranslatorFuzz, tokenSoups_translateOrRaiseErpError)
{
    EntradaAleatoria entrada(6502);
    QStringList instrucoes;
    for (int i = 0; i < 3000; ++i) {
        // A leading select lets many soups be read as a query, while the others start with
        // whatever token comes first.
        QString instrucao = entrada.chance(70) ? QStringLiteral("select ") : QString();
        // With no tokens drawn the text may be empty or just "select ", and both are inputs the
        // translator has to answer.
        const int fichas = entrada.inteiro(0, 40);
        for (int f = 0; f < fichas; ++f)
            instrucao += entrada.elementoDe(Fichas) + (entrada.chance(80) ? QStringLiteral(" ") : QString());
        // Some texts also end in characters that are not taken from the token list.
        if (entrada.chance(5))
            instrucao += entrada.textoQualquer(entrada.inteiro(1, 20));
        instrucoes << instrucao;
    }
    VerificarTraducoes(instrucoes);
}

// Texts the fuzzing found crashing the translator.
TEST(SqlTranslatorFuzz, caseWithoutEnd_translatesOrRaisesErpError)
{
    // The first two leave their CASE open until the end of the text, the third uses the word case
    // as an argument, and the last opens two with a single END. Four texts fit among the
    // translations kept, so here the first pass matters most.
    VerificarTraducoes({"select case when 1 = 1 then 2 from dual",
                        "select 'a' || case when x = 1 then 'b' from dual",
                        "select nvl(case, 0) || t.c from t", "select case case end from dual"});
}

// Deep nesting and long texts stay within bounds.
TEST(SqlTranslatorFuzz, deepAndLongStatements_translateOrRaiseErpError)
{
    QStringList instrucoes;
    // Each depth adds three texts: balanced brackets, nested subqueries and brackets that are
    // never closed. A translator that calls itself for each level is tried up to 1000 levels deep.
    for (int profundidade : {10, 100, 1000}) {
        instrucoes << "select " + QString(profundidade, u'(') + "1" + QString(profundidade, u')') +
                          " from dual";
        QString subconsultas = QStringLiteral("1");
        // Wraps the text once per round: "1" becomes "(select 1 from dual)" and is then wrapped
        // again. Dividing by 10 gives 1, 10 and 100 levels of subqueries.
        for (int i = 0; i < profundidade / 10; ++i)
            subconsultas = "(select " + subconsultas + " from dual)";
        instrucoes << "select " + subconsultas + " from dual";
        // Nothing closes these brackets, so a search for the matching one runs to the end of the
        // text.
        instrucoes << "select " + QString(profundidade, u'(') + " from dual";
    }
    QStringList colunas;
    for (int i = 0; i < 2000; ++i)
        colunas << QStringLiteral("nvl(decode(c%1, 1, 'a', 'b'), 'x') || c%1").arg(i);
    // One statement of 2000 columns, each with NVL, DECODE and a concatenation to translate; arg
    // fills both %1 of a column with the same number. Work that grew with the square of the length
    // would show against the time limit.
    instrucoes << "select " + colunas.join(", ") + " from t where rownum < 3";
    VerificarTraducoes(instrucoes);
}

} // namespace
