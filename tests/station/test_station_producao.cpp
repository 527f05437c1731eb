#include "TorfresmaFixture.h"
#include "database/DatabaseHelpers.h"
#include "station/ConsultasEstacao.h"
#include "station/ConsultasEstacaoProduto.h"
#include "station/ErrosEstacao.h"
#include "station/Producao.h"
#include "station/TDadosCiclo.h"

#include <QMap>

namespace {

const QString transacaoOk = QStringLiteral("200: Transação OK");

// The reply is the error text behind "400: ". The log row keeps the same text without that prefix,
// so tests compare recusa(erro) with the reply and the bare erro with the logged message.
QString recusa(const QString& erro)
{
    return QStringLiteral("400: ") + erro;
}

// Expected value of a column: a number, a text, a day number (date), or Null.
struct Coluna
{
    // Decides how compararColunas reads the field: Numero and Data are both compared as doubles,
    // but Data goes through AsDateTime; Texto is compared as a string, and Nulo looks at nothing
    // but IsNull.
    enum class Tipo
    {
        Numero,
        Texto,
        Data,
        Nulo
    };
    const char* nome;
    Tipo tipo;
    // Left empty for Nulo. A date is held as its day number, which is a plain double.
    QVariant valor;
};

Coluna esperaNumero(const char* nome, double v)
{
    return {nome, Coluna::Tipo::Numero, v};
}
Coluna esperaTexto(const char* nome, const QString& v)
{
    return {nome, Coluna::Tipo::Texto, v};
}
// Dates are day numbers, so a test can count in days: hoje + 90 is the date ninety days after
// hoje.
Coluna esperaData(const char* nome, TDateTime v)
{
    return {nome, Coluna::Tipo::Data, v};
}
Coluna esperaNulo(const char* nome)
{
    return {nome, Coluna::Tipo::Nulo, {}};
}

// Adds database helpers to the station fixture. They read the tables through queries of their own,
// so a test sees what the turn stored and not what the screen shows.
class ProducaoCaixa : public TorfresmaStation
{
protected:
    // Every box of order 101 goes to the domestic market: no separation lots.
    void semLotes()
    {
        // Covers the whole order, product 1002 included. With its usual sales order, the first box
        // of product 1002 opens a lot and is refused as a sample (ERROR_0020), so tests that need
        // a plain success for that product call this before they open the station.
        exec("update vorma_pcp.item_tabela_pcp set id_ordem_venda = 3 where id_tabela_pcp = 101");
    }

    static int contagem(const QString& sql) { return valor(sql).toInt(); }

    // Runs a new query on each call, so it can be used between turns to follow one item from 'A'
    // (active) to 'C' (closed). The item must exist, as the first field is read without asking
    // whether a row came.
    static QString situacaoItem(int item)
    {
        TQuery query;
        query.SQL().Add(QStringLiteral("select situacao from vorma_pcp.item_tabela_pcp where "
                                       "id_item_tabela_pcp = %1")
                            .arg(item));
        query.Open();
        return query.Fields(0).AsString();
    }

    // Compares the row the query stands on and does not move it; the caller opens the query,
    // checks the row count and calls Next. A failed ASSERT leaves only this function: the
    // remaining columns are not compared, but the calling test goes on.
    static void compararColunas(TQuery& linha, const std::vector<Coluna>& colunas)
    {
        for (const Coluna& c : colunas) {
            // Puts the column's name into the failure message; the line number alone would be the
            // same for every column of that type.
            SCOPED_TRACE(c.nome);
            TField& campo = linha.FieldByName(QString::fromLatin1(c.nome));
            switch (c.tipo) {
            case Coluna::Tipo::Nulo:
                EXPECT_TRUE(campo.IsNull()) << campo.AsString().toStdString();
                break;
            case Coluna::Tipo::Numero:
                // Checked before the value, so that a Null cannot pass for an expected 0, as in
                // estorno or segunda_via.
                ASSERT_FALSE(campo.IsNull());
                // Allows for rounding in the last bits, since weights such as 20.8 - 0.8 are
                // results of floating-point arithmetic.
                EXPECT_DOUBLE_EQ(campo.AsFloat(), c.valor.toDouble());
                break;
            case Coluna::Tipo::Texto:
                EXPECT_EQ(campo.AsString(), c.valor.toString());
                break;
            case Coluna::Tipo::Data:
                ASSERT_FALSE(campo.IsNull());
                EXPECT_DOUBLE_EQ(campo.AsDateTime(), c.valor.toDouble());
                break;
            }
        }
    }
};

// Follows one box through the three places it must appear, then shows that the station is ready
// again. The repeated pre-label 101 is sent with 20900 g instead of 20800 g: the text must differ
// from the last one read, or it would not count as a new box and the refusal ERROR_0005 would not
// be tested.
TEST_F(ProducaoCaixa, validBoxGivesItsRecordLogRowAndReply_andTheNextTurnStarts)
{
    abrirTela(1);
    conectarEsteira();
    // Taken before and after the turn, so that the label's time stamp, which has no exact expected
    // value, can be checked against the two.
    const TDateTime antes = RetornaDataServidor();
    const QString leitura = caixa(101, 1001, 20800);
    ASSERT_EQ(turno(leitura, transacaoOk), transacaoOk);
    const TDateTime depois = RetornaDataServidor();
    const TDateTime hoje = DateOf(antes);

    TQuery registro;
    registro.SQL().Add("select * from vorma_pcp.lote_entrada");
    registro.Open();
    // One record in the whole table: the box starts from an empty lote_entrada, which is why id 1,
    // box number 00000001 and product sequence 1 can be expected below.
    ASSERT_EQ(registro.RecordCount(), 1);
    // Product 1001 of item 1001 (order 101, parameter lot 1, language 14), 6 pieces, 20.8 kg gross
    // less the 0.8 kg box of its packaging; validity 90 days; warehouse 10 of line 1.
    compararColunas(registro, {
                                  esperaNumero("id_lote_entrada", 1),
                                  esperaTexto("numero_caixa", QStringLiteral("00000001")),
                                  esperaData("data_producao", hoje),
                                  esperaNumero("sequencial_produto", 1),
                                  esperaNumero("peso", 20),
                                  esperaNumero("tipo_movimento", 100),
                                  esperaTexto("especie_movimento", QStringLiteral("PRD")),
                                  esperaData("data_validade", hoje + 90),
                                  esperaNumero("quantidade", 6),
                                  esperaNumero("tipo_embalagem", 1),
                                  esperaNumero("tara_total", 0.8),
                                  esperaNumero("estorno", 0),
                                  esperaNumero("segunda_via", 0),
                                  esperaNumero("reprocessamento", 0),
                                  esperaNumero("reimpressao", 0),
                                  esperaNumero("producao", 1),
                                  esperaNumero("liberado", 0),
                                  esperaNumero("codigo_almoxarifado", 10),
                                  esperaNumero("tara_embalagem", 0),
                                  esperaNumero("tara_caixa", 0.8),
                                  esperaTexto("usuario_criacao", QStringLiteral("VORMA_DEMO")),
                                  esperaNumero("id_idioma", 14),
                                  esperaData("data_impressa", hoje),
                                  esperaNulo("sexo"),
                                  esperaTexto("origem", QStringLiteral("P")),
                                  esperaTexto("nome_terminal", QStringLiteral("DEMO-STATION")),
                                  esperaNumero("id_tabela_pcp", 101),
                                  esperaNumero("id_item_tabela_pcp", 1001),
                                  esperaNumero("id_parametro_lote", 1),
                                  esperaNumero("id_linha_producao", 1),
                                  esperaTexto("codigo_sif", QStringLiteral("1234")),
                                  esperaNumero("utiliza_processo_producao", 0),
                                  esperaNumero("peso_recipiente", 0),
                                  esperaNumero("qtde_vara", 0),
                                  esperaNumero("tara_total_vara", 0),
                                  esperaNumero("id_ordem_venda", 3),
                                  esperaData("data_abate", hoje),
                                  esperaNulo("peso_padrao_real"),
                                  esperaNulo("id_processo"),
                              });
    const TDateTime dataEtiqueta = registro.FieldByName("data_etiqueta").AsDateTime();
    EXPECT_GE(dataEtiqueta, antes);
    EXPECT_LE(dataEtiqueta, depois);

    TQuery log;
    // Rows with ids from 900000 up are left out along with those of other days, so that the single
    // row expected is the one this turn wrote.
    log.SQL().Add("select * from vorma_pcp.producao_automatica where trunc(data_criacao) = trunc(sysdate) "
                  "and id_producao_automatica < 900000");
    log.Open();
    ASSERT_EQ(log.RecordCount(), 1);
    compararColunas(log, {
                             esperaNumero("id_linha_producao", 1),
                             esperaNumero("id_pre_etiqueta", 101),
                             esperaNumero("id_lote_entrada", 1),
                             esperaData("data_producao", hoje),
                             esperaTexto("string_plc", leitura),
                             esperaTexto("mensagem_erro", QStringLiteral("Gerado Lote Entrada")),
                             esperaNumero("id_tabela_pcp", 101),
                             esperaNumero("origem_automatica", 1),
                         });

    // The next turn: the same pre-label is refused as used, another one is produced.
    EXPECT_EQ(turno(caixa(101, 1001, 20900), recusa(ErrosEstacao::ERROR_0005)),
              recusa(ErrosEstacao::ERROR_0005));
    EXPECT_EQ(turno(caixa(104, 1001, 20800), transacaoOk), transacaoOk);
    // The refused text in between used up no box number: the second box produced gets 00000002,
    // not 00000003.
    EXPECT_EQ(contagem("select count(*) from vorma_pcp.lote_entrada where numero_caixa = '00000002'"), 1);
}

// Runs ten boxes through one open station, with product 1 changed before each. A refused pre-label
// stays free, so 103, 105 and 107 come back in later cases; once a box is produced, its pre-label
// is used up and the next case takes another.
TEST_F(ProducaoCaixa, weightLimitsAndStandardWeightDecideTheTurn)
{
    // A 0.5 kg tare from the order item; no order limits, so the product's gross weight rules.
    exec("update vorma_ven.produto set utiliza_embalagem_plastica = 0, peso_bruto = 10 where "
         "sequencial_produto = 1");
    // With the item's limits Null, the product's own weights decide. The tare of 0.5 kg is what
    // separates gross from recorded weight in the cases: 8000 g is recorded as 7.5 kg, 17000 g as
    // 16.5 kg.
    exec("update vorma_pcp.item_tabela_pcp set limite_minimo_peso = null, limite_maximo_peso = null, "
         "tara_embalagem = 0.5, tara_ordem_producao = 0 where id_item_tabela_pcp = 1001");
    abrirTela(1);
    conectarEsteira();

    struct Caso
    {
        const char* produto; // update of product 1 before the box
        int preEtiqueta;
        int gramas;
        QString erro;        // empty: the box is produced
        double peso;         // recorded weight
        QVariant pesoPadrao; // recorded peso_padrao_real
    };
    // With a gross weight of 10 the boxes of 8 and 17 kg pass, while 7.4 kg is too light
    // (ERROR_0008) and 17.6 kg too heavy (ERROR_0009).
    const char* limites = "peso_bruto = 10, permite_peso_padrao = 0";
    // A gross weight of 0 leaves no room under the maximum: even 600 g, 0.1 kg net, is refused as
    // too heavy and not as too light.
    const char* semPeso = "peso_bruto = 0, permite_peso_padrao = 0";
    // The net weight may lie from 20 - 0.5 = 19.5 kg to 20 + 1 = 21 kg, both ends included. 20000
    // g gives 19.5 and 21500 g gives 21.0, which pass; 19900 g gives 19.4 and 21600 g gives 21.1,
    // which are refused. A box that passes is recorded with the standard 20 kg, and its real net
    // weight goes to peso_padrao_real.
    const char* padrao =
        "peso_bruto = 25, permite_peso_padrao = 1, tipo_peso_padrao = 'V', peso_liquido = 20, "
        "variacao_peso_padrao_minimo = 0.5, variacao_peso_padrao_maximo = 1";
    const std::vector<Caso> casos = {
        {limites, 103, 7400, ErrosEstacao::ERROR_0008, 0, {}},
        {limites, 103, 8000, {}, 7.5, {}},
        {limites, 104, 17000, {}, 16.5, {}},
        {limites, 105, 17600, ErrosEstacao::ERROR_0009, 0, {}},
        {semPeso, 105, 8000, ErrosEstacao::ERROR_0009, 0, {}},
        {semPeso, 105, 600, ErrosEstacao::ERROR_0009, 0, {}},
        {padrao, 105, 20000, {}, 20, 19.5},
        {padrao, 106, 21500, {}, 20, 21.0},
        {padrao, 107, 19900, ErrosEstacao::ERROR_0015, 0, {}},
        {padrao, 107, 21600, ErrosEstacao::ERROR_0015, 0, {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.produto) + " " + std::to_string(caso.gramas));
        // The station is already running here, so a case holds only if the turn reads the
        // product's values anew instead of keeping those of an earlier box.
        exec(QStringLiteral("update vorma_ven.produto set %1 where sequencial_produto = 1")
                 .arg(QString::fromLatin1(caso.produto)));
        const QString esperada = caso.erro.isEmpty() ? transacaoOk : recusa(caso.erro);
        ASSERT_EQ(turno(caixa(caso.preEtiqueta, 1001, caso.gramas), esperada), esperada);
        const auto linhas = linhasDeHoje();
        // Makes sure that the last row of the day belongs to this turn before its message is
        // compared.
        EXPECT_EQ(linhas.back().preEtiqueta.toInt(), caso.preEtiqueta);
        if (!caso.erro.isEmpty()) {
            EXPECT_EQ(linhas.back().mensagem, caso.erro);
            continue;
        }
        // The box is reached through its log row, which carries both the pre-label and the box id.
        // Pre-label 103 has a refusal row as well, but that one points to no box, so the join
        // still gives a single row.
        TQuery registro;
        registro.SQL().Add(QStringLiteral("select l.peso, l.peso_padrao_real from vorma_pcp.lote_entrada l, "
                                          "vorma_pcp.producao_automatica a where a.id_lote_entrada = "
                                          "l.id_lote_entrada and a.id_pre_etiqueta = %1")
                               .arg(caso.preEtiqueta));
        registro.Open();
        ASSERT_EQ(registro.RecordCount(), 1);
        // Exact cases are intended: for a standard-weight product this is 20 whatever the scale
        // showed, and the next column tells the real weight.
        EXPECT_DOUBLE_EQ(registro.Fields(0).AsFloat(), caso.peso);
        EXPECT_EQ(registro.Fields(1).IsNull(), caso.pesoPadrao.isNull());
        if (!caso.pesoPadrao.isNull()) {
            EXPECT_DOUBLE_EQ(registro.Fields(1).AsFloat(), caso.pesoPadrao.toDouble());
        }
    }
}

// The order itself is left alone; it is enough that none of its items is 'A' any more for the
// product to find no order.
TEST_F(ProducaoCaixa, productWithoutAnOrderOnTheLineIsRefused)
{
    exec("update vorma_pcp.item_tabela_pcp set situacao = 'P' where id_tabela_pcp = 101");
    abrirTela(1);
    conectarEsteira();
    EXPECT_EQ(turno(caixa(103, 1001, 20800), recusa(ErrosEstacao::ERROR_0006)),
              recusa(ErrosEstacao::ERROR_0006));
}

// The item's own planned quantity closes it (the tolerance does not count); the next box of the
// product goes to another active item of the line, or finds no order.
// A line without a production warehouse: each box goes to the warehouse of its own order's item
// (its material's), also the first box of a new thread and a box after one of another product.
TEST_F(ProducaoCaixa, lineWithoutWarehouseBooksEachBoxIntoItsOwnItemsWarehouse)
{
    // The second box is of product 1002 and must be produced, not taken as a sample.
    semLotes();
    exec("update vorma_pcp.linha_producao set codigo_almoxarifado_producao = null where id_linha_producao = "
         "1");
    // Gives the two products different warehouses, 10 and 20; with the same one, a warehouse
    // carried over from the previous box would go unnoticed.
    exec("update vorma_mat.material set codigo_almoxarifado = 20 where codigo_material = 5002");
    abrirTela(1);
    conectarEsteira();
    ASSERT_EQ(turno(caixa(101, 1001, 20800), transacaoOk), transacaoOk);
    ASSERT_EQ(turno(caixa(104, 1002, 25800), transacaoOk), transacaoOk);
    // Back to product 1001: a station that kept the warehouse of the box before would book this
    // one into 20.
    ASSERT_EQ(turno(caixa(103, 1001, 20800), transacaoOk), transacaoOk);
    TQuery caixas;
    // The ids follow the order of production, so sorting by them lets the joined text be compared
    // with the sequence of the turns.
    caixas.SQL().Add("select codigo_almoxarifado from vorma_pcp.lote_entrada order by id_lote_entrada");
    caixas.Open();
    QStringList almoxarifados;
    for (; !caixas.Eof(); caixas.Next())
        almoxarifados << caixas.Fields(0).AsString();
    EXPECT_EQ(almoxarifados.join(u','), QStringLiteral("10,20,10"));
}

// Fills two items, one planned by weight and one by units, and checks the item's state after every
// box. Closing must come with the box that reaches the quantity, neither one earlier nor one
// later, and the following box shows what the line does without that item.
TEST_F(ProducaoCaixa, itemIsClosedWhenItsPlannedQuantityIsProduced)
{
    semLotes();
    // At 25 kg net a box, four boxes make the planned 100 kg. Were the tolerance of 5 added to the
    // quantity, the item would still be open after the fourth box.
    exec("update vorma_pcp.item_tabela_pcp set quantidade_produzir = 100, tolerancia = 5 "
         "where id_item_tabela_pcp = 1001");
    // Counted in units, each box is one, whatever its weight or pieces: the third box closes the
    // item.
    exec("update vorma_pcp.item_tabela_pcp set tipo_unidade_medida = 'U', quantidade_produzir = 3 "
         "where id_item_tabela_pcp = 1002");
    // A second order of the line for product 1001 only, labelled as the first.
    exec("insert into vorma_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, descricao, id_linha_producao, "
         "situacao, operacao, data_programacao, prioridade) values (105, 1, 'SEGUNDA OP', 1, 'A', 'P', "
         "trunc(sysdate), 2)");
    // Planned at 500, far above the one box it receives, so this item stays open during the test.
    exec("insert into vorma_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, "
         "situacao, prioridade_producao, tipo_unidade_medida, quantidade_produzir, id_ordem_venda, "
         "id_parametro_lote, id_idioma, id_layout_exp, qtd_minima_pecas, qtd_maxima_pecas, "
         "limite_minimo_peso, limite_maximo_peso) "
         "values (1011, 105, 1, 'A', 1, 'P', 500, 3, 1, 14, 1, 4, 12, 15, 25)");
    abrirTela(1);
    conectarEsteira();

    struct Caso
    {
        int item;
        int codigoProduto;
        std::vector<int> preEtiquetas; // the boxes that fill the item
        int seguinte;                  // the next box of the product
        QString respostaSeguinte;
        int itemSeguinte; // the item of the next box's record, 0 when refused
    };
    // Product 1001 has item 1011 of the second order to go on with. Product 1002 has no other
    // active item on the line, so its fourth box gets ERROR_0006.
    const std::vector<Caso> casos = {
        {1001, 1001, {101, 102, 103, 104}, 105, transacaoOk, 1011},
        {1002, 1002, {109, 110, 111}, 112, recusa(ErrosEstacao::ERROR_0006), 0},
    };
    // Pre-label 102 is marked as produced by the fixture; 106 takes its place.
    exec("delete from vorma_pcp.producao_automatica where id_pre_etiqueta = 102");
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.item);
        for (std::size_t i = 0; i < caso.preEtiquetas.size(); ++i) {
            // 25.8 kg gross, 25 kg net.
            ASSERT_EQ(turno(caixa(caso.preEtiquetas[i], caso.codigoProduto, 25800), transacaoOk),
                      transacaoOk);
            // 'A' after each box but the last of the list, 'C' right after that one.
            EXPECT_EQ(situacaoItem(caso.item), i + 1 < caso.preEtiquetas.size() ? "A" : "C");
        }
        EXPECT_EQ(turno(caixa(caso.seguinte, caso.codigoProduto, 25800), caso.respostaSeguinte),
                  caso.respostaSeguinte);
        if (caso.itemSeguinte != 0) {
            // A count of exactly 1 also shows that none of the four earlier boxes went to the
            // second order while the first still had its item open.
            EXPECT_EQ(contagem(QStringLiteral("select count(*) from vorma_pcp.lote_entrada where "
                                              "id_item_tabela_pcp = %1")
                                   .arg(caso.itemSeguinte)),
                      1);
        }
    }
}

// Two candidate orders of equal priority: the item rule keeps only the first order's item, so the
// second comes back without one. Its Null item priority sorts last, as in Oracle, and the station
// takes the first row: the order with the item.
TEST_F(ProducaoCaixa, tiedOrderPrioritiesPutTheOrderWithTheKeptItemFirst)
{
    exec("insert into vorma_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, descricao, id_linha_producao, "
         "situacao, operacao, data_programacao, prioridade) values (105, 1, 'SEGUNDA OP', 1, 'A', 'P', "
         "trunc(sysdate), 1)");
    exec("insert into vorma_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, "
         "situacao, prioridade_producao, tipo_unidade_medida, quantidade_produzir, id_ordem_venda, "
         "id_parametro_lote, id_idioma, qtd_minima_pecas, qtd_maxima_pecas, limite_minimo_peso, "
         "limite_maximo_peso) values (1011, 105, 1, 'A', 2, 'P', 500, 3, 1, 14, 4, 12, 15, 25)");
    // The candidate orders reach the statement as rows of clausula_in, one for each order; the
    // only parameter set below is the product code.
    exec("insert into vorma.clausula_in (chave, numero) values (9, 101)");
    exec("insert into vorma.clausula_in (chave, numero) values (9, 105)");
    TQuery ordem;
    ConsultasEstacao::DefinirSql(ordem, ConsultasEstacao::Q_OrdemProducao());
    ordem.ParamByName("CODIGO_PRODUTO").AsString("1001");
    ordem.Open();
    QStringList linhas;
    for (; !ordem.Eof(); ordem.Next()) {
        const TField& item = ordem.FieldByName("ID_ITEM_TABELA_PCP");
        // Writes a Null item out as a word, so that it can be told from an empty text in the
        // comparison.
        linhas << ordem.FieldByName("ID_TABELA_PCP").AsString() + u',' +
                      (item.IsNull() ? QStringLiteral("<null>") : item.AsString());
    }
    // Both orders come back, though only 101 has its item. Were the Null sorted first, 105 would
    // lead and the first row would have no item to produce for.
    EXPECT_EQ(linhas.join(u';').toStdString(), "101,1001;105,<null>");
}

// Before the start of the company's day the boxes belong to the day before.
TEST_F(ProducaoCaixa, productionDayStartsAtTheCompanysHour)
{
    // Six hours after midnight, as a fraction of a day: the company's day starts at 06:00.
    exec("update vorma_pcp.parametros set hora_inicio_dia = trunc(sysdate) + 6 / 24");
    struct Caso
    {
        int hora;
        int minuto;
        int preEtiqueta;
        int diasAntes;
    };
    // The last minute before the start and the first one after it: 05:59 belongs to the day
    // before, 06:00 to the day itself.
    const std::vector<Caso> casos = {{5, 59, 103, 1}, {6, 0, 104, 0}};
    abrirTela(1);
    conectarEsteira();
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.hora * 100 + caso.minuto);
        // The server clock moved to that hour of today.
        const TDateTime agora = Now();
        // The clock goes on running from the moved time. With 30 seconds added, the first case
        // starts at 05:59:30 and has half a minute for its turn before 06:00 would change the
        // expected day.
        const TDateTime alvo = DateOf(agora) + EncodeTime(caso.hora, caso.minuto, 30, 0);
        // The offset is a difference in days: at noon, going back to 05:59:30 is about -0.25035.
        // Seventeen significant digits keep the double exact through its text form.
        qputenv("ERP_DEV_CLOCK_OFFSET_DAYS", QByteArray::number(alvo - agora, 'g', 17));
        const QString resposta = turno(caixa(caso.preEtiqueta, 1001, 20800), transacaoOk);
        // Cleared before the reply is asserted: a failed ASSERT leaves the test at once, and the
        // moved clock would stay set for the tests that follow in this process.
        qunsetenv("ERP_DEV_CLOCK_OFFSET_DAYS");
        ASSERT_EQ(resposta, transacaoOk);
        TQuery registro;
        registro.SQL().Add(QStringLiteral("select l.data_producao from vorma_pcp.lote_entrada l, "
                                          "vorma_pcp.producao_automatica a where a.id_lote_entrada = "
                                          "l.id_lote_entrada and a.id_pre_etiqueta = %1")
                               .arg(caso.preEtiqueta));
        registro.Open();
        ASSERT_EQ(registro.RecordCount(), 1);
        EXPECT_DOUBLE_EQ(registro.Fields(0).AsDateTime(), DateOf(alvo) - caso.diasAntes);
    }
}

// The Asuan line's boxes never close their item; the other stations close it.
TEST_F(ProducaoCaixa, asuanStationNeverClosesItems)
{
    exec("update vorma_pcp.item_tabela_pcp set quantidade_produzir = 20 where id_item_tabela_pcp = 1001");
    // A box of 25 kg is already recorded against the planned 20, so the item is due to be closed
    // before the check is called for the first time.
    exec("insert into vorma_pcp.lote_entrada (id_lote_entrada, sequencial_produto, peso, producao, "
         "id_item_tabela_pcp) values (7001, 1, 25, 1, 1001)");
    TQuery detalhes;
    ConsultasEstacao::DefinirSql(detalhes, ConsultasEstacao::Q_DetalhesProduto());
    detalhes.ParamByName("ORDEM_PRODUCAO").AsFloat(101);
    detalhes.ParamByName("ID_ITEM_TABELA_PCP").AsFloat(1001);
    detalhes.ParamByName("CODIGO_PRODUTO").AsString("1001");
    detalhes.ParamByName("ORIGEM").AsString("P");
    detalhes.Open();
    // The check works on this row, so without it the states compared below would say nothing about
    // closing.
    ASSERT_FALSE(detalhes.IsEmpty());
    TQuery aux;
    TDadosCiclo ciclo;
    ciclo.FCodigoProduto = QStringLiteral("1001");
    // Asuan must come first. Its call has to leave the item 'A'; after the Torfresma call the item
    // is 'C', and the reverse order could not tell who closed it.
    for (const auto& [esteira, situacao] : std::vector<std::pair<TipoEsteira, QString>>{
             {TipoEsteira::Asuan, QStringLiteral("A")}, {TipoEsteira::Torfresma, QStringLiteral("C")}}) {
        SCOPED_TRACE(NomeDaEsteira(esteira).toStdString());
        Producao::VerificaQuantidadeProduzida(ciclo, aux, detalhes, esteira);
        EXPECT_EQ(situacaoItem(1001), situacao);
    }
}

// Pieces against the item's limits (a maximum of 0 refuses every box with pieces), then against
// what the raw material that entered the order can still yield.
TEST_F(ProducaoCaixa, piecesAreCheckedAgainstTheItemAndTheRawMaterial)
{
    abrirTela(1);
    conectarEsteira();
    struct Caso
    {
        const char* item; // update of item 1001 before the box
        int preEtiqueta;
        int pecas;
        QString resposta;
    };
    // Both limits are included: 4 and 10 pieces pass, 3 is refused with ERROR_0011 and 11 with
    // ERROR_0012.
    const char* limites = "qtd_minima_pecas = 4, qtd_maxima_pecas = 10";
    // A Null maximum acts as 0, so a single piece is already too many, while a box with no pieces
    // is produced.
    const char* semMaximo = "qtd_minima_pecas = null, qtd_maxima_pecas = null";
    const std::vector<Caso> casos = {
        {limites, 103, 11, recusa(ErrosEstacao::ERROR_0012)},
        {limites, 103, 3, recusa(ErrosEstacao::ERROR_0011)},
        {limites, 103, 10, transacaoOk},
        {limites, 104, 4, transacaoOk},
        {semMaximo, 105, 1, recusa(ErrosEstacao::ERROR_0012)},
        {semMaximo, 105, 0, transacaoOk},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.item) + " pieces " + std::to_string(caso.pecas));
        // Changed while the station runs; the turn has to read the item's limits for each box.
        exec(QStringLiteral("update vorma_pcp.item_tabela_pcp set %1 where id_item_tabela_pcp = 1001")
                 .arg(QString::fromLatin1(caso.item)));
        EXPECT_EQ(turno(caixa(caso.preEtiqueta, 1001, 20800, caso.pecas), caso.resposta), caso.resposta);
    }

    // The destination asks for the piece control: no raw material has entered order 101.
    exec("update vorma_pec.destino_abate set utiliza_controle_peca = 1 where id_destino_abate = 1");
    // The last case left the limits Null, and then 6 pieces would be refused by the item's maximum
    // (ERROR_0012) and never show the raw-material control.
    exec(QStringLiteral("update vorma_pcp.item_tabela_pcp set %1 where id_item_tabela_pcp = 1001")
             .arg(QString::fromLatin1(limites)));
    EXPECT_EQ(turno(caixa(106, 1001, 20800, 6), recusa(ErrosEstacao::ERROR_0017)),
              recusa(ErrosEstacao::ERROR_0017));
    // The line switches the control off.
    exec("update vorma_pcp.linha_producao set desativar_controle_pc_produz = 1 where id_linha_producao = 1");
    // The same pre-label with 5 pieces instead of 6: an identical text would be taken as a repeat
    // of the one just refused. It passes although there is still no raw material in the order.
    EXPECT_EQ(turno(caixa(106, 1001, 20800, 5), transacaoOk), transacaoOk);
}

// Neither the item nor the product gives validity days: the record stores no validity date.
TEST_F(ProducaoCaixa, boxWithoutValidityDaysStoresNoValidityDate)
{
    // Both sources of the days have to be emptied, as either of them would give the box a validity
    // date.
    exec("update vorma_ven.produto set dias_validade = null where sequencial_produto = 1");
    exec("update vorma_pcp.item_tabela_pcp set dias_validade = null where id_item_tabela_pcp = 1001");
    abrirTela(1);
    conectarEsteira();
    ASSERT_EQ(turno(caixa(103, 1001, 20800), transacaoOk), transacaoOk);
    EXPECT_EQ(contagem("select count(*) from vorma_pcp.lote_entrada where data_validade is null"), 1);
}

// A line of process type "RE" searches no order: without an order from an earlier turn the box
// has none.
TEST_F(ProducaoCaixa, reprocessingLineWithoutAnEarlierOrderIsRefused)
{
    // Order 101 is still active for product 1001, so the refusal comes from the line's process
    // type and not from a lack of orders. The station is opened afterwards and has had no turn
    // that could leave it an order.
    exec("update vorma_pcp.linha_producao set tipo_processo = 'RE' where id_linha_producao = 1");
    abrirTela(1);
    conectarEsteira();
    EXPECT_EQ(turno(caixa(103, 1001, 20800), recusa(ErrosEstacao::ERROR_0006)),
              recusa(ErrosEstacao::ERROR_0006));
    EXPECT_EQ(contagem("select count(*) from vorma_pcp.lote_entrada"), 0);
}

// Product 1002 goes to the European Union: lots of 200 kg whose first box is a sample.
TEST_F(ProducaoCaixa, firstBoxOfTheDayOpensALotAndIsItsSample)
{
    abrirTela(1);
    conectarEsteira();
    // The sample is answered as a refusal but is not lost: the turn still opens the lot, adds the
    // box's weight to it and marks the pre-label, as the queries below show.
    EXPECT_EQ(turno(caixa(109, 1002, 25800), recusa(ErrosEstacao::ERROR_0020)),
              recusa(ErrosEstacao::ERROR_0020));
    EXPECT_EQ(turno(caixa(110, 1002, 25800), transacaoOk), transacaoOk);

    TQuery lote;
    lote.SQL().Add("select sequencia_lote, peso_produzido, peso_limite_lote, total_amostras, situacao "
                   "from vorma_pcp.lote_separacao");
    lote.Open();
    ASSERT_EQ(lote.RecordCount(), 1);
    // The produced weight is 50 kg, two boxes of 25.8 - 0.8 = 25 kg, so the sample counts towards
    // the 200 kg of the lot though it has no box record.
    compararColunas(lote, {esperaNumero("sequencia_lote", 1), esperaNumero("peso_produzido", 50),
                           esperaNumero("peso_limite_lote", 200), esperaNumero("total_amostras", 4),
                           esperaTexto("situacao", QStringLiteral("A"))});
    TQuery preEtiquetas;
    preEtiquetas.SQL().Add(
        "select amostra, amostra_automatica, sequencia_etiqueta, peso_liquido, id_tabela_pcp "
        "from vorma_pcp.pre_etiqueta where id_pre_etiqueta in (109, 110) "
        "order by id_pre_etiqueta");
    preEtiquetas.Open();
    // Sorted by id, the first row is pre-label 109, the sample, and the Next below moves on to
    // 110.
    compararColunas(preEtiquetas,
                    {esperaTexto("amostra", QStringLiteral("S")), esperaNumero("amostra_automatica", 1),
                     esperaNumero("sequencia_etiqueta", 1), esperaNumero("peso_liquido", 25),
                     esperaNumero("id_tabela_pcp", 101)});
    preEtiquetas.Next();
    compararColunas(preEtiquetas, {esperaTexto("amostra", QStringLiteral("N")),
                                   esperaNumero("sequencia_etiqueta", 2), esperaNumero("peso_liquido", 25)});
    // Only the second box has a record.
    EXPECT_EQ(contagem("select count(*) from vorma_pcp.lote_entrada"), 1);
}

// Lot control by order: the order's quantity is the limit of its lot.
TEST_F(ProducaoCaixa, orderWeightExhaustedUnderLotControlByOrder)
{
    // The first box takes 20 of the 30 kg. The second would bring the order to 40 kg, and with a
    // tolerance of 0 it is refused with ERROR_0021.
    exec("update vorma_pcp.item_tabela_pcp set id_ordem_venda = 2, quantidade_produzir = 30, tolerancia = 0 "
         "where id_item_tabela_pcp = 1001");
    abrirTela(1);
    conectarEsteira();
    EXPECT_EQ(turno(caixa(103, 1001, 20800), transacaoOk), transacaoOk);
    EXPECT_EQ(turno(caixa(104, 1001, 20800), recusa(ErrosEstacao::ERROR_0021)),
              recusa(ErrosEstacao::ERROR_0021));
    // Pre-label 104 must not have been tied to a lot by the refused turn.
    EXPECT_EQ(contagem("select count(*) from vorma_pcp.pre_etiqueta where id_pre_etiqueta = 104 and "
                       "id_lote_separacao is null"),
              1)
        << "a box refused by the order control changes nothing";
}

} // namespace
