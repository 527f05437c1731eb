// Past production written into a demo plant: rows per table, their days, their ids, and the
// demo's own orders and pre-labels of today left as they were.
#include "erp/ErpError.h"
#include "erp/development/DemoHistory.h"
#include "harness/TempErpDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <gtest/gtest.h>

namespace {

using testsupport::TempErpDatabase;

constexpr int kDays = 3;
constexpr int kBoxesPerDay = 500;
constexpr int kRowsToday = 300;

class DemoHistoryTest : public ::testing::Test
{
protected:
    DemoHistoryTest()
    {
        erp::fillDemoHistory(database.dir(), {kDays, kBoxesPerDay, kRowsToday, 1});
        db = database.open(QStringLiteral("history"));
    }

    QVariant scalar(const QString& sql)
    {
        QSqlQuery query(db);
        if (!query.exec(sql) || !query.next())
            throw std::runtime_error((sql + QStringLiteral(": ") + query.lastError().text()).toStdString());
        return query.value(0);
    }
    qint64 count(const QString& sql) { return scalar(sql).toLongLong(); }

    TempErpDatabase database{TempErpDatabase::DemoPlant};
    QSqlDatabase db;

    // Today's past rows: one in ten of today's turns is an error; in the past one after 20 boxes.
    const int errorsToday = kRowsToday / 10;
    const int boxesToday = kRowsToday - errorsToday;
    const int boxes = kDays * kBoxesPerDay + boxesToday;
};

TEST_F(DemoHistoryTest, everyBoxHasItsPreLabelStockEntryAndOneSuccessfulLogRow)
{
    EXPECT_EQ(count("select count(*) from vorma_pcp.lote_entrada"), boxes);
    EXPECT_EQ(count("select count(*) from vorma_pcp.conta_corrente_lote where entrada_saida = 'E'"), boxes);
    EXPECT_EQ(count("select count(*) from vorma_pcp.producao_automatica"),
              kDays * (kBoxesPerDay + kBoxesPerDay / 20) + kRowsToday);
    // The demo's 48 pre-labels stay; each box has its own.
    EXPECT_EQ(count("select count(*) from vorma_pcp.pre_etiqueta"), 48 + boxes);

    // The station's own test of a produced pre-label and the grid's joins find every box.
    EXPECT_EQ(
        count("select count(*) from vorma_pcp.lote_entrada le "
              "  join vorma_pcp.producao_automatica pa on pa.id_lote_entrada = le.id_lote_entrada "
              "  join vorma_pcp.pre_etiqueta pe on pe.id_pre_etiqueta = pa.id_pre_etiqueta "
              "  join vorma_pcp.conta_corrente_lote c on c.id_lote_entrada = le.id_lote_entrada "
              " where pa.mensagem_erro = 'Gerado Lote Entrada' and pa.origem_automatica = 1 "
              "   and pe.sequencial_produto = le.sequencial_produto and c.numero_caixa = le.numero_caixa "
              "   and le.producao = 1 and pa.id_tabela_pcp = le.id_tabela_pcp"),
        boxes);
    EXPECT_EQ(count("select count(distinct numero_caixa) from vorma_pcp.lote_entrada"), boxes);
    // Error rows name a pre-label that exists, or none (an unknown bar code).
    EXPECT_EQ(
        count("select count(*) from vorma_pcp.producao_automatica pa where pa.id_lote_entrada is null "
              "   and pa.mensagem_erro like 'ERROR\\_00__: %' escape '\\' and (pa.id_pre_etiqueta is null "
              "    or exists (select 1 from vorma_pcp.pre_etiqueta pe "
              "                where pe.id_pre_etiqueta = pa.id_pre_etiqueta))"),
        kDays * (kBoxesPerDay / 20) + errorsToday);
    // Destinations that separate lots got them, closed, holding their pre-labels' weight.
    EXPECT_GT(count("select count(*) from vorma_pcp.lote_separacao"), 0);
    EXPECT_EQ(
        count("select count(*) from vorma_pcp.lote_separacao l where l.situacao <> 'F' "
              "   or abs(l.peso_produzido - (select sum(pe.peso_liquido) from vorma_pcp.pre_etiqueta pe "
              "                               where pe.id_lote_separacao = l.id_lote_separacao)) > 0.0005"),
        0);
}

TEST_F(DemoHistoryTest, pastRowsFallOnPastDaysAndTodaysOnTheLineToday)
{
    const qint64 today = count("select cast(erp_sysdate() as integer)");
    for (int d = 1; d <= kDays; ++d) {
        SCOPED_TRACE(d);
        EXPECT_EQ(count(QStringLiteral("select count(*) from vorma_pcp.lote_entrada where data_producao = %1 "
                                       "and cast(data_etiqueta as integer) = %1")
                            .arg(today - d)),
                  kBoxesPerDay);
        EXPECT_EQ(count(QStringLiteral("select count(distinct id_linha_producao) from vorma_pcp.lote_entrada "
                                       "where data_producao = %1")
                            .arg(today - d)),
                  4);
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from vorma_pcp.producao_automatica "
                                   "where cast(data_criacao as integer) = %1 and id_linha_producao = 1 "
                                   "and data_criacao <= erp_sysdate()")
                        .arg(today)),
              kRowsToday);
    EXPECT_EQ(count(QStringLiteral("select count(*) from vorma_pcp.producao_automatica "
                                   "where cast(data_criacao as integer) = %1 and id_lote_entrada is not null")
                        .arg(today)),
              boxesToday);
    // A row's production day is the day it was written; nothing before the first day.
    EXPECT_EQ(count("select count(*) from vorma_pcp.producao_automatica "
                    " where data_producao is not null and data_producao <> cast(data_criacao as integer)"),
              0);
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from vorma_pcp.producao_automatica where data_criacao < %1")
                  .arg(today - kDays)),
        0);
    EXPECT_EQ(
        count(
            QStringLiteral("select count(*) from vorma_pcp.lote_separacao where data_lote >= %1").arg(today)),
        0);
}

TEST_F(DemoHistoryTest, idsStayOutOfTheDemosAndTheBenchsRangesAndBelowTheSequences)
{
    // Pre-labels: out of the demo's, demo-line's (from 1001) and the benchmark's (from 100001).
    EXPECT_EQ(count("select count(*) from vorma_pcp.pre_etiqueta where id_pre_etiqueta > 412 "
                    "and id_pre_etiqueta < 10000001"),
              0);
    // What the station draws next lies above every id written.
    const struct
    {
        const char* sequence;
        const char* table;
        const char* key;
    } sequences[] = {
        {"vorma_pcp.sq_lote_entrada", "vorma_pcp.lote_entrada", "id_lote_entrada"},
        {"vorma_pcp.sq_numero_caixa", "vorma_pcp.lote_entrada", "cast(numero_caixa as integer)"},
        {"vorma_pcp.sq_conta_corrente_lote", "vorma_pcp.conta_corrente_lote", "id_conta_corrente_lote"},
        {"vorma_pcp.sq_producao_automatica", "vorma_pcp.producao_automatica", "id_producao_automatica"},
        {"vorma_pcp.sq_lote_separacao", "vorma_pcp.lote_separacao", "id_lote_separacao"},
        {"vorma_pcp.sq_historico_horas_tabela_pcp", "vorma_pcp.historico_horas_tabela_pcp",
         "id_historico_horas_tabela_pcp"},
    };
    for (const auto& s : sequences) {
        SCOPED_TRACE(s.sequence);
        const qint64 highest = count(QStringLiteral("select max(%1) from %2").arg(s.key, s.table));
        EXPECT_GT(count(QStringLiteral("select erp_nextval('%1')").arg(s.sequence)), highest);
    }
}

TEST_F(DemoHistoryTest, todaysDemoOrdersAndPreLabelsAreUntouched)
{
    // The active orders are still the demo's generic one and its four of today, with their items.
    EXPECT_EQ(count("select count(*) from vorma_pcp.tabela_pcp where situacao = 'A'"), 5);
    EXPECT_EQ(
        count("select count(*) from vorma_pcp.tabela_pcp where situacao = 'A' and id_tabela_pcp <= 104"), 5);
    EXPECT_EQ(count("select count(*) from vorma_pcp.item_tabela_pcp where situacao = 'A'"), 10);
    EXPECT_EQ(
        count("select quantidade_produzir from vorma_pcp.item_tabela_pcp where id_item_tabela_pcp = 1001"),
        500);
    // No box, log row or lot counts for them.
    EXPECT_EQ(count("select count(*) from vorma_pcp.lote_entrada where id_item_tabela_pcp <= 1010 "
                    "or id_tabela_pcp <= 104"),
              0);
    EXPECT_EQ(count("select count(*) from vorma_pcp.producao_automatica where id_tabela_pcp <= 104"), 0);
    // The demo's pre-labels are still waiting for their boxes.
    EXPECT_EQ(count("select count(*) from vorma_pcp.pre_etiqueta where id_pre_etiqueta <= 412 "
                    "and peso_liquido is null and id_lote_separacao is null and id_tabela_pcp is null "
                    "and amostra = 'N'"),
              48);
    EXPECT_EQ(count("select count(*) from vorma_pcp.producao_automatica where id_pre_etiqueta <= 412"), 0);
    // Today's earlier order of the line is concluded, so the station never picks it.
    EXPECT_EQ(count("select count(*) from vorma_pcp.tabela_pcp t join vorma_pcp.item_tabela_pcp i "
                    "  on i.id_tabela_pcp = t.id_tabela_pcp "
                    " where t.id_tabela_pcp > 104 and (t.situacao = 'A' or i.situacao = 'A')"),
              0);
}

} // namespace
