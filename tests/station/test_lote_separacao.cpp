/*
 * Runs LoteSeparacao::SepararLote against the demo database and checks what it leaves in the lots,
 * the pre-labels and the cycle's error field. The tests prepare lots and earlier weighings with
 * small SQL helpers, hand over one box and read the rows back. They cover opening and closing
 * lots, choosing samples, and lot control by order. Some errors come with the box recorded and
 * others with the database untouched, so the tests check both the error and the rows. Cases that
 * share a test clear the lots first, since the database state carries over from one to the next.
 */
#include "StationFixture.h"
#include "database/DatabaseHelpers.h"
#include "station/ConsultasEstacao.h"
#include "station/ConsultasEstacaoLote.h"
#include "station/ErrosEstacao.h"
#include "station/LoteSeparacao.h"
#include "station/TDadosCiclo.h"

namespace {

// Demo plant, with product 1001 of order 101 sent to the UNIAO EUROPEIA (line 1, lots of 200 kg,
// first/last/2 spread samples), and order 104 (line 4, destination CHINA, lot control by order, 200 kg of product 1).
class LoteSeparacaoTest : public StationFixture
{
protected:
    // Gives the separation's queries their SQL, all but aux, and adapts the demo data before each
    // test.
    LoteSeparacaoTest()
    {
        using namespace ConsultasEstacao;
        DefinirSql(destino, Q_DestinoOP());
        DefinirSql(lote, Q_LoteSeparacao());
        DefinirSql(qtdAmostra, Q_PreEtiquetaQtdAmostra());
        DefinirSql(preEtiqueta, Q_PreEtiqueta());
        DefinirSql(buscaOP, Q_BuscaOPAtiva());
        DefinirSql(insere, Q_InsereLoteSeparacao());
        DefinirSql(altera, Q_AlteraPreEtiqueta());
        // The item reaches its destination through the sale order; without this link no lot would
        // be kept for order 101.
        exec("update vorma_pcp.item_tabela_pcp set id_ordem_venda = 1 where id_item_tabela_pcp = 1001");
        // New lots follow the few the tests write by hand.
        QSqlQuery sequencia(host);
        // The next lot drawn gets id 101, above the ids 1 and 2 written by hand. ultimoLote relies
        // on this when it takes the highest id for the newest lot.
        EXPECT_TRUE(
            sequencia.exec("update erp_sequence set value = 100 where name = 'vorma_pcp.sq_lote_separacao'"));
        // An update that matches no row is no SQL error, so a wrong sequence name would otherwise
        // pass unnoticed.
        EXPECT_EQ(sequencia.numRowsAffected(), 1);
    }

    // A box of product 1001 as the thread hands it over.
    TDadosCiclo caixa(int idPreEtiqueta, double peso, int linha = 1) const
    {
        // Fills the fields that earlier steps of a turn would have set. Pre-label 101 becomes box
        // number 0000000101, and the pieces stay text, as in a reading.
        TDadosCiclo ciclo;
        ciclo.FSequencialProduto = QStringLiteral("1");
        ciclo.FNumeroCaixa = QStringLiteral("%1").arg(idPreEtiqueta, 10, 10, QLatin1Char('0'));
        ciclo.FPecas = QStringLiteral("06");
        ciclo.Peso_Gravar = peso;
        ciclo.p_tara = 0.8;
        ciclo.data_producao = hoje;
        ciclo.vLinhaProducao = linha;
        ciclo.codigoEmpresaPreEtiqueta = 1;
        return ciclo;
    }

    // The outcome comes back in the cycle: vERRO stays empty for an ordinary box and holds the
    // error text otherwise.
    void separar(TDadosCiclo& ciclo, double ordem = 101)
    {
        LoteSeparacao::SepararLote(ciclo, consultas, ordem);
    }

    // Writes an open lot. The produced weight and the sample total are taken as given and not
    // derived from any pre-label, so a test that needs them to agree must call pesado with
    // matching weights.
    static void criarLote(int id, int sequencia, double limite, double produzido, int totalAmostras,
                          TDateTime dataLote, int produto = 1)
    {
        TQuery query;
        query.SQL().Add(
            "insert into vorma_pcp.lote_separacao (id_lote_separacao, codigo_empresa, data_lote, "
            "sequencial_produto, sequencia_lote, peso_limite_lote, peso_produzido, total_amostras, "
            "situacao) values (:id, 1, :data, :produto, :seq, :limite, :produzido, :amostras, 'A')");
        query.ParamByName("id").AsInteger(id);
        query.ParamByName("data").AsDate(dataLote);
        query.ParamByName("produto").AsInteger(produto);
        query.ParamByName("seq").AsInteger(sequencia);
        query.ParamByName("limite").AsFloat(limite);
        query.ParamByName("produzido").AsFloat(produzido);
        query.ParamByName("amostras").AsInteger(totalAmostras);
        query.ExecSQL();
    }

    // A pre-label weighed earlier into a lot; amostra marks an automatic sample.
    static void pesado(int idPreEtiqueta, int idLote, double peso, int sequencia, TDateTime quando,
                       int ordem = 101, bool amostra = false)
    {
        // Updates an existing pre-label and leaves the lot's produced weight alone. The time
        // matters for the idle check, the order for the weight counted per order, and the two
        // sample columns are set together, so that the box counts as a sample already taken.
        TQuery query;
        query.SQL().Add("update vorma_pcp.pre_etiqueta set id_lote_separacao = :lote, peso_liquido = :peso, "
                        "sequencia_etiqueta = :seq, data_criacao = :quando, id_tabela_pcp = :ordem, "
                        "amostra = :amostra, amostra_automatica = :automatica where id_pre_etiqueta = :id");
        query.ParamByName("lote").AsInteger(idLote);
        query.ParamByName("peso").AsFloat(peso);
        query.ParamByName("seq").AsInteger(sequencia);
        query.ParamByName("quando").AsDateTime(quando);
        query.ParamByName("ordem").AsInteger(ordem);
        query.ParamByName("amostra").AsString(amostra ? "S" : "N");
        query.ParamByName("automatica").AsInteger(amostra ? 1 : 0);
        query.ParamByName("id").AsInteger(idPreEtiqueta);
        query.ExecSQL();
    }

    // Takes the assignments as SQL text. They stay in force for the later cases of the same test
    // unless set again.
    static void destinoUE(const QString& atribuicoes)
    {
        exec("update vorma_pec.destino_abate set " + atribuicoes + " where id_destino_abate = 2");
    }

    // The first row of a query, column by name.
    static QVariant valor(const QString& sql, const QString& coluna)
    {
        TQuery query;
        query.SQL().Add(sql);
        query.Open();
        // ASSERT_FALSE cannot be used in a function that returns a value, so an empty result is
        // reported and the function goes on.
        EXPECT_FALSE(query.IsEmpty()) << sql.toStdString();
        return query.FieldByName(coluna).Value();
    }

    static QVariant preEtiquetaCampo(int id, const QString& coluna)
    {
        return valor(
            QStringLiteral("select * from vorma_pcp.pre_etiqueta where id_pre_etiqueta = %1").arg(id),
            coluna);
    }

    static QVariant loteCampo(int id, const QString& coluna)
    {
        return valor(
            QStringLiteral("select * from vorma_pcp.lote_separacao where id_lote_separacao = %1").arg(id),
            coluna);
    }

    static int ultimoLote()
    {
        // Gives 0 when there is no lot, so a test can also check that none was created.
        return valor("select nvl(max(id_lote_separacao), 0) id from vorma_pcp.lote_separacao", "id").toInt();
    }

    // Every lot and every pre-label's lot columns, as text.
    static QString estadoBanco()
    {
        // Taken before and after a call, two equal texts show that no column of either table
        // changed. The fixed row order makes them comparable, and the separators keep neighbouring
        // values such as 1, 23 and 12, 3 apart.
        QString texto;
        for (const char* sql : {"select * from vorma_pcp.lote_separacao order by id_lote_separacao",
                                "select * from vorma_pcp.pre_etiqueta order by id_pre_etiqueta"}) {
            TQuery query;
            query.SQL().Add(sql);
            query.Open();
            for (query.First(); !query.Eof(); query.Next()) {
                for (int i = 0; i < query.FieldCount(); ++i)
                    texto += query.Fields(i).AsString() + u'|';
                texto += u'\n';
            }
        }
        return texto;
    }

    // Read once from the database server, so that times written by the separation can be compared
    // with it. hoje is derived from it and has to be declared after it.
    const TDateTime agora = RetornaDataServidor();
    const TDateTime hoje = DateOf(agora);

    TQuery aux, destino, lote, qtdAmostra, preEtiqueta, buscaOP, insere, altera;
    // The queries are matched by position and all have the same type, so two swapped ones would
    // compile unnoticed.
    TConsultasLote consultas{aux, destino, lote, qtdAmostra, preEtiqueta, buscaOP, insere, altera};
};

// Lot numbers run through the day across products: with lots 1 and 2 open for product 1002, the
// first lot of product 1001 is number 3.
TEST_F(LoteSeparacaoTest, firstBoxOfTheDayOpensTheNextLotOfTheDay)
{
    struct Caso
    {
        bool loteDeOutroProduto; // product 1002 already has lots 1 and 2 today
        bool amostraPrimeira;
        int sequenciaLote;
    };
    for (const Caso& caso : {Caso{false, true, 1}, Caso{true, true, 3}, Caso{true, false, 3}}) {
        SCOPED_TRACE(caso.sequenciaLote);
        // The pre-labels are released before the lots are deleted, so that none keeps pointing to
        // a lot of the previous case.
        exec("update vorma_pcp.pre_etiqueta set id_lote_separacao = null");
        exec("delete from vorma_pcp.lote_separacao");
        if (caso.loteDeOutroProduto) {
            criarLote(1, 1, 200, 150, 4, hoje, 2);
            criarLote(2, 2, 200, 30, 4, hoje, 2);
        }
        destinoUE(QStringLiteral("coleta_primeira_caixa_lote = %1").arg(caso.amostraPrimeira ? 1 : 0));

        TDadosCiclo ciclo = caixa(101, 21.5);
        separar(ciclo);

        const int id = ultimoLote();
        EXPECT_EQ(loteCampo(id, "sequencia_lote").toInt(), caso.sequenciaLote);
        EXPECT_DOUBLE_EQ(loteCampo(id, "peso_produzido").toDouble(), 21.5);
        EXPECT_DOUBLE_EQ(loteCampo(id, "peso_limite_lote").toDouble(), 200);
        // Four samples are the first box, the last box and two spread ones; without the first box
        // three remain.
        EXPECT_EQ(loteCampo(id, "total_amostras").toInt(), caso.amostraPrimeira ? 4 : 3);
        EXPECT_EQ(loteCampo(id, "situacao").toString(), "A");
        EXPECT_EQ(loteCampo(id, "codigo_empresa").toInt(), 1);
        EXPECT_EQ(loteCampo(id, "sequencial_produto").toInt(), 1);
        EXPECT_EQ(DateFromQDate(loteCampo(id, "data_lote").toDate()), hoje);

        // The pre-label is recorded whether or not the box is the sample.
        EXPECT_EQ(preEtiquetaCampo(101, "id_lote_separacao").toInt(), id);
        EXPECT_DOUBLE_EQ(preEtiquetaCampo(101, "peso_liquido").toDouble(), 21.5);
        EXPECT_DOUBLE_EQ(preEtiquetaCampo(101, "tara").toDouble(), 0.8);
        EXPECT_EQ(preEtiquetaCampo(101, "pecas").toInt(), 6);
        EXPECT_EQ(preEtiquetaCampo(101, "sequencia_etiqueta").toInt(), 1);
        EXPECT_EQ(preEtiquetaCampo(101, "id_tabela_pcp").toInt(), 101);
        EXPECT_EQ(preEtiquetaCampo(101, "ultima_etiqueta_lote").toInt(), 0);
        // agora was read before the box was separated, so a creation time at or after it was
        // written by this call.
        EXPECT_GE(DateTimeFromQDateTime(preEtiquetaCampo(101, "data_criacao").toDateTime()), agora);
        if (caso.amostraPrimeira) {
            // The error tells that the box is a sample. It does not undo the recording checked
            // above.
            EXPECT_EQ(ciclo.vERRO, ErrosEstacao::ERROR_0020);
            EXPECT_EQ(preEtiquetaCampo(101, "amostra").toString(), "S");
            EXPECT_EQ(preEtiquetaCampo(101, "amostra_automatica").toInt(), 1);
            EXPECT_EQ(preEtiquetaCampo(101, "user_separacao_amostra").toString(), RetornaUsuarioBanco());
            EXPECT_GE(DateTimeFromQDateTime(preEtiquetaCampo(101, "data_separacao_amostra").toDateTime()),
                      agora);
        } else {
            // Spread threshold round(200 / 2) = 100 is far off: an ordinary box.
            EXPECT_EQ(ciclo.vERRO, QString());
            EXPECT_EQ(preEtiquetaCampo(101, "amostra").toString(), "N");
            EXPECT_EQ(preEtiquetaCampo(101, "amostra_automatica").toInt(), 0);
            EXPECT_TRUE(preEtiquetaCampo(101, "user_separacao_amostra").isNull());
            EXPECT_TRUE(preEtiquetaCampo(101, "data_separacao_amostra").isNull());
        }
    }
}

// A full lot is left for a new one only if its samples are complete; otherwise the box still goes
// into the old lot, even above the limit.
TEST_F(LoteSeparacaoTest, fullLotClosesOnlyWhenItsSamplesAreTaken)
{
    struct Caso
    {
        const char* nome;
        int totalAmostras; // the lot has one sample taken
        double peso;
        bool novoLote;
        int ultimaEtiqueta;
    };
    // The lot holds 95 kg of 100. A box of 6 kg would bring it to 101 and one of 4 kg to 99, and
    // one sample has been taken in each case.
    const Caso casos[] = {
        {"samples complete, over the limit", 1, 6, true, 0},
        {"a sample missing, over the limit", 2, 6, false, 0},
        {"samples complete, within the limit", 1, 4, false, 1},
    };
    // A lot needs one sample: a new lot's first box is not its last label.
    destinoUE("qtde_maxima_kg_lote = 100, utiliza_coleta_lote = 0, coleta_ultima_caixa_lote = 0, "
              "qtde_caixa_coleta_lote = 0");
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        exec("update vorma_pcp.pre_etiqueta set id_lote_separacao = null");
        exec("delete from vorma_pcp.lote_separacao");
        criarLote(1, 1, 100, 95, caso.totalAmostras, hoje);
        // Five boxes of 19 kg make up the 95 kg and set the average box weight; the first is the
        // sample already taken.
        for (int i = 0; i < 5; ++i)
            pesado(101 + i, 1, 19, i + 1, agora, 101, i == 0);

        TDadosCiclo ciclo = caixa(106, caso.peso);
        separar(ciclo);

        EXPECT_EQ(ciclo.vERRO, QString());
        // In both cases that stay in lot 1 the lot ends closed, but the label is marked as the
        // last one only where the samples are complete.
        EXPECT_EQ(preEtiquetaCampo(106, "ultima_etiqueta_lote").toInt(), caso.ultimaEtiqueta);
        if (caso.novoLote) {
            const int id = ultimoLote();
            ASSERT_NE(id, 1);
            EXPECT_EQ(loteCampo(1, "situacao").toString(), "F");
            // The box that did not fit is not added to the old lot; its weight and label number 1
            // belong to the new one.
            EXPECT_DOUBLE_EQ(loteCampo(1, "peso_produzido").toDouble(), 95);
            EXPECT_EQ(loteCampo(id, "sequencia_lote").toInt(), 2);
            EXPECT_DOUBLE_EQ(loteCampo(id, "peso_produzido").toDouble(), caso.peso);
            EXPECT_EQ(preEtiquetaCampo(106, "id_lote_separacao").toInt(), id);
            EXPECT_EQ(preEtiquetaCampo(106, "sequencia_etiqueta").toInt(), 1);
        } else {
            EXPECT_EQ(ultimoLote(), 1);
            EXPECT_DOUBLE_EQ(loteCampo(1, "peso_produzido").toDouble(), 95 + caso.peso);
            // Closed once another average box (19 kg) would not fit.
            EXPECT_EQ(loteCampo(1, "situacao").toString(), "F");
            EXPECT_EQ(preEtiquetaCampo(106, "id_lote_separacao").toInt(), 1);
            EXPECT_EQ(preEtiquetaCampo(106, "sequencia_etiqueta").toInt(), 6);
        }
    }
}

// The pause since the lot's latest box decides: longer than tempo_parada_lote, and the lot is
// closed although it has room left.
TEST_F(LoteSeparacaoTest, idleLotIsClosedAndANewOneOpened)
{
    // The latest box was weighed 0.02 day (about 29 minutes) ago.
    const TDateTime ultimaCaixa = agora - 0.02;
    // Shortly after midnight the latest box belongs to the day before. Using its day for the lot
    // and the new box keeps both on one date, so the pause alone decides.
    const TDateTime dia = DateOf(ultimaCaixa);
    // 0.01 day is about 14 minutes and 0.05 day 72 minutes, so the pause of 29 minutes exceeds the
    // first limit and not the second.
    for (const double tempoParada : {0.01, 0.05}) {
        SCOPED_TRACE(tempoParada);
        const bool parado = tempoParada < 0.02;
        exec("update vorma_pcp.pre_etiqueta set id_lote_separacao = null");
        exec("delete from vorma_pcp.lote_separacao");
        // Sampling is switched off so that no sample error mixes with the result.
        destinoUE(QStringLiteral("utiliza_coleta_lote = 0, tempo_parada_lote = %1").arg(tempoParada));
        criarLote(1, 1, 200, 20, 4, dia);
        pesado(101, 1, 20, 1, ultimaCaixa);

        TDadosCiclo ciclo = caixa(102, 20);
        ciclo.data_producao = dia;
        separar(ciclo);

        EXPECT_EQ(ciclo.vERRO, QString());
        EXPECT_EQ(loteCampo(1, "situacao").toString(), parado ? "F" : "A");
        // The closed lot keeps its 20 kg; the lot still open takes the new box and reaches 40.
        EXPECT_DOUBLE_EQ(loteCampo(1, "peso_produzido").toDouble(), parado ? 20 : 40);
        EXPECT_EQ(preEtiquetaCampo(102, "id_lote_separacao").toInt(), parado ? ultimoLote() : 1);
        EXPECT_EQ(preEtiquetaCampo(102, "sequencia_etiqueta").toInt(), parado ? 1 : 2);
        EXPECT_EQ(ultimoLote() != 1, parado);
    }
}

TEST_F(LoteSeparacaoTest, boxNeitherFirstNorLastWithoutSpreadSamplingIsRefusedButRecorded)
{
    destinoUE("coleta_aleatoria_caixa_lote = 0");
    criarLote(1, 1, 200, 20, 4, hoje);
    // An earlier sample makes the new box the second one, and 40 kg of 200 is far from the last.
    pesado(101, 1, 20, 1, agora, 101, true);

    TDadosCiclo ciclo = caixa(102, 20);
    separar(ciclo);

    // Unlike the errors of the order checks, this one comes with the weight added to the lot and
    // the pre-label written.
    EXPECT_EQ(ciclo.vERRO, ErrosEstacao::ERROR_0018);
    EXPECT_DOUBLE_EQ(loteCampo(1, "peso_produzido").toDouble(), 40);
    EXPECT_EQ(preEtiquetaCampo(102, "id_lote_separacao").toInt(), 1);
    EXPECT_EQ(preEtiquetaCampo(102, "sequencia_etiqueta").toInt(), 2);
    EXPECT_DOUBLE_EQ(preEtiquetaCampo(102, "peso_liquido").toDouble(), 20);
    EXPECT_EQ(preEtiquetaCampo(102, "amostra").toString(), "N");
    EXPECT_EQ(preEtiquetaCampo(102, "amostra_automatica").toInt(), 0);
}

// A second weighing replaces the weight and the label number but keeps who separated the sample
// and when.
TEST_F(LoteSeparacaoTest, preLabelWeighedAgainKeepsItsSampleMarks)
{
    destinoUE("utiliza_coleta_lote = 0");
    criarLote(1, 1, 200, 40, 4, hoje);
    pesado(101, 1, 20, 1, agora);
    pesado(102, 1, 20, 2, agora, 101, true);
    TQuery marca;
    marca.SQL().Add("update vorma_pcp.pre_etiqueta set user_separacao_amostra = 'OPERADOR', "
                    "data_separacao_amostra = :quando where id_pre_etiqueta = 102");
    // Six hours earlier, so a newly written time would clearly differ.
    marca.ParamByName("quando").AsDateTime(agora - 0.25);
    marca.ExecSQL();

    TDadosCiclo ciclo = caixa(102, 21);
    separar(ciclo);

    EXPECT_EQ(ciclo.vERRO, QString());
    // amostra is written anew for this weighing, while the automatic mark, the user and the time
    // keep their earlier values.
    EXPECT_EQ(preEtiquetaCampo(102, "amostra").toString(), "N");
    EXPECT_EQ(preEtiquetaCampo(102, "amostra_automatica").toInt(), 1);
    EXPECT_EQ(preEtiquetaCampo(102, "user_separacao_amostra").toString(), "OPERADOR");
    // The tolerance of a millionth of a day is about 0.09 second and absorbs rounding in the
    // conversion of the time.
    EXPECT_NEAR(DateTimeFromQDateTime(preEtiquetaCampo(102, "data_separacao_amostra").toDateTime()),
                agora - 0.25, 1e-6);
    EXPECT_DOUBLE_EQ(preEtiquetaCampo(102, "peso_liquido").toDouble(), 21);
    // The label number goes on from the highest in the lot, 2, although that was this very
    // pre-label.
    EXPECT_EQ(preEtiquetaCampo(102, "sequencia_etiqueta").toInt(), 3);
}

// A box becomes a spread sample when the lot's rounded weight has reached the threshold of the
// next sample due. Halves go to the even neighbour, both in the step and in the weight.
TEST_F(LoteSeparacaoTest, spreadSampleThresholdRoundsHalvesToEven)
{
    // First box and two spread samples: n = 2, step = round(limit / 2), threshold = k x step.
    struct Caso
    {
        double limite;
        double pesoLote; // the lot's weight before the box
        // Serves as k in the threshold, because the first box accounts for one of them: with two
        // taken at a limit of 105 the threshold is 2 x 52 = 104.
        int amostrasTomadas;
        bool amostra;
    };
    // In the last case round(103.4) = 103 stays below 104, so the box is an ordinary one.
    const Caso casos[] = {
        {105, 52, 1, true},    // step round(52.5) = 52, not 53
        {105, 51.5, 1, true},  // round(51.5) = 52
        {105, 51.4, 1, false}, // 51 < 52
        {106, 52.5, 1, false}, // step 53; round(52.5) = 52, not 53
        {106, 53.5, 1, true},  // round(53.5) = 54
        {105, 104, 2, true},   // second spread sample at 2 x 52
        {105, 103.4, 2, false},
    };
    // Leaves three samples in a lot, the total given to criarLote below.
    destinoUE("coleta_ultima_caixa_lote = 0");
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::to_string(caso.limite) + " " + std::to_string(caso.pesoLote));
        // The sample marks are cleared too, since samples left from an earlier case would shift
        // the threshold.
        exec("update vorma_pcp.pre_etiqueta set id_lote_separacao = null, amostra = 'N', amostra_automatica "
             "= 0");
        exec("delete from vorma_pcp.lote_separacao");
        criarLote(1, 1, caso.limite, caso.pesoLote, 3, hoje);
        // The lot's weight is shared equally among the samples, so the labels add up to it: 104 kg
        // over two gives 52 each.
        for (int i = 0; i < caso.amostrasTomadas; ++i)
            pesado(101 + i, 1, caso.pesoLote / caso.amostrasTomadas, i + 1, agora, 101, true);

        // The box itself must not count towards the threshold: 51.4 + 10 would pass 52, yet that
        // case expects no sample.
        TDadosCiclo ciclo = caixa(105, 10);
        separar(ciclo);

        EXPECT_EQ(ciclo.vERRO, caso.amostra ? ErrosEstacao::ERROR_0020 : QString());
        EXPECT_EQ(preEtiquetaCampo(105, "amostra").toString(), caso.amostra ? "S" : "N");
        EXPECT_EQ(preEtiquetaCampo(105, "id_lote_separacao").toInt(), 1);
        EXPECT_EQ(preEtiquetaCampo(105, "sequencia_etiqueta").toInt(), caso.amostrasTomadas + 1);
        EXPECT_DOUBLE_EQ(loteCampo(1, "peso_produzido").toDouble(), caso.pesoLote + 10);
    }
}

class ControleLotePorOrdem : public LoteSeparacaoTest
{
protected:
    ControleLotePorOrdem()
    {
        // Order 105 of line 4, earlier than 104, with its own 200 kg of product 1 for CHINA.
        exec("insert into vorma_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, descricao, id_linha_producao, "
             "situacao, operacao, data_programacao, prioridade) values (105, 1, 'DESOSSA SERIAL - CHINA 2', "
             "4, 'A', "
             "'P', trunc(sysdate), 0)");
        exec("insert into vorma_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, "
             "situacao, tipo_unidade_medida, quantidade_produzir, id_ordem_venda) values (1011, 105, 1, 'A', "
             "'P', "
             "200, 2)");
    }
};

// The check adds up the order's weight over all its lots. In both cases 195 kg are weighed and a
// box of 6 kg would make 201 of 200; in the second the latest lot alone, with 15 kg, would not
// show it.
TEST_F(ControleLotePorOrdem, orderQuantityWouldBeExceeded)
{
    struct Caso
    {
        const char* nome;
        double pesoLoteAnterior; // of order 104, in the day's first lot
        double pesoLoteAtual;    // of order 104, in the latest lot
    };
    const Caso casos[] = {
        {"the latest lot holds the order's weight", 0, 195},
        {"the order's weight spread over two lots", 180, 15},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        exec("update vorma_pcp.pre_etiqueta set id_lote_separacao = null");
        exec("delete from vorma_pcp.lote_separacao");
        criarLote(1, 1, 200, caso.pesoLoteAnterior, 0, hoje);
        criarLote(2, 2, 200, caso.pesoLoteAtual, 0, hoje);
        // In the first case lot 1 stays empty, so it gets no pre-label.
        if (caso.pesoLoteAnterior > 0)
            pesado(401, 1, caso.pesoLoteAnterior, 1, agora, 104);
        pesado(402, 2, caso.pesoLoteAtual, 1, agora, 104);
        // Taken after the preparation, so that a difference can come only from the separation.
        const QString antes = estadoBanco();

        TDadosCiclo ciclo = caixa(403, 6, 4);
        separar(ciclo, 104);

        EXPECT_EQ(ciclo.vERRO, ErrosEstacao::ERROR_0021);
        // The box is refused before anything is written: neither a lot nor its pre-label changes.
        EXPECT_EQ(estadoBanco(), antes);
    }
}

// An earlier order that has been started but not completed blocks the box of order 104, and the
// error names that order and the weight still missing.
TEST_F(ControleLotePorOrdem, unfinishedEarlierOrderMustBeFinishedFirst)
{
    struct Caso
    {
        bool outraOrdem; // order 106, also earlier, with 10 kg left
        QString erro;
    };
    // Order 105 has 3 x 62.5 = 187.5 kg of 200, which leaves 12,50; order 106 has 40 kg of 50,
    // which leaves 10,00.
    const Caso casos[] = {
        {false, QStringLiteral("ERROR_0022: Operação não permitida! A O.P ( 105 ), falta pesar 12,50 Kg, "
                               "é necessário concluir a mesma!")},
        // Every order is visited: the last one names the error.
        {true, QStringLiteral("ERROR_0022: Operação não permitida! A O.P ( 106 ), falta pesar 10,00 Kg, "
                              "é necessário concluir a mesma!")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.erro.toStdString());
        exec("update vorma_pcp.pre_etiqueta set id_lote_separacao = null");
        exec("delete from vorma_pcp.lote_separacao");
        // The lot's weight matches the three boxes of order 105 written next.
        criarLote(1, 1, 200, 187.5, 0, hoje);
        for (int i = 0; i < 3; ++i)
            pesado(405 + i, 1, 62.5, i + 1, agora, 105);
        // Added in the last case only, because the new order stays in the database for the rest of
        // the test.
        if (caso.outraOrdem) {
            exec("insert into vorma_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, descricao, "
                 "id_linha_producao, "
                 "situacao, operacao, data_programacao, prioridade) values (106, 1, 'DESOSSA SERIAL - CHINA "
                 "3', 4, "
                 "'A', 'P', trunc(sysdate), 0)");
            exec("insert into vorma_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, "
                 "sequencial_produto, "
                 "situacao, tipo_unidade_medida, quantidade_produzir, id_ordem_venda) values (1012, 106, 1, "
                 "'A', "
                 "'P', 50, 2)");
            criarLote(2, 2, 50, 40, 0, hoje);
            pesado(408, 2, 40, 1, agora, 106);
        }
        const QString antes = estadoBanco();

        // Order 104 has no box yet, so its own quantity cannot be the reason for the refusal.
        TDadosCiclo ciclo = caixa(401, 20, 4);
        separar(ciclo, 104);

        EXPECT_EQ(ciclo.vERRO, caso.erro);
        EXPECT_EQ(estadoBanco(), antes);
    }
}

// With lot control by order the limit written to the lot is the order's 200 kg, and the label is
// marked as last when no further average box is expected.
TEST_F(ControleLotePorOrdem, lotLimitIsTheOrderQuantityAndItsLastBoxIsMarked)
{
    struct Caso
    {
        const char* nome;
        int caixasAntes; // of 60 kg, in the current lot of order 104
        int ultimaEtiqueta;
    };
    // Without samples a box is the last label only when the lot reaches the order's quantity.
    const Caso casos[] = {
        {"first box of the order", 0, 0},
        {"lot of 180 kg plus an average box reaches 200 kg", 3, 1},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        exec("update vorma_pcp.pre_etiqueta set id_lote_separacao = null");
        exec("delete from vorma_pcp.lote_separacao");
        if (caso.caixasAntes > 0) {
            criarLote(1, 1, 200, 60.0 * caso.caixasAntes, 0, hoje);
            for (int i = 0; i < caso.caixasAntes; ++i)
                pesado(401 + i, 1, 60, i + 1, agora, 104);
        }

        TDadosCiclo ciclo = caixa(404, 15, 4);
        separar(ciclo, 104);

        EXPECT_EQ(ciclo.vERRO, QString());
        const int id = preEtiquetaCampo(404, "id_lote_separacao").toInt();
        // The open lot is continued if there is one; otherwise the pre-label must point to the
        // newly created lot.
        EXPECT_EQ(id, caso.caixasAntes > 0 ? 1 : ultimoLote());
        EXPECT_DOUBLE_EQ(loteCampo(id, "peso_limite_lote").toDouble(), 200);
        EXPECT_EQ(preEtiquetaCampo(404, "ultima_etiqueta_lote").toInt(), caso.ultimaEtiqueta);
    }
}

// Lots are kept only if the destination uses them and the item has a sale order that leads to one.
// Otherwise the call ends without an error and without writing.
TEST_F(LoteSeparacaoTest, destinationWithoutLotsChangesNothing)
{
    struct Caso
    {
        const char* nome;
        QString separacao;
        // Goes into the SQL unquoted, so the text null sets the column to null.
        QString ordemVenda;
    };
    const Caso casos[] = {
        {"lot separation off", "0", "1"},
        {"item without a sale order", "1", "null"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Set in both cases, so that the second has separation switched on again and fails on the
        // sale order alone.
        destinoUE("utiliza_separacao_lote = " + caso.separacao);
        exec("update vorma_pcp.item_tabela_pcp set id_ordem_venda = " + caso.ordemVenda +
             " where id_item_tabela_pcp = 1001");
        const QString antes = estadoBanco();

        TDadosCiclo ciclo = caixa(101, 20);
        separar(ciclo);

        EXPECT_EQ(ciclo.vERRO, QString());
        EXPECT_EQ(estadoBanco(), antes);
        // The equal states would also match if lots had existed before; this shows that there are
        // none at all.
        EXPECT_EQ(ultimoLote(), 0);
    }
}

} // namespace
