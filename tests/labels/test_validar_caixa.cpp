/*
 * Feeds label boxes to ValidarCaixa against a test database and checks the verdict, the message
 * shown and the state left behind. A box starts as CaixaDemo(), has fields or database rows
 * changed to provoke one outcome, and passes through validar(), which both expectation helpers
 * call. The table casos drives one test in which the checks fail one at a time; the tests after it
 * cover full approval, which check speaks first, the routes that skip checks, generic orders, and
 * the piece and weight balances. Messages pile up in the shared presenter, so it has to be cleared
 * between a rejection and the next expectation.
 */
#include "labels/ValidarCaixa.h"
#include "runtime/DateText.h"
#include "tests/labels/CaixaDemo.h"
#include "tests/labels/LabelsFixture.h"

#include <functional>

namespace {

// Database name handed to ValidarCaixa and to BuscarRastreioOrigem alike, so the balance read
// directly in a test and the one behind a rejection come from the same place.
const QString base = QStringLiteral("data_base");

class ValidarCaixaTest : public LabelsFixture
{
protected:
    // Runs the validation as the job does: validouEtq set before.
    TEstadoEtiqueta validar(const TEtiqueta& etiqueta)
    {
        // The flag starts true, so a false at the end proves that ValidarCaixa cleared it. An
        // approval only shows that nothing cleared it, which is why esperarAprovacao also demands
        // silence.
        TEstadoEtiqueta estado;
        estado.validouEtq = true;
        ValidarCaixa(etiqueta, base, estado);
        return estado;
    }

    // Expects exactly one message in the presenter, counting those left by earlier calls, so the
    // presenter must be empty on entry. The text and font size are compared twice: in the request
    // that was shown and in the copy kept in the returned state.
    void esperarRejeicao(const TEtiqueta& etiqueta, const QString& texto, int tamanho)
    {
        const TEstadoEtiqueta estado = validar(etiqueta);
        EXPECT_FALSE(estado.validouEtq);
        const auto recebidas = presenter->messages();
        // Stops before recebidas[0] is read from an empty list. The ASSERT leaves only this
        // helper; the calling test carries on with its next statement.
        ASSERT_EQ(recebidas.size(), 1u);
        EXPECT_EQ(recebidas[0].request.text, texto);
        EXPECT_EQ(recebidas[0].request.fontSize, tamanho);
        EXPECT_TRUE(recebidas[0].request.errorSound);
        EXPECT_EQ(recebidas[0].request.kind, MessageRequest::Kind::Standard);
        EXPECT_EQ(estado.mensagemSincronizada, texto);
        EXPECT_EQ(estado.tamanhoFonteMsg, tamanho);
        EXPECT_TRUE(estado.disparaSomErro);
    }

    // Needs an empty presenter on entry as well: a message left by an earlier rejection would fail
    // an approved box here.
    void esperarAprovacao(const TEtiqueta& etiqueta)
    {
        EXPECT_TRUE(validar(etiqueta).validouEtq);
        EXPECT_EQ(mensagens(), std::vector<QString>{});
    }

    // A received tracked item 5 of receiving order 77 (product 1, unit as given): 30 kg received,
    // 15 kg produced from it, 2 kg returned and 4 kg of another item.
    void recepcao(const QString& unidade)
    {
        exec(QStringLiteral(
                 "update vorma_ven.produto set codigo_unidade_medida = '%1' where sequencial_produto = 1")
                 .arg(unidade));
        exec(QStringLiteral(
            "insert into vorma_ven.recepcao_produto (id_recepcao_produto, id_ordem_recebimento, "
            "codigo_empresa, data_recepcao) values (3, 77, 1, to_date('02/03/2026', 'DD/MM/YYYY'))"));
        exec(QStringLiteral("insert into vorma_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado, "
                            "id_recepcao_produto, sequencial_produto) values (5, 3, 1)"));
        // Only the rows traced to item 5 may count. R1, tied to a receipt item, gives the 30
        // received; P1 and P2 give 10 + 5 = 15 produced. D1 is tied to a return and X1 to item 6:
        // counting them would raise the produced weight to 17 or 19.
        exec(QStringLiteral(
            "insert into vorma_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, "
            "id_tabela_pcp, id_item_recepcao_produto, id_item_lote_devolucao, id_rastreio_origem) values "
            "(9001, 'R1', 1, 30, null, 1, null, 5), (9002, 'P1', 1, 10, 104, null, null, 5), "
            "(9003, 'P2', 1, 5, 104, null, null, 5), (9004, 'D1', 1, 2, 104, null, 8, 5), "
            "(9005, 'X1', 1, 4, 104, null, null, 6)"));
    }
};

// One row of the rejection table: how to spoil a demo box, through its fields, through SQL or
// both, and the exact text and font size that must come back.
struct Caso
{
    const char* nome;
    // Receives a fresh CaixaDemo() for each case, so changes do not carry over from one row to the
    // next.
    std::function<void(TEtiqueta&)> ajustar;
    const char* preparar; // SQL run before, or nullptr
    // A function rather than a plain string because some texts hold the server's date. The table
    // is built at namespace scope, before any test runs, while the text is asked for inside the
    // test loop.
    std::function<QString()> texto;
    int tamanho;
};

// The server's date, stripped of its time, plus a number of days, written as the messages write
// dates. Using the server's clock and not the local one keeps the expected text in step with the
// checks when the two differ.
QString hojeMais(int dias)
{
    return DateToStr(DateOf(RetornaDataServidor()) + dias);
}

// The messages break lines with a lone carriage return. The comparison is exact, so a line feed
// here would fail every case that has a line break.
const QChar CR = u'\r';

// Each check failing alone on an otherwise sound box, in the order of the checks.
const std::vector<Caso> casos = {
    {"codigoFabricaDeLinhaTesteira",
     [](TEtiqueta& e) {
         // These two settings lead to the factory code check. codigoFabricaCodBar stays as
         // CaixaDemo leaves it; testeiraLineWithFactoryCodeSkipsTheOrderChecks uses the same
         // settings with a code filled in and passes.
         e.origemProcessoLinha = QStringLiteral("T");
         e.imprimeCodigoFabricaCodBar = true;
     },
     nullptr,
     [] {
         return QStringLiteral(
             "É necessário parametrizar o Código de Fábrica no Cadastro de Linhas de Produção! "
             "Linha código => 4");
     },
     20},
    {"ordemInexistente", [](TEtiqueta& e) { e.idTabelaPcp = 999.0; }, nullptr,
     [] {
         return QStringLiteral("Ordem de Produção não informada!") + CR +
                QStringLiteral("É necessário Informar!");
     },
     24},
    {"ordemNula", [](TEtiqueta& e) { e.idTabelaPcp = QVariant(); }, nullptr,
     [] {
         // A null order id gets the same text as the unknown id 999 above, so the operator sees no
         // difference between an order left out and one that does not exist.
         return QStringLiteral("Ordem de Produção não informada!") + CR +
                QStringLiteral("É necessário Informar!");
     },
     24},
    {"loteInexistente", [](TEtiqueta& e) { e.numeroLote = 99; }, nullptr,
     [] { return QStringLiteral("Informe o Lote!"); }, 35},
    {"produtoEmBranco", [](TEtiqueta& e) { e.codigoProduto = QStringLiteral("   "); }, nullptr,
     [] { return QStringLiteral("Informe o Produto!"); }, 35},
    {"semPecas", [](TEtiqueta& e) { e.qtdPC = 0; }, nullptr,
     [] { return QStringLiteral("Informe a Quantidade de Peças!"); }, 35},
    {"taraNegativa",
     [](TEtiqueta& e) {
         // The tare is checked under its own option, so the case switches the option on as well as
         // setting a value just below zero.
         e.validaTara = true;
         e.tara = -0.1;
     },
     nullptr, [] { return QStringLiteral("Tara inválida, não pode ser negativa!"); }, 30},
    {"pesoZerado",
     [](TEtiqueta& e) {
         e.validaPeso = true;
         e.pesoLiquido = 0;
     },
     nullptr, [] { return QStringLiteral("Peso inválido!") + CR + QStringLiteral("Peso 0(zerado)!"); }, 30},
    {"pecasAbaixoDoMinimo",
     [](TEtiqueta& e) {
         // The demo box holds a piece count between the two limits: below the 7 asked here and
         // above the 5 allowed in the next case.
         e.validaQtdMinima = true;
         e.qtdPcMinima = 7;
     },
     nullptr,
     [] {
         return QStringLiteral("Quantidade inferior à quantidade mínima exigida para cada caixa!") + CR +
                QStringLiteral("( Mínimo: 7 )");
     },
     20},
    {"pecasAcimaDoMaximo",
     [](TEtiqueta& e) {
         e.validaQtdMaxima = true;
         e.qtdPcMaxima = 5;
     },
     nullptr,
     [] {
         // Unlike the text for the minimum, this one keeps the limit on the same line, after a
         // space instead of CR.
         return QStringLiteral(
             "Quantidade superior à quantidade máxima permitida para cada caixa! ( Máximo: 5 )");
     },
     20},
    {"itemEmPausa", [](TEtiqueta&) {},
     "update vorma_pcp.item_tabela_pcp set situacao = 'P' where id_item_tabela_pcp = 1007",
     [] { return QStringLiteral("Item em Pausa!"); }, 35},
    {"itemConcluido", [](TEtiqueta&) {},
     "update vorma_pcp.item_tabela_pcp set situacao = 'C' where id_item_tabela_pcp = 1007",
     [] { return QStringLiteral("Item já concluído!"); }, 35},
    {"producaoManualLancada", [](TEtiqueta&) {},
     "update vorma_pcp.item_tabela_pcp set quantidade_produzida = 12.5 where id_item_tabela_pcp = 1007",
     [] {
         // The 12.5 written to quantidade_produzida triggers this text, whereas the loop resets
         // that column to 0 before each case. Product 1001 and order 104 are those of the demo
         // box.
         return QStringLiteral(
             "Operação não permitida! Já existe lançamento de produção manual para este produto 1001 "
             "e OP 104 !");
     },
     18},
    {"idiomaSemDescricao",
     [](TEtiqueta& e) {
         e.validaIdiomaProduto = true;
         // Product, code, item and order change together. If only the product were replaced, the
         // box would no longer match its order item, and an earlier check could answer in place of
         // the language check.
         e.idIdioma = 16.0;
         e.sequencialProduto = 4; // no English text
         e.codigoProduto = QStringLiteral("1004");
         e.idItemTabelaPcp = 1005.0;
         e.idTabelaPcp = 103.0;
     },
     nullptr, [] { return QStringLiteral("Idioma não cadastrado para o produto selecionado!"); }, 20},
    {"pesoForaDaFaixa",
     [](TEtiqueta& e) {
         // The sound box passes a range of 15 to 25, so it is the lower limit of 20.5 that shuts
         // the demo weight out here. Limits are printed with a decimal comma and three places:
         // 20.5 becomes 20,500.
         e.validaPesoMinimoMaximo = true;
         e.pesoMinimo = 20.5;
         e.pesoMaximo = 25;
     },
     nullptr,
     [] {
         return QStringLiteral("Peso inválido!") + CR +
                QStringLiteral("Deve estar entre 20,500 Kg e 25,000 Kg");
     },
     23},
    {"producaoAlemDoHorizonteDeEstoque",
     [](TEtiqueta& e) {
         // Production lies one day past the 30-day stock horizon; a date exactly 30 days ahead
         // passes in soundBoxWithEveryOptionPassesSilently. Expiry moves along to 90 days after
         // production, so that the expiry date itself gives no reason to reject.
         e.validarDataValidade = true;
         e.dataProducao = DateOf(RetornaDataServidor()) + 31;
         e.dataValidade = e.dataProducao + 90;
     },
     nullptr,
     [] {
         return QStringLiteral("Data de Produção(") + hojeMais(31) + QStringLiteral(") inválida!!") + CR +
                QStringLiteral(
                    "A maior data possível setada nos parâmetros de Materiais (parâmetro \"Dias Futuro "
                    "Estoque\") é ") +
                hojeMais(30) + u'.' + CR +
                QStringLiteral("Altere o parâmetro ou modifique a data de produção na Ordem de Produção.");
     },
     20},
    {"validadeHojeAMeiaNoite", [](TEtiqueta& e) { e.dataValidade = DateOf(RetornaDataServidor()); }, nullptr,
     [] { return QStringLiteral("Data de Validade(") + hojeMais(0) + QStringLiteral(") inválida!!"); }, 20},
    {"validadeNaoInformada", [](TEtiqueta& e) { e.dataValidade = 0; }, nullptr,
     [] { return QStringLiteral("Data de Validade(30/12/1899) inválida!!"); }, 20},
    {"semParametroDeRendimento",
     [](TEtiqueta& e) {
         // Fails because no raw material is registered for the product's family. The sound box
         // test uses the same two settings and passes after inserting that row.
         e.utilizaRendimento = true;
         e.producao = 1;
     },
     nullptr,
     [] {
         return QStringLiteral("Rendimento ativado!!!") + CR +
                QStringLiteral("Produto 1001 não possui \"parâmetro de rendimento\" cadastrado.") + CR +
                QStringLiteral("Processo abortado!");
     },
     25},
    {"ordemNaoIniciada", [](TEtiqueta& e) { e.utilizaRendimento = true; },
     "delete from vorma_pcp.historico_horas_tabela_pcp where id_tabela_pcp = 104",
     [] { return QStringLiteral("Ordem de Produção não Iniciada pelo Controle de Produção!"); }, 25},
};

// Runs the table against one database, so what a case changes there stays for the cases after it
// unless the loop puts it back.
TEST_F(ValidarCaixaTest, eachCheckFailingAloneShowsItsOneMessage)
{
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        presenter->clear();
        // Undoes the 'P', the 'C' and the 12.5 that earlier cases wrote to the order items. The
        // order history deleted by the last case is not restored, so a case that needs a started
        // order has to stand before it in casos.
        exec(QStringLiteral("update vorma_pcp.item_tabela_pcp set situacao = 'A', quantidade_produzida = 0"));
        TEtiqueta etiqueta = CaixaDemo();
        caso.ajustar(etiqueta);
        if (caso.preparar)
            exec(QString::fromUtf8(caso.preparar));
        esperarRejeicao(etiqueta, caso.texto(), caso.tamanho);
    }
}

TEST_F(ValidarCaixaTest, soundBoxWithEveryOptionPassesSilently)
{
    // The product's family has a raw material: the yield parameter exists.
    exec(QStringLiteral("insert into vorma_pcp.familia_materia_prima (id_familia_materia_prima, id_familia, "
                        "codigo_material) values (1, 1, 5001)"));
    // Each option is on and each limit encloses the demo box: 4 to 12 pieces and 15 to 25 kg. A
    // new optional check belongs here too, or its passing side goes untested.
    TEtiqueta e = CaixaDemo();
    e.validaTara = e.validaPeso = e.validaQtdMinima = e.validaQtdMaxima = true;
    e.qtdPcMinima = 4;
    e.qtdPcMaxima = 12;
    e.validaIdiomaProduto = true;
    e.validaPesoMinimoMaximo = true;
    e.pesoMinimo = 15;
    e.pesoMaximo = 25;
    e.validarDataValidade = true;
    e.dataProducao = DateOf(RetornaDataServidor()) + 30; // the last day the stock horizon allows
    e.utilizaRendimento = true;
    e.producao = 1;
    esperarAprovacao(e);
}

// Three fields are wrong at once: no product, no pieces, no expiry date. The product check comes
// first and ends the validation, so the other two texts must not appear. An empty code is refused
// with the same text as the three blanks in casos.
TEST_F(ValidarCaixaTest, onlyTheFirstFailingCheckIsShown)
{
    TEtiqueta e = CaixaDemo();
    e.codigoProduto.clear();
    e.qtdPC = 0;
    e.dataValidade = 0;
    esperarRejeicao(e, QStringLiteral("Informe o Produto!"), 35);
}

// The null order, lot 99 and zero pieces are each rejected in casos. Here the factory code is
// present, and the box passes without any of them being looked at.
TEST_F(ValidarCaixaTest, testeiraLineWithFactoryCodeSkipsTheOrderChecks)
{
    TEtiqueta e = CaixaDemo();
    e.origemProcessoLinha = QStringLiteral("T");
    e.imprimeCodigoFabricaCodBar = true;
    e.codigoFabricaCodBar = QStringLiteral("4");
    e.idTabelaPcp = QVariant();
    e.numeroLote = 99;
    e.qtdPC = 0;
    esperarAprovacao(e);
}

// With the history emptied no order counts as started, so a box that reaches that check is
// refused. Order 999 and zero pieces would be refused earlier on an ordinary screen; both
// operations get past them, and only "RE" also gets past the start check.
TEST_F(ValidarCaixaTest, reprocessingScreenSkipsTheOrderChecksAndTheOrderStart)
{
    exec(QStringLiteral("delete from vorma_pcp.historico_horas_tabela_pcp"));
    for (const char* operacao : {"RE", "RP"}) {
        SCOPED_TRACE(operacao);
        TEtiqueta e = CaixaDemo();
        e.operacaoProcessoTela = QString::fromLatin1(operacao);
        e.idTabelaPcp = 999.0;
        e.qtdPC = 0;
        e.utilizaRendimento = true;
        if (e.operacaoProcessoTela == QStringLiteral("RE")) {
            esperarAprovacao(e);
        } else {
            // "RP" still asks whether the order was started.
            esperarRejeicao(e, QStringLiteral("Ordem de Produção não Iniciada pelo Controle de Produção!"),
                            25);
        }
        // Drops the message "RP" leaves behind, so the list of operations can be reordered without
        // breaking the approval expected for "RE".
        presenter->clear();
    }
}

// The item asks for 100 kg and already has 60 + 39 = 99 in boxes. Validation has a side effect
// here: a box that takes the total above the quantity is still approved, but its item is set to
// 'C', and the following box finds it concluded.
TEST_F(ValidarCaixaTest, genericOrderItemIsClosedByTheBoxThatFillsItAndRejectsTheNext)
{
    exec(QStringLiteral(
        "update vorma_pcp.item_tabela_pcp set quantidade_produzir = 100 where id_item_tabela_pcp = 1009"));
    exec(QStringLiteral(
        "insert into vorma_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, "
        "id_tabela_pcp, id_item_tabela_pcp) values (9001, 'G1', 1, 60, 100, 1009), "
        "(9002, 'G2', 1, 39, 100, 1009)"));
    const auto situacao = [] {
        return valor(QStringLiteral(
                         "select situacao from vorma_pcp.item_tabela_pcp where id_item_tabela_pcp = 1009"))
            .toString();
    };
    TEtiqueta e = CaixaDemo();
    e.idTabelaPcp = 100.0;
    e.idItemTabelaPcp = 1009.0;
    e.OrdemProducaoGenerica = true;
    e.pesoLiquido = 1; // 99 + 1 is not above 100
    esperarAprovacao(e);
    EXPECT_EQ(situacao(), QStringLiteral("A"));
    // 99 + 2 = 101 is above 100, so this call approves the box and closes the item.
    e.pesoLiquido = 2;
    esperarAprovacao(e);
    EXPECT_EQ(situacao(), QStringLiteral("C"));
    esperarRejeicao(e, QStringLiteral("Item já concluído!"), 35);
}

// With unit "U" the boxes are counted and their weights ignored. The limit is 2 plus 50 %, which
// is 3: two stored boxes and the current one make 3 and leave the item open; a third stored row
// makes 4 and closes it.
TEST_F(ValidarCaixaTest, genericOrderInUnitsCountsBoxes)
{
    exec(QStringLiteral("update vorma_pcp.item_tabela_pcp set quantidade_produzir = 2, tolerancia = 50 "
                        "where id_item_tabela_pcp = 1009"));
    exec(QStringLiteral(
        "insert into vorma_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, "
        "id_tabela_pcp, id_item_tabela_pcp) values (9001, 'G1', 1, 60, 100, 1009), "
        "(9002, 'G2', 1, 39, 100, 1009)"));
    TEtiqueta e = CaixaDemo();
    e.idTabelaPcp = 100.0;
    e.idItemTabelaPcp = 1009.0;
    e.OrdemProducaoGenerica = true;
    e.unidadeMedidaProduto = QStringLiteral("U");
    esperarAprovacao(e); // 3 boxes: not above 2 + 50 %
    EXPECT_EQ(valor(QStringLiteral(
                        "select situacao from vorma_pcp.item_tabela_pcp where id_item_tabela_pcp = 1009"))
                  .toString(),
              QStringLiteral("A"));
    exec(QStringLiteral(
        "insert into vorma_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, "
        "id_tabela_pcp, id_item_tabela_pcp) values (9003, 'G3', 1, 1, 100, 1009)"));
    esperarAprovacao(e); // 4 boxes
    EXPECT_EQ(valor(QStringLiteral(
                        "select situacao from vorma_pcp.item_tabela_pcp where id_item_tabela_pcp = 1009"))
                  .toString(),
              QStringLiteral("C"));
}

// Order 104 (item 1007, product 1 of group 1, factor 1) took in 12 deboning weighings; its boxes
// hold 3 pieces of the product, 4 pieces of product 2 of the same group (item factor 3: 1,33),
// and composition boxes: group 2 products 4 (1) and 6 (2 + 2), and product 5, a member of a
// composition of group 1 (1). Remaining: 12 - (3 + 1,33 + 4 + 1) = 2,67.
TEST_F(ValidarCaixaTest, piecesBeyondTheTraceabilityBalanceAreRejected)
{
    exec(QStringLiteral(
        "insert into vorma_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, codigo_empresa) "
        "values (1, 104, 1)"));
    exec(QStringLiteral("insert into vorma_pcp.grupo_materia_prima (id_grupo_materia_prima, id_grupo, "
                        "sequencial_produto) values (1, 1, 1)"));
    // Five weighings are of product 1 and seven of product 3, and all twelve enter the balance, so
    // it is not limited to the product on the label.
    for (int i = 1; i <= 12; ++i)
        exec(QStringLiteral("insert into vorma_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, "
                            "codigo_empresa, sequencial_produto, peso) values (%1, 1, 1, %2, 100)")
                 .arg(i)
                 .arg(i <= 5 ? 1 : 3));
    // Product 2 of the same group, on an item of the order with factor 3.
    exec(QStringLiteral("update vorma_pcp.item_tabela_pcp set fator_rastreabilidade_desossa = 3, "
                        "id_tabela_pcp = 104 where id_item_tabela_pcp = 1010"));
    // The two rows link in opposite directions: product 1 belongs to the composition of group 2,
    // and product 5 to that of group 1.
    exec(QStringLiteral(
        "insert into vorma_pcp.familia_composicao_produto (id_familia_composicao_produto, id_grupo, "
        "sequencial_produto) values (1, 2, 1), (2, 1, 5)"));
    // Box G belongs to order 101. Its 50 pieces must stay out, since they alone would exceed the
    // 12 weighings of order 104.
    exec(QStringLiteral(
        "insert into vorma_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, "
        "quantidade, id_tabela_pcp, id_item_tabela_pcp) values "
        "(9001, 'A', 1, 3, 104, 1007), (9002, 'B', 2, 4, 104, 1010), (9003, 'C', 4, 1, 104, null), "
        "(9004, 'D', 6, 2, 104, null), (9005, 'E', 6, 2, 104, null), (9006, 'F', 5, 1, 104, null), "
        "(9007, 'G', 1, 50, 101, 1001)"));
    TEtiqueta e = CaixaDemo();
    e.validaPcPrdRastreabilidade = true;
    // The balance of 2,67 is compared without rounding up: 2 pieces fit and 3 do not.
    e.qtdPC = 2;
    esperarAprovacao(e);
    e.qtdPC = 3;
    esperarRejeicao(e,
                    QStringLiteral("Rastreabilidade Ativada para esta OP!") + CR + CR +
                        QStringLiteral("Quantidade de Peças informada (3) ultrapassou a quantidade restante "
                                       "possível(2,67) em Relação a Matéria Prima que Entrou na Produção!"),
                    18);
}

// Slaughter line: the order's day slaughtered 10 animals, 7 classified 'EX' and 3 'NR', both halves
// weighed (20 weighings). For the EU destination (model 'S') only 'EX' counts: 14.
TEST_F(ValidarCaixaTest, slaughterOrderCountsTheCarcassesItsDestinationAccepts)
{
    exec(QStringLiteral(
        "update vorma_pcp.linha_producao set tipo_processo = 'M' where id_linha_producao = 4"));
    // Puts the order on the day whose ten animals the expected counts rely on.
    exec(QStringLiteral("update vorma_pcp.tabela_pcp set data_programacao = data_programacao - 1 "
                        "where id_tabela_pcp = 104"));
    exec(QStringLiteral(
        "update vorma_pcp.item_tabela_pcp set id_ordem_venda = 1 where id_item_tabela_pcp = 1007"));
    TEtiqueta e = CaixaDemo();
    e.validaPcPrdRastreabilidade = true;
    // Seven 'EX' animals with two weighed halves each give 7 x 2 = 14. A box equal to the balance
    // passes and one piece more is refused.
    e.qtdPC = 14;
    esperarAprovacao(e);
    e.qtdPC = 15;
    // A whole balance is printed without decimals, 14, where the deboning case prints 2,67.
    const QString excedente =
        QStringLiteral("Rastreabilidade Ativada para esta OP!") + CR + CR +
        QStringLiteral("Quantidade de Peças informada (15) ultrapassou a quantidade restante "
                       "possível(14) em Relação a Matéria Prima que Entrou na Produção!");
    esperarRejeicao(e, excedente, 18);
    // Without this, the rejection above would still be in the list and fail the approval that
    // follows.
    presenter->clear();
    // Without a sales order each weighing counts once per domestic destination (model 'N': 'EX' and
    // 'NR' alike): 20.
    exec(QStringLiteral(
        "update vorma_pcp.item_tabela_pcp set id_ordem_venda = null where id_item_tabela_pcp = 1007"));
    e.qtdPC = 20;
    esperarAprovacao(e);
}

// With the weighings table gone the balance cannot be computed. The box must then be refused, not
// let through, and the operator sees no text.
TEST_F(ValidarCaixaTest, traceabilityQueryFailureRejectsWithoutMessage)
{
    bruto(QStringLiteral("drop table vorma_pec.pesagem_desossa"));
    TEtiqueta e = CaixaDemo();
    e.validaPcPrdRastreabilidade = true;
    EXPECT_FALSE(validar(e).validouEtq);
    EXPECT_EQ(mensagens(), std::vector<QString>{});
}

// In contrast to the traceability query, a failure here reaches the operator: the database's own
// text is shown, in size 12. Renaming a column makes that text predictable enough to look for the
// missing name in it.
TEST_F(ValidarCaixaTest, itemQueryFailureShowsTheDatabaseMessage)
{
    bruto(QStringLiteral("alter table vorma_pcp.item_tabela_pcp rename column quantidade_produzida to qp"));
    TEtiqueta e = CaixaDemo();
    const TEstadoEtiqueta estado = validar(e);
    EXPECT_FALSE(estado.validouEtq);
    ASSERT_EQ(mensagens().size(), 1u);
    EXPECT_TRUE(mensagens()[0].contains(QStringLiteral("quantidade_produzida"), Qt::CaseInsensitive))
        << mensagens()[0].toStdString();
    EXPECT_EQ(estado.tamanhoFonteMsg, 12);
}

// Checks the balance record first and then the limit built on it: 30 received less 15 produced
// leaves 15. A box of exactly 15 kg passes and 15.5 is refused, with weights printed to two
// decimals.
TEST_F(ValidarCaixaTest, rawMaterialBalanceInKilogramsLimitsTheBox)
{
    recepcao(QStringLiteral("KG"));
    const TRastreioOrigem rastreio = BuscarRastreioOrigem(5, base);
    EXPECT_EQ(rastreio.idOrdemRecebimento, 77);
    EXPECT_EQ(rastreio.idRastreioOrigem, 5);
    EXPECT_EQ(DateToStr(rastreio.dataRecebimento), QStringLiteral("02/03/2026"));
    EXPECT_EQ(rastreio.pesoRecepcionado, 30);
    EXPECT_EQ(rastreio.pesoProduzido, 15);
    EXPECT_EQ(rastreio.saldoProduzir, 15);
    EXPECT_EQ(rastreio.unidadeMedida, QStringLiteral("KG"));

    TEtiqueta e = CaixaDemo();
    e.idRastreioOrigem = 5.0;
    e.pesoLiquido = 15;
    esperarAprovacao(e);
    e.pesoLiquido = 15.5;
    esperarRejeicao(
        e,
        QStringLiteral("Atenção! Saldo a produzir insuficiente! Quantidade recepcionada: 30,00 Kg, "
                       "Quantidade Produzida 15,00 Kg. Ordem de Recebimento 77 de 02/03/2026 ID. "
                       "Rastreio: 5"),
        18);
}

// The same rows leave a balance of 15, yet a box of 500 passes, because the product's unit is UN
// and not KG.
TEST_F(ValidarCaixaTest, rawMaterialInOtherUnitsIsNeverLimited)
{
    recepcao(QStringLiteral("UN"));
    TEtiqueta e = CaixaDemo();
    e.idRastreioOrigem = 5.0;
    e.pesoLiquido = 500;
    esperarAprovacao(e);
}

// An id that matches nothing yields a record of zeros and an empty unit, not an exception. Callers
// can recognise it by the receiving order being 0.
TEST_F(ValidarCaixaTest, unknownTrackedItemHasNoBalance)
{
    const TRastreioOrigem rastreio = BuscarRastreioOrigem(404, base);
    EXPECT_EQ(rastreio.idOrdemRecebimento, 0);
    EXPECT_EQ(rastreio.pesoRecepcionado, 0);
    EXPECT_EQ(rastreio.saldoProduzir, 0);
    EXPECT_EQ(rastreio.unidadeMedida, QString());
}

} // namespace
