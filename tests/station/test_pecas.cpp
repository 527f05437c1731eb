/*
 * Checks the piece counts of a box against the limits of its item and against the pieces still
 * left for its order. The limit checks work on a TDadosCiclo alone, while the others run the
 * balance query on the demo database, extended by SQL in the tests. The fixture's SetUp gives the
 * query its text, the helpers add boxes and weighings, and ler runs it for one product and item.
 * The remainder is the heads taken in times the item's factor, less the output of the product, of
 * its group and of its compositions. Both checks report through vERRO, where an empty text means
 * the box is accepted.
 */
#include "StationFixture.h"
#include "labels/ConsultaSaldoPecas.h"
#include "station/ConsultasEstacao.h"
#include "station/ErrosEstacao.h"
#include "station/Pecas.h"
#include "station/TDadosCiclo.h"

namespace {

TEST(PecasLimites, minimumFirstThenMaximumEvenWhenZero)
{
    struct Caso
    {
        double minima;
        double maxima;
        const char* pecas;
        QString erro;
    };
    // Both limits are inclusive: 4 passes a minimum of 4 and 10 passes a maximum of 10. With
    // minimum 4 and maximum 0, three pieces break both limits and the minimum's error is the one
    // reported.
    const std::vector<Caso> casos = {
        {0, 10, "10", QString()},
        {0, 10, "11", ErrosEstacao::ERROR_0012},
        {4, 10, "03", ErrosEstacao::ERROR_0011},
        {4, 10, "04", QString()},
        {0, 0, "01", ErrosEstacao::ERROR_0012}, // no maximum on the item: every box with pieces
        {0, 0, "00", QString()},
        {4, 0, "03", ErrosEstacao::ERROR_0011},
        {4, 0, "04", ErrosEstacao::ERROR_0012},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.pecas) + " in " + std::to_string(caso.minima) + ".." +
                     std::to_string(caso.maxima));
        // A fresh cycle starts without the error of the case before.
        TDadosCiclo ciclo;
        ciclo.peca_minima = caso.minima;
        ciclo.peca_maxima = caso.maxima;
        ciclo.FPecas = QString::fromLatin1(caso.pecas);
        Pecas::VerificarLimites(ciclo);
        EXPECT_EQ(ciclo.vERRO, caso.erro);
    }
}

// Order 101 of the demo plant (deboning line 1) for product 1001 (group 1), item 1001 with the
// factor 1.5; order 102 is another order on a deboning line.
class ValidarEtiqueta : public StationFixture
{
protected:
    // The SQL text is set once per test; ler then only changes the parameters and opens the query
    // again.
    void SetUp() override { ConsultasEstacao::DefinirSql(validar, ConsultasValidacao::SaldoRastreabilidadePecas()); }

    // A failed statement is reported with the database's message and the SQL itself. ASSERT_TRUE
    // leaves only this helper, so the test that called it goes on.
    void sqlite(const QString& sql)
    {
        QSqlQuery query(host);
        ASSERT_TRUE(query.exec(sql)) << query.lastError().text().toStdString() << "\n" << sql.toStdString();
    }

    // One packed box. The product is given apart from the item because the two may disagree: some
    // boxes below carry item 1001 but a product other than the item's own.
    struct Caixa
    {
        int ordem;
        int item;
        int produto;
        int quantidade;
    };

    // Ids count up from ultimaCaixa across calls, so a test may add boxes several times without a
    // clash. The first box gets 9001.
    void caixas(std::initializer_list<Caixa> lista)
    {
        for (const Caixa& c : lista)
            sqlite(QStringLiteral(
                       "insert into vorma_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, "
                       "id_item_tabela_pcp, sequencial_produto, quantidade) values (%1, %2, %3, %4, %5)")
                       .arg(++ultimaCaixa)
                       .arg(c.ordem)
                       .arg(c.item)
                       .arg(c.produto)
                       .arg(c.quantidade));
    }

    // Builds the deboning data behind the expected numbers of several tests. A change to a
    // quantity or factor here shifts their totals, including the remainder of 11 pieces.
    void montarDesossa()
    {
        sqlite("update vorma_pcp.item_tabela_pcp set fator_rastreabilidade_desossa = 1.5 "
               "where id_item_tabela_pcp = 1001");
        sqlite("update vorma_pcp.item_tabela_pcp set fator_rastreabilidade_desossa = 2 "
               "where id_item_tabela_pcp = 1002");
        // Factors of 0 and null on items of the same group count as 1. The group's boxes therefore
        // give 8 / 2 + 2 + 4 = 10, which the factor 1.5 of item 1001 turns into 15.
        sqlite(
            "insert into vorma_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, "
            "fator_rastreabilidade_desossa) values (1011, 101, 3, 0), (1012, 101, 2, null)");
        // The product: 10 pieces in its order, none counted from another order.
        caixas({{101, 1001, 1, 4}, {101, 1001, 1, 6}, {102, 1003, 1, 50}});
        // Its group: 8 pieces of item 1002 (factor 2), 2 of item 1012 (no factor), 4 of item 1011
        // (factor 0), and a box whose item is of another product; 1.5 x 10.
        caixas(
            {{101, 1002, 2, 5}, {101, 1002, 2, 3}, {101, 1012, 2, 2}, {101, 1011, 3, 4}, {101, 1001, 2, 9}});
        // Compositions: the product is made of group 2 (products 4 and 6, the larger total 7);
        // product 5 is made of group 1 (2 pieces); 7 + 2.
        sqlite("insert into vorma_pcp.familia_composicao_produto (id_familia_composicao_produto, id_familia, "
               "id_grupo, sequencial_produto) values (1, 1, 2, 1), (2, 1, 1, 5)");
        // Product 4 totals 2 + 2 = 4 and product 6 totals 7, so group 2 gives 7, the larger and
        // not the sum. The 40 pieces belong to order 102 and stay out.
        caixas(
            {{101, 1001, 4, 2}, {101, 1001, 4, 2}, {101, 1001, 6, 7}, {101, 1001, 5, 2}, {102, 1003, 6, 40}});
        // Heads: 20 weighings of raw material of group 1 (product 4), 10 of other material, in
        // production orders of order 101; 3 of order 102 do not count.
        sqlite("insert into vorma_pcp.grupo_materia_prima (id_grupo_materia_prima, id_grupo, "
               "sequencial_produto) "
               "values (1, 1, 4)");
        // Production orders 1 and 2 lead to order 101, and 3 to order 102.
        sqlite("insert into vorma_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, codigo_empresa) "
               "values (1, 101, 1), (2, 101, 1), (3, 102, 1)");
        // The recursion yields 1 to 33: 15 weighings each for production orders 1 and 2 and the
        // last 3 for order 3. The product changes after 20, inside production order 2, so material
        // and order do not split at the same place.
        sqlite(
            "insert into vorma_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, codigo_empresa, "
            "sequencial_produto) with recursive n(i) as (select 1 union all select i + 1 from n where i < "
            "33) "
            "select i, case when i <= 15 then 1 when i <= 30 then 2 else 3 end, 1, "
            "case when i <= 20 then 4 else 6 end from n");
    }

    struct Quantidades
    {
        double saidaProduto = 0;
        double saidaGrupo = 0;
        double composicao = 0;
        double cabecas = 0;
        double entrada = 0;
        double restante = 0;
    };

    // Runs the query for one product and item, closing it first because tests call this repeatedly
    // with changed data. It must give exactly one row, even when nothing was produced. The query
    // stays open afterwards, so a test can still look at its fields.
    Quantidades ler(const QString& codigoProduto, double idItem)
    {
        validar.Close();
        validar.ParamByName("CODIGO_PRODUTO").AsString(codigoProduto);
        validar.ParamByName("ID_ITEM_TABELA_PCP").AsFloat(idItem);
        validar.Open();
        EXPECT_EQ(validar.RecordCount(), 1);
        auto campo = [this](const char* nome) {
            return validar.FieldByName(QString::fromLatin1(nome)).AsFloat();
        };
        // The values fill Quantidades by position, so this order must follow that of its members.
        return {campo("QUANTIDADE_PC_SAIDA_PRODUTO"), campo("QUANTIDADE_PC_SAIDA_GRUPO"),
                campo("QUANTIDADE_PC_COMPOSICAO"),    campo("QUANTIDADE_CABECA_ENTRADA"),
                campo("QUANTIDADE_PC_ENTRADA_CONV"),  campo("QUANTIDADE_PC_RESTANTE")};
    }

    TQuery validar;
    int ultimaCaixa = 9000;
};

TEST_F(ValidarEtiqueta, deboningOrderCountsEachQuantity)
{
    montarDesossa();
    const Quantidades q = ler("1001", 1001);
    EXPECT_DOUBLE_EQ(q.saidaProduto, 10);
    EXPECT_DOUBLE_EQ(q.saidaGrupo, 15);
    EXPECT_DOUBLE_EQ(q.composicao, 9);
    // Both materials count: 20 + 10 weighings.
    EXPECT_DOUBLE_EQ(q.cabecas, 30);
    EXPECT_DOUBLE_EQ(q.entrada, 45);
    // 45 - 10 - 15 - 9 = 11.
    EXPECT_DOUBLE_EQ(q.restante, 11);
}

TEST_F(ValidarEtiqueta, groupOutputIsRoundedToTwoDecimals)
{
    montarDesossa();
    // Factor 1; the box of item 1012 holds 1 piece under the factor 3: 4 + 1/3 + 4.
    sqlite("update vorma_pcp.item_tabela_pcp set fator_rastreabilidade_desossa = 1 where id_item_tabela_pcp "
           "= 1001");
    sqlite("update vorma_pcp.item_tabela_pcp set fator_rastreabilidade_desossa = 3 where id_item_tabela_pcp "
           "= 1012");
    sqlite("update vorma_pcp.lote_entrada set quantidade = 1 where id_item_tabela_pcp = 1012");
    const Quantidades q = ler("1001", 1001);
    // The tolerance absorbs binary rounding but would not let an unrounded 8.3333 through.
    EXPECT_NEAR(q.saidaGrupo, 8.33, 1e-9);
    EXPECT_DOUBLE_EQ(q.entrada, 30);
    // The remainder uses the rounded group output: 30 - 10 - 8.33 - 9 = 2.67.
    EXPECT_NEAR(q.restante, 2.67, 1e-9);
}

TEST_F(ValidarEtiqueta, nothingProducedOrWeighedGivesZeros)
{
    // Without montarDesossa the order has no boxes or weighings of its own from this test, yet ler
    // still expects one row.
    const Quantidades q = ler("1001", 1001);
    EXPECT_DOUBLE_EQ(q.saidaProduto, 0);
    EXPECT_DOUBLE_EQ(q.saidaGrupo, 0);
    EXPECT_DOUBLE_EQ(q.composicao, 0);
    EXPECT_DOUBLE_EQ(q.entrada, 0);
    EXPECT_DOUBLE_EQ(q.restante, 0);
}

// The demo's slaughter of yesterday: 10 animals, 7 classified 'EX' and 3 'NR', both halves
// weighed. Order 109 on a slaughter line is scheduled for that day.
TEST_F(ValidarEtiqueta, slaughterOrderCountsCarcassesByDestination)
{
    sqlite(
        "insert into vorma_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, tipo_processo) "
        "values (9, 1, 'ABATE', 'M')");
    // The date is copied from the slaughter itself, so the order matches it whatever day the demo
    // data holds.
    sqlite("insert into vorma_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, id_linha_producao, "
           "data_programacao) "
           "select 109, 1, 9, data_abate from vorma_pec.ordem_compra_gado where id_ordem_compra_gado = 1");
    sqlite("insert into vorma_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, "
           "id_ordem_venda, fator_rastreabilidade_desossa) values (1091, 109, 1, null, 0.5)");
    // Deboning weighings do not count for an order on a slaughter line.
    sqlite("insert into vorma_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, codigo_empresa) "
           "values (9, 109, 1)");
    sqlite("insert into vorma_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, codigo_empresa, "
           "sequencial_produto) values (1, 9, 1, 4)");
    // A second domestic destination, with the 'S' model.
    sqlite(
        "insert into vorma_pec.destino_abate (id_destino_abate, codigo_empresa, descricao, tipo_destino, "
        "mercado_interno, modelo_rastreabilidade) values (4, 1, 'MERCADO INTERNO RASTREADO', 'D', 1, 'S')");

    struct Caso
    {
        const char* ordemVenda; // sale orders of the demo: 1 UE ('S'), 2 CN ('B'), 3 MI ('N')
        double cabecas;
    };
    // Heads are counted by halves: 7 'EX' animals give 14, and the 3 'NR' animals add 6 to make
    // 20.
    const std::vector<Caso> casos = {
        {"3", 20},    // 'N': 'EX' and 'NR'
        {"1", 14},    // 'S': 'EX' only
        {"2", 14},    // 'B': 'EX' only
        {"null", 34}, // no sale order: once per domestic destination, 'N' 20 + 'S' 14
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.ordemVenda);
        // The sale order is pasted in as text so that "null" becomes an SQL null and not a value.
        sqlite(QStringLiteral("update vorma_pcp.item_tabela_pcp set id_ordem_venda = %1 "
                              "where id_item_tabela_pcp = 1091")
                   .arg(QString::fromLatin1(caso.ordemVenda)));
        const Quantidades q = ler("1001", 1091);
        EXPECT_DOUBLE_EQ(q.cabecas, caso.cabecas);
        EXPECT_DOUBLE_EQ(q.entrada, caso.cabecas * 0.5);
        // No boxes were packed for order 109, so all of the input remains.
        EXPECT_DOUBLE_EQ(q.restante, caso.cabecas * 0.5);
    }

    // Another slaughter day does not count.
    sqlite(
        "update vorma_pcp.tabela_pcp set data_programacao = data_programacao - 1 where id_tabela_pcp = 109");
    // The item still has no sale order from the last case, which gave 34, so the drop to 0 comes
    // from the date alone.
    EXPECT_DOUBLE_EQ(ler("1001", 1091).cabecas, 0);
}

TEST_F(ValidarEtiqueta, remainingPiecesRefuseOnlyAboveTheRemainder)
{
    montarDesossa();
    struct Caso
    {
        const char* codigo;
        bool controle;
        const char* pecas;
        QString erro;
    };
    // With 11 pieces left, a box of 11 passes and one of 12 is refused. Blanks around the code do
    // not prevent the check, but a code of blanks alone skips it, as does switching the control
    // off.
    const std::vector<Caso> casos = {
        {"1001", true, "11", QString()},
        {"1001", true, "12", ErrosEstacao::ERROR_0017},
        {" 1001 ", true, "12", ErrosEstacao::ERROR_0017},
        {"1001", false, "99", QString()},
        {"   ", true, "99", QString()},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.codigo) + " " + caso.pecas);
        TDadosCiclo ciclo;
        ciclo.FCodigoProduto = QString::fromLatin1(caso.codigo);
        ciclo.utilizaControlePC = caso.controle;
        ciclo.FPecas = QString::fromLatin1(caso.pecas);
        Pecas::VerificarRestantes(ciclo, validar, 1001);
        EXPECT_EQ(ciclo.vERRO, caso.erro);
    }
}

TEST_F(ValidarEtiqueta, itemWithoutFactorLeavesNoPieces)
{
    montarDesossa();
    sqlite("update vorma_pcp.item_tabela_pcp set fator_rastreabilidade_desossa = null "
           "where id_item_tabela_pcp = 1001");
    // Called to leave the query open on its row; the doubles it returns could not show a null.
    ler("1001", 1001);
    EXPECT_TRUE(validar.FieldByName("QUANTIDADE_PC_RESTANTE").IsNull());
    // A null remainder acts as zero: one piece is refused and a box of none passes.
    for (const char* pecas : {"01", "00"}) {
        TDadosCiclo ciclo;
        ciclo.FCodigoProduto = QStringLiteral("1001");
        ciclo.utilizaControlePC = true;
        ciclo.FPecas = QString::fromLatin1(pecas);
        Pecas::VerificarRestantes(ciclo, validar, 1001);
        // Wrapping "01" in std::string compares the characters; two plain char pointers would
        // compare addresses.
        EXPECT_EQ(ciclo.vERRO, pecas == std::string("01") ? ErrosEstacao::ERROR_0017 : QString()) << pecas;
    }
}

} // namespace
