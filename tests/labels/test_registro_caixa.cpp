/*
 * Checks the life of a box record in the database: its creation with stock entry, label links and
 * production log, then the slaughter lots and shelf slot booked to it, and the cancel that undoes
 * them. The steps share one TEtiqueta: GerarLoteEntrada writes the new id into it, and the shelf,
 * slaughter-lot and cancel steps work from that id, so creation comes first. TEstadoEtiqueta
 * carries the validation flag in and the error text out. Results are read back with SQL, mostly as
 * one joined string, so a single comparison covers values, order and missing rows.
 */
#include "labels/RegistroCaixa.h"
#include "runtime/DateText.h"
#include "tests/labels/CaixaDemo.h"
#include "tests/labels/LabelsFixture.h"

#include <QCoreApplication>
#include <QThread>
#include <functional>
#include <memory>

namespace {

const QString base = QStringLiteral("data_base");
// The message opens with this text and a carriage return; the failure's own text follows it.
const QString problemas = QStringLiteral("Problemas ao gerar Etiqueta Testeira! ") + u'\r';

class RegistroCaixaTest : public LabelsFixture
{
protected:
    // A validated box for which the job creates the record.
    static TEtiqueta Caixa(const QString& numero)
    {
        TEtiqueta e = CaixaDemo();
        e.numeroCaixa = numero;
        e.geraLoteEntrada = true;
        e.producao = 1;
        return e;
    }

    // Without this flag the job's steps leave the database alone, as the invalid-label test below
    // shows with a default state.
    static TEstadoEtiqueta Validado()
    {
        TEstadoEtiqueta estado;
        estado.validouEtq = true;
        return estado;
    }

    // Creates the box's record; its id.
    double Gerar(TEtiqueta& e)
    {
        // The state is dropped here, so tests that check the error text call GerarLoteEntrada with
        // a state of their own. The id comes back through e; a Null id converts to 0, which is why
        // callers assert that it is greater than 0.
        TEstadoEtiqueta estado = Validado();
        GerarLoteEntrada(e, base, estado);
        return e.idLoteEntradaGerado.toDouble();
    }

    static int Caixas(double id)
    {
        return valor(QStringLiteral("select count(*) from vorma_pcp.lote_entrada where id_lote_entrada = %1")
                         .arg(id))
            .toInt();
    }

    // The column text goes into the select as it stands, so it may be an expression:
    // "reprocessamento || cancelado" reads both flags at once, as in "11". A Null column reads as
    // an empty string.
    static QString Coluna(double id, const QString& coluna)
    {
        return texto(QStringLiteral("select %1 from vorma_pcp.lote_entrada where id_lote_entrada = %2")
                         .arg(coluna)
                         .arg(id));
    }

    // The print cancellations the database recorded for the box: "flag|reason".
    static QString Cancelamentos(double id)
    {
        // Rows are joined with ';', so a result without one holds at most a single cancellation.
        // With no row at all the text is empty.
        return texto(QStringLiteral("select group_concat(cancelando_impressao || '|' || motivo, ';') "
                                    "from vorma_pcp.log_cancelamento_impressao where id_lote_entrada = %1")
                         .arg(id));
    }

    static QString Movimentos(double id)
    {
        // The inner select fixes the order of the movements before they are joined; "ES" then
        // means an entry followed by an exit, which an unordered group_concat could not promise.
        return texto(QStringLiteral("select group_concat(entrada_saida, '') from (select entrada_saida from "
                                    "vorma_pcp.conta_corrente_lote where id_lote_entrada = %1 "
                                    "order by id_conta_corrente_lote)")
                         .arg(id));
    }

    // Occupied slots as "slot=box id", sorted by box and not by slot. Boxes created one after
    // another therefore appear in creation order, and an empty text means that no slot is taken.
    static QString Prateleiras()
    {
        return texto(
            QStringLiteral("select group_concat(id_item_prateleira || '=' || id_lote_entrada, ' ') from "
                           "(select * from vorma_pcp.item_prateleira where id_lote_entrada is not null "
                           "order by id_lote_entrada)"));
    }
};

TEST_F(RegistroCaixaTest, boxRecordCarriesTheJobRecord)
{
    const TDateTime hoje = DateOf(RetornaDataServidor());
    TEtiqueta e = Caixa(QStringLiteral("00000042"));
    // The fractions are times of day, 0.75 being 18:00. The record must keep the date alone: today
    // + 90.5 is expected as today + 90, and yesterday at noon as yesterday.
    e.dataProducao = hoje + 0.75;
    e.dataValidade = hoje + 90.5;
    e.dataImpressa = hoje + 0.3;
    e.dataAbate = hoje - 1 + 0.5;
    e.sexo = QStringLiteral("M");
    e.idLocalProducao = 3.0;
    e.idOrdemVenda = 2.0;
    e.qtdeVara = 2;
    e.taraTotalVara = 0.5;
    e.pesoRecipiente = 1.5;
    // An explicit zero, to check that it is stored as Null and not as 0; the coalesce at the end
    // of the test would otherwise return "0" in place of "null".
    e.idRecepcaoOrigem = 0.0;
    const double id = Gerar(e);
    ASSERT_GT(id, 0);
    EXPECT_EQ(mensagens(), std::vector<QString>{});
    EXPECT_EQ(Coluna(id, QStringLiteral("numero_caixa")), QStringLiteral("00000042"));
    EXPECT_EQ(Coluna(id, QStringLiteral("data_producao")), DateToStr(hoje));
    EXPECT_EQ(Coluna(id, QStringLiteral("data_validade")), DateToStr(hoje + 90));
    EXPECT_EQ(Coluna(id, QStringLiteral("data_impressa")), DateToStr(hoje));
    EXPECT_EQ(Coluna(id, QStringLiteral("data_abate")), DateToStr(hoje - 1));
    EXPECT_EQ(Coluna(id, QStringLiteral("data_congelamento")), QString());
    // Numbers read back as text use a decimal comma. The tare of 0.5 and the container weight of
    // 1.5 set above land in their own columns and leave tara_total at 0,8. Values not set in this
    // test come from the demo box.
    const std::pair<const char*, const char*> colunas[] = {
        {"sequencial_produto", "1"},
        {"peso", "20"},
        {"tipo_movimento", "100"},
        {"especie_movimento", "PRD"},
        {"id_parametro_lote", "1"},
        {"quantidade", "6"},
        {"tipo_embalagem", "1"},
        {"tara_total", "0,8"},
        {"reimpressao", "0"},
        {"producao", "1"},
        {"reprocessamento", "0"},
        {"tara_embalagem", "0"},
        {"tara_caixa", "0,8"},
        {"id_tabela_pcp", "104"},
        {"id_idioma", "14"},
        {"id_item_tabela_pcp", "1007"},
        {"sexo", "M"},
        {"codigo_sif", "1234"},
        {"id_local_producao", "3"},
        {"id_linha_producao", "4"},
        {"id_ordem_venda", "2"},
        {"nome_terminal", "DEMO-STATION"},
        {"utiliza_processo_producao", "0"},
        {"qtde_vara", "2"},
        {"tara_total_vara", "0,5"},
        {"peso_recipiente", "1,5"},
    };
    for (const auto& [coluna, esperado] : colunas)
        EXPECT_EQ(Coluna(id, QLatin1String(coluna)), QLatin1String(esperado)) << coluna;
    // Zero means none, so these are Null.
    EXPECT_EQ(Coluna(id, QStringLiteral("coalesce(peso_padrao_real, id_processo, id_recipiente_industrial, "
                                        "id_recepcao_origem, id_rastreio_origem, agruparprocesso, id_pallet, "
                                        "id_lote_anterior, 'null')")),
              QStringLiteral("null"));
    // The produced box entered stock.
    EXPECT_EQ(Movimentos(id), QStringLiteral("E"));
}

// The counterpart of the Null check above. Joining with || gives Null as soon as one part is Null,
// so the one comparison also proves that all seven columns were filled.
TEST_F(RegistroCaixaTest, processAndOriginValuesAreStoredWhenSet)
{
    TEtiqueta e = Caixa(QStringLiteral("00000043"));
    e.pesoPadraoReal = 19.5;
    e.idProcesso = 2;
    e.agruparProcesso = QStringLiteral("G1");
    e.utilizaProcessoProducao = true;
    e.idRecipienteIndustrial = 7;
    e.idRecepcaoOrigem = 3.0;
    e.idRastreioOrigem = 5.0;
    const double id = Gerar(e);
    EXPECT_EQ(Coluna(id, QStringLiteral(
                             "peso_padrao_real || '|' || id_processo || '|' || agruparprocesso || '|' || "
                             "utiliza_processo_producao || '|' || id_recipiente_industrial || '|' || "
                             "id_recepcao_origem || '|' || id_rastreio_origem")),
              QStringLiteral("19,5|2|G1|1|7|3|5"));
}

TEST_F(RegistroCaixaTest, productionLogAndInternalLabelsFollowTheRecord)
{
    // Three labels exist, but the caller's query selects only 1 and 2. Label 3 must stay unlinked,
    // which shows that the creation follows the query's rows and not the whole table.
    exec(QStringLiteral("insert into vorma_pcp.etiqueta_interna (id_etiqueta_interna, codigo_barras) values "
                        "(1, 'I1'), (2, 'I2'), (3, 'I3')"));
    TQuery internas;
    // The alias ID is needed: the creation looks the label up by that field name and fails with
    // "Field 'ID' not found" when the query lacks it.
    internas.SQL().Add(
        QStringLiteral("select id_etiqueta_interna ID, id_lote_entrada from vorma_pcp.etiqueta_interna "
                       "where id_etiqueta_interna in (1, 2) order by 1"));
    internas.Open();
    TEtiqueta e = Caixa(QStringLiteral("00000044"));
    // The label only borrows the query through a pointer, so the query has to outlive the
    // creation.
    e.Q_EtiquetaInterna = &internas;
    e.geraProducaoAutomatica = true;
    // The reading, piece count and net weight end up in one log string: "R", 4 pieces as two
    // digits and 12.345 kg as grams give "R%04%12345g".
    e.PreEtiquetasLeitura = QStringLiteral("R");
    e.PreEtiquetaQtdePecas = 4;
    e.PreEtiquetaID = 401;
    e.pesoLiquido = 12.345;
    const double id = Gerar(e);

    EXPECT_EQ(texto(QStringLiteral(
                  "select group_concat(id_etiqueta_interna || '=' || coalesce(id_lote_entrada, '-'), "
                  "' ') from vorma_pcp.etiqueta_interna")),
              QStringLiteral("1=%1 2=%1 3=-").arg(id));
    // Reopened: the caller's view shows the link.
    ASSERT_TRUE(internas.Active());
    EXPECT_EQ(internas.FieldByName(QStringLiteral("id_lote_entrada")).AsFloat(), id);

    // The percent signs of the logged string stay in the expected text: arg() replaces only the
    // lowest-numbered marker, here %1, while "%04" and "%12345g" count as markers 4 and 12. A
    // second arg() call on this text would damage it.
    EXPECT_EQ(texto(QStringLiteral(
                  "select id_linha_producao || '|' || id_pre_etiqueta || '|' || id_lote_entrada || '|' "
                  "|| id_tabela_pcp || '|' || string_plc || '|' || mensagem_erro || '|' || "
                  "origem_automatica from vorma_pcp.producao_automatica")),
              QStringLiteral("4|401|%1|104|R%04%12345g|Gerado Lote Entrada (Saída de Produção)|0").arg(id));
    EXPECT_EQ(texto(QStringLiteral("select data_producao from vorma_pcp.producao_automatica")),
              DateToStr(e.dataProducao));
}

// The job's steps that end in a cancel, each with its reason; the cancel deletes the new record
// and the database records why.
struct Cancelamento
{
    // How far the loop takes the box before it runs the step under test.
    enum Antes
    {
        Nada,               // the stage is the creation itself
        Registro,           // the record exists
        RegistroPrateleira, // the record exists and holds a slot
    };
    const char* nome;
    Antes antes;
    // Takes the state by reference so that the loop can read the error text the step left in it.
    std::function<void(TEtiqueta&, TEstadoEtiqueta&)> etapa;
    const char* motivo; // the reason, or the start of it when the rest is the failure's text
    // Whether the step ends the run with EAbortEtiqueta. A direct CancelarEtiqueta returns
    // normally, while a step that fails by itself cancels first and then throws.
    bool aborta;
    // Whether the user sees an error message. The shelf failure aborts without one, so this is
    // separate from aborta.
    bool mensagem;
};

TEST_F(RegistroCaixaTest, everyCancellationReasonReachesTheDatabaseAndRemovesTheBox)
{
    const std::vector<Cancelamento> casos = {
        {"prateleira", Cancelamento::Registro,
         [](TEtiqueta& e, TEstadoEtiqueta&) {
             // A second box under the same number: the slot cannot tell which box it holds.
             exec(QStringLiteral("insert into vorma_pcp.lote_entrada (id_lote_entrada, numero_caixa, "
                                 "sequencial_produto) values (9001, '%1', 1)")
                      .arg(e.numeroCaixa));
             AtualizarPrateleira(e, base);
         },
         "01-", true, false},
        {"semDados", Cancelamento::RegistroPrateleira,
         [](TEtiqueta& e, TEstadoEtiqueta&) { CancelarEtiqueta(e, base, QStringLiteral("02-Sem dados")); },
         "02-Sem dados", false, false},
        {"layout", Cancelamento::RegistroPrateleira,
         [](TEtiqueta& e, TEstadoEtiqueta&) { CancelarEtiqueta(e, base, QStringLiteral("03-Layout")); },
         "03-Layout", false, false},
        {"impressao", Cancelamento::RegistroPrateleira,
         [](TEtiqueta& e, TEstadoEtiqueta&) {
             CancelarEtiqueta(e, base, QStringLiteral("04-Falha na impressão"));
         },
         "04-Falha na impressão", false, false},
        {"loteEntrada", Cancelamento::Nada,
         [](TEtiqueta& e, TEstadoEtiqueta& estado) {
             // The caller's internal labels lack the ID column: the failure comes after the insert.
             exec(QStringLiteral("insert into vorma_pcp.etiqueta_interna (id_etiqueta_interna) values (1)"));
             // The query is open and valid but has no ID alias, so the box is already inserted
             // when the creation fails, and the cancel has a real record to remove.
             TQuery internas;
             internas.SQL().Add(QStringLiteral("select id_etiqueta_interna from vorma_pcp.etiqueta_interna"));
             internas.Open();
             e.Q_EtiquetaInterna = &internas;
             GerarLoteEntrada(e, base, estado);
         },
         "05-Problemas ao gerar Etiqueta Testeira! \rField 'ID' not found", true, true},
        {"loteAbate", Cancelamento::RegistroPrateleira,
         [](TEtiqueta& e, TEstadoEtiqueta& estado) {
             // The first lot is valid and the second has a Null lot id. The loop later expects no
             // booking left for the box, including one for the valid lot.
             e.listaLoteAbate = {TLoteAbate{1.0, 2.0}, TLoteAbate{QVariant(), 3.0}};
             AtualizarLoteAbate(e, base, estado);
         },
         "06-Problemas ao gerar Etiqueta Testeira! \r", true, true},
    };
    int numero = 0;
    for (const Cancelamento& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Messages are counted per case, so those of the previous case must go first.
        presenter->clear();
        TEtiqueta e = Caixa(QStringLiteral("C%1").arg(++numero));
        // Switched on for all cases, so that the cancel also has to release the slot when one is
        // held.
        e.atualizaPrateleira = true;
        e.tipoPrateleira = QStringLiteral("P");
        TEstadoEtiqueta estado = Validado();
        try {
            if (caso.antes != Cancelamento::Nada)
                Gerar(e);
            if (caso.antes == Cancelamento::RegistroPrateleira) {
                AtualizarPrateleira(e, base);
                // Proves that a slot was taken; otherwise the later check that it is free again
                // would pass without the cancel having done anything.
                ASSERT_NE(Prateleiras(), QString());
            }
            caso.etapa(e, estado);
            EXPECT_FALSE(caso.aborta) << "the run should have ended";
        } catch (const EAbortEtiqueta&) {
            EXPECT_TRUE(caso.aborta);
        }
        // The id stays in the label after the cancel, which makes it possible to look for what the
        // deleted box left behind.
        const double id = e.idLoteEntradaGerado.toDouble();
        ASSERT_GT(id, 0);
        EXPECT_EQ(Caixas(id), 0);
        const QString registrado = Cancelamentos(id);
        // The leading "1|" is the cancelando_impressao flag. Only the start is compared because
        // some reasons end with the text of the failure.
        EXPECT_TRUE(registrado.startsWith(QStringLiteral("1|") + QString::fromUtf8(caso.motivo)))
            << registrado.toStdString();
        EXPECT_EQ(registrado.count(u';'), 0) << "one cancellation";
        EXPECT_EQ(Prateleiras(), QString()) << "the slot is free again";
        EXPECT_EQ(Movimentos(id), QString()) << "the box left no stock entry";
        EXPECT_EQ(texto(QStringLiteral("select count(*) from vorma_pcp.lote_entrada_lote_abate where "
                                       "id_lote_entrada = %1")
                            .arg(id)),
                  QStringLiteral("0"));
        if (caso.mensagem) {
            // The first three characters of the reason are the stage code. For the creation, the
            // log must hold "1|05-" followed by exactly the message the user saw, and the state
            // must carry that same text.
            ASSERT_EQ(mensagens().size(), 1u);
            EXPECT_EQ(registrado,
                      QStringLiteral("1|") + QString::fromUtf8(caso.motivo).left(3) + mensagens()[0]);
            EXPECT_EQ(presenter->messages()[0].request.fontSize, 12);
            EXPECT_TRUE(presenter->messages()[0].request.errorSound);
            EXPECT_EQ(estado.mensagemSincronizada, mensagens()[0]);
        } else {
            EXPECT_EQ(mensagens(), std::vector<QString>{});
        }
        // Only the shelf case inserts box 9001; for the others this deletes nothing.
        exec(QStringLiteral("delete from vorma_pcp.lote_entrada where id_lote_entrada = 9001"));
    }
}

TEST_F(RegistroCaixaTest, reprocessedBoxIsReplacedAndRestoredWhenThePrintFails)
{
    TEtiqueta anterior = Caixa(QStringLiteral("00000100"));
    const double idAnterior = Gerar(anterior);
    TEtiqueta e = Caixa(QStringLiteral("00000101"));
    e.reprocessamento = 1;
    e.idLoteAnteriorRep = idAnterior;
    const double id = Gerar(e);
    // Creating the replacement marks the old box as reprocessed and cancelled, one digit for each
    // flag.
    EXPECT_EQ(Coluna(idAnterior, QStringLiteral("reprocessamento || cancelado")), QStringLiteral("11"));
    EXPECT_EQ(Coluna(id, QStringLiteral("id_lote_anterior || '|' || reprocessamento")),
              QStringLiteral("%1|1").arg(idAnterior));
    // The replaced box left stock from its warehouse (the product's material's: 10).
    EXPECT_EQ(Movimentos(idAnterior), QStringLiteral("ES"));
    // The exit carries the full weight of 20 but a quantity of 0.
    EXPECT_EQ(texto(QStringLiteral("select codigo_almoxarifado || '|' || peso || '|' || quantidade from "
                                   "vorma_pcp.conta_corrente_lote where entrada_saida = 'S'")),
              QStringLiteral("10|20|0"));

    // One cancel undoes both sides: the new box is deleted and the old one gets its flags back.
    // Its exit row is removed, not balanced by another entry, so the movements read "E" and not
    // "ESE". The reason is logged for the new box only.
    CancelarEtiqueta(e, base, QStringLiteral("04-Falha na impressão"));
    EXPECT_EQ(Caixas(id), 0);
    EXPECT_EQ(Cancelamentos(id), QStringLiteral("1|04-Falha na impressão"));
    EXPECT_EQ(Coluna(idAnterior, QStringLiteral("reprocessamento || cancelado")), QStringLiteral("00"));
    EXPECT_EQ(Movimentos(idAnterior), QStringLiteral("E"));
    EXPECT_EQ(Cancelamentos(idAnterior), QString());
}

TEST_F(RegistroCaixaTest, cancelWithoutRecordOnlyRestoresTheReplacedBox)
{
    TEtiqueta anterior = Caixa(QStringLiteral("00000100"));
    const double idAnterior = Gerar(anterior);
    TEtiqueta e = Caixa(QStringLiteral("00000101"));
    e.reprocessamento = 1;
    e.idLoteAnteriorRep = idAnterior;
    const double id = Gerar(e);
    // The id is still set, but with this flag off the cancel treats the record as not its own: the
    // box stays and nothing is logged. The replaced box is restored all the same, since that
    // depends on reprocessamento.
    e.geraLoteEntrada = false;
    CancelarEtiqueta(e, base, QStringLiteral("04-Falha na impressão"));
    EXPECT_EQ(Caixas(id), 1);
    EXPECT_EQ(Coluna(idAnterior, QStringLiteral("reprocessamento || cancelado")), QStringLiteral("00"));
    EXPECT_EQ(Movimentos(idAnterior), QStringLiteral("E"));
    EXPECT_EQ(texto(QStringLiteral("select count(*) from vorma_pcp.log_cancelamento_impressao")),
              QStringLiteral("0"));
}

// The box id drawn for the record is already taken (the sequence fell behind the table): the insert
// fails, and the cancel must neither delete the box that holds the id nor take back a stock entry of
// the box to be replaced, which was never marked.
TEST_F(RegistroCaixaTest, failedInsertCancelsNothingThatIsNotItsOwn)
{
    TEtiqueta anterior = Caixa(QStringLiteral("00000100"));
    const double idAnterior = Gerar(anterior);
    // The sequence holds the last number drawn. If the first box got 50, the value goes back to 49
    // and the next draw gives 50 again, which is the id of the existing box.
    bruto(
        QStringLiteral("update erp_sequence set value = value - 1 where name = 'vorma_pcp.sq_lote_entrada'"));
    TEtiqueta e = Caixa(QStringLiteral("00000101"));
    e.reprocessamento = 1;
    e.idLoteAnteriorRep = idAnterior;
    TEstadoEtiqueta estado = Validado();
    EXPECT_THROW(GerarLoteEntrada(e, base, estado), EAbortEtiqueta);
    ASSERT_EQ(mensagens().size(), 1u);
    EXPECT_TRUE(mensagens()[0].startsWith(problemas)) << mensagens()[0].toStdString();
    // After a failed insert the label holds no id, unlike a failure after the insert, where it
    // keeps the id of the deleted box. A drawn number left here would point to the other box.
    EXPECT_TRUE(e.idLoteEntradaGerado.isNull());
    EXPECT_EQ(Caixas(idAnterior), 1);
    EXPECT_EQ(Coluna(idAnterior, QStringLiteral("numero_caixa || '|' || reprocessamento || cancelado")),
              QStringLiteral("00000100|00"));
    EXPECT_EQ(Movimentos(idAnterior), QStringLiteral("E"));
}

TEST_F(RegistroCaixaTest, slaughterLotsAreBookedOnceEachAndTheListIsEmptied)
{
    TEtiqueta e = Caixa(QStringLiteral("00000200"));
    const double id = Gerar(e);
    // Lot 1 is already booked to this box with 3 pieces, so the step has to add to that row
    // instead of inserting a second one.
    exec(QStringLiteral(
             "insert into vorma_pcp.lote_entrada_lote_abate (id_lote_entrada_lote_abate, id_lote_entrada, "
             "id_lote_abate, quantidade_peca) values (500, %1, 1, 3)")
             .arg(id));
    const auto sequencia = [] {
        return valor(
                   QStringLiteral(
                       "select value from erp_sequence where name = 'vorma_pcp.sq_lote_entrada_lote_abate'"))
            .toInt();
    };
    const int antes = sequencia();
    e.listaLoteAbate = {TLoteAbate{1.0, 2.0}, TLoteAbate{2.0, 5.0}};
    TEstadoEtiqueta estado = Validado();
    AtualizarLoteAbate(e, base, estado);
    EXPECT_TRUE(e.listaLoteAbate.isEmpty());
    // Both lots draw a number, although only lot 2 needs a new row. Lot 1 goes from 3 to 3 + 2 = 5
    // pieces under its old id 500, and lot 2 is inserted with the second number, antes + 2.
    EXPECT_EQ(sequencia(), antes + 2);
    EXPECT_EQ(texto(QStringLiteral(
                        "select group_concat(id_lote_entrada_lote_abate || ':' || id_lote_abate || ':' || "
                        "quantidade_peca, ' ') from (select * from vorma_pcp.lote_entrada_lote_abate "
                        "where id_lote_entrada = %1 order by id_lote_abate)")
                        .arg(id)),
              QStringLiteral("500:1:5 %1:2:5").arg(antes + 2));
    EXPECT_EQ(mensagens(), std::vector<QString>{});
}

TEST_F(RegistroCaixaTest, slaughterLotsOfAnInvalidLabelAreLeftAlone)
{
    TEtiqueta e = Caixa(QStringLiteral("00000200"));
    // The id and the list are filled in by hand, so the missing validation is the only thing left
    // to stop the booking.
    e.idLoteEntradaGerado = 1.0;
    e.listaLoteAbate = {TLoteAbate{1.0, 2.0}};
    TEstadoEtiqueta estado;
    AtualizarLoteAbate(e, base, estado);
    EXPECT_EQ(texto(QStringLiteral("select count(*) from vorma_pcp.lote_entrada_lote_abate")),
              QStringLiteral("0"));
}

// Product 1 has shelves 1 and 2 (aisle 1, shelf numbers 1 and 2), five rows each: slots 101-105 and
// 201-205; the loose shelf 3 has 301-305.
TEST_F(RegistroCaixaTest, shelvesFillRowByRowThenTheNextShelfNumber)
{
    QStringList esperado;
    // Expected slot of each box in creation order. The first five fill the rows of shelf 1, and
    // the sixth moves on to the first row of shelf 2.
    const int posicoes[] = {101, 102, 103, 104, 105, 201};
    for (int i = 0; i < 6; ++i) {
        TEtiqueta e = Caixa(QStringLiteral("S%1").arg(i));
        e.tipoPrateleira = QStringLiteral("P");
        const double id = Gerar(e);
        AtualizarPrateleira(e, base);
        esperado << QStringLiteral("%1=%2").arg(posicoes[i]).arg(id);
    }
    EXPECT_EQ(Prateleiras(), esperado.join(u' '));
}

TEST_F(RegistroCaixaTest, looseShelfAndShelflessTypesAndProducts)
{
    TEtiqueta solta = Caixa(QStringLiteral("L1"));
    // Type "A" leads to the loose shelf, while "P" leads to the shelves of the product.
    solta.tipoPrateleira = QStringLiteral("A");
    const double id = Gerar(solta);
    AtualizarPrateleira(solta, base);
    EXPECT_EQ(Prateleiras(), QStringLiteral("301=%1").arg(id));

    TEtiqueta outroTipo = Caixa(QStringLiteral("X1"));
    outroTipo.tipoPrateleira = QStringLiteral("X");
    Gerar(outroTipo);
    // Finding no shelf for the type or the product is not an error: the box simply gets no slot.
    // The last check confirms it, as the loose box is still the only one placed.
    EXPECT_NO_THROW(AtualizarPrateleira(outroTipo, base));

    TEtiqueta semPrateleira = Caixa(QStringLiteral("P2"));
    semPrateleira.sequencialProduto = 2;
    semPrateleira.tipoPrateleira = QStringLiteral("P");
    Gerar(semPrateleira);
    EXPECT_NO_THROW(AtualizarPrateleira(semPrateleira, base));
    EXPECT_EQ(Prateleiras(), QStringLiteral("301=%1").arg(id));
}

// A database that does not exist fails every statement: a cancel with nothing to undo runs none.
TEST_F(RegistroCaixaTest, cancelWithNothingToUndoRunsNoStatement)
{
    // Taken straight from CaixaDemo because Caixa switches geraLoteEntrada on, and that alone
    // makes the cancel run statements.
    TEtiqueta e = CaixaDemo();
    EXPECT_NO_THROW(CancelarEtiqueta(e, QStringLiteral("SEM_BASE"), QStringLiteral("04-Falha na impressão")));
    // The other half of the proof: each of the three switches, set alone on a fresh box, makes the
    // cancel reach the database and throw. Without this, the missing exception above could also
    // mean that the base name is never used.
    for (const auto& ativar : std::vector<std::function<void(TEtiqueta&)>>{
             [](TEtiqueta& x) { x.atualizaPrateleira = true; },
             [](TEtiqueta& x) { x.geraLoteEntrada = true; }, [](TEtiqueta& x) { x.reprocessamento = 1; }}) {
        TEtiqueta comEtapa = CaixaDemo();
        ativar(comEtapa);
        EXPECT_ANY_THROW(CancelarEtiqueta(comEtapa, QStringLiteral("SEM_BASE"), QStringLiteral("04-")));
    }
}

// The job runs on a thread of its own, with its own connection: the package variables and the
// cancellation log belong to that connection, the message to the user-interface thread.
TEST_F(RegistroCaixaTest, failingCreationOnTheJobThreadReportsOnTheUiThread)
{
    exec(QStringLiteral("insert into vorma_pcp.etiqueta_interna (id_etiqueta_interna) values (1)"));
    TQuery internas;
    internas.SQL().Add(QStringLiteral("select id_etiqueta_interna from vorma_pcp.etiqueta_interna"));
    internas.Open();
    TEtiqueta e = Caixa(QStringLiteral("T1"));
    e.Q_EtiquetaInterna = &internas;
    bool abortou = false;
    // The lambda works on this test's locals by reference, so the thread must have finished before
    // they go out of scope.
    std::unique_ptr<QThread> tarefa(QThread::create([&] {
        TEstadoEtiqueta estado = Validado();
        // The exception has to be caught inside the thread, since one that escapes it would end
        // the whole program. The flag carries the outcome out and is read only after the wait has
        // succeeded.
        try {
            GerarLoteEntrada(e, base, estado);
        } catch (const EAbortEtiqueta&) {
            abortou = true;
        }
    }));
    tarefa->start();
    // Waits in steps of 10 ms and handles events in between, because the message has to be shown
    // by this thread. A plain wait() would keep it from doing so while the job is running.
    while (!tarefa->wait(10))
        QCoreApplication::processEvents();
    EXPECT_TRUE(abortou);
    const double id = e.idLoteEntradaGerado.toDouble();
    ASSERT_GT(id, 0);
    EXPECT_EQ(Caixas(id), 0);
    ASSERT_EQ(presenter->messages().size(), 1u);
    EXPECT_TRUE(presenter->messages()[0].onUiThread);
    EXPECT_EQ(Cancelamentos(id), QStringLiteral("1|05-") + mensagens()[0]);
}

} // namespace
