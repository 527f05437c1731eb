// The quantity an order item has produced, read at each box: from the totals the boxes' writes
// keep, at a cost that does not grow with the item's boxes, on a fresh development database and
// on one made before the totals and their index, with the result the sum over the boxes gives,
// also after boxes are moved and removed.
#include "PlanosSqlite.h"
#include "erp/SqlTranslator.h"
#include "harness/TempErpDatabase.h"
#include "station/ConsultasEstacaoCaixa.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <optional>

namespace {

const char* const indice = "lote_entrada_item_producao";
const char* const totais = "lote_entrada_total_item";

// The schema file of vorma_pcp opened straight in SQLite, as a tool that knows no upgrades would.
class ArquivoPcp
{
public:
    explicit ArquivoPcp(const QString& dir)
    {
        const QByteArray arquivo = QDir(dir).filePath(QStringLiteral("vorma_pcp.sqlite")).toUtf8();
        if (sqlite3_open_v2(arquivo.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            ADD_FAILURE() << sqlite3_errmsg(db);
    }
    ~ArquivoPcp() { sqlite3_close(db); }
    ArquivoPcp(const ArquivoPcp&) = delete;
    ArquivoPcp& operator=(const ArquivoPcp&) = delete;

    void exec(const QString& sql)
    {
        char* erro = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &erro) != SQLITE_OK)
            ADD_FAILURE() << sql.toStdString() << ": " << (erro ? erro : "");
        sqlite3_free(erro);
    }

    bool tem(const char* objeto)
    {
        sqlite3_stmt* consulta = nullptr;
        sqlite3_prepare_v2(db, "select 1 from sqlite_master where name = ?1", -1, &consulta, nullptr);
        sqlite3_bind_text(consulta, 1, objeto, -1, SQLITE_STATIC);
        const bool achado = sqlite3_step(consulta) == SQLITE_ROW;
        sqlite3_finalize(consulta);
        return achado;
    }

private:
    sqlite3* db = nullptr;
};

// Boxes of the demo plant's items 1001 (product 1001) and 1002 (product 1002), inserted in the
// order of their ids, as the station makes them. The weights of item 1001 add up to 0.6 in that
// order and to 0.6000000000000001 from the lightest on.
const char* const caixas =
    "insert into lote_entrada (id_lote_entrada, sequencial_produto, id_item_tabela_pcp, producao, peso)"
    " values (7001, 1, 1001, 1, 0.3), (7002, 1, 1001, 1, 0.2), (7003, 1, 1001, 1, 0.1),"
    " (7004, 1, 1001, 1, null), (7005, 1, 1001, 0, 7), (7006, 1, 1001, null, 9),"
    " (7007, 2, 1002, 1, 25.5);"
    // Item 1003 has no boxes and no planned quantity.
    "update item_tabela_pcp set quantidade_produzir = null where id_item_tabela_pcp = 1003;";

struct Resultado
{
    double produzir;
    double produzida;
};

struct Caso
{
    bool porUnidade;
    int item;
    const char* produto;
    std::optional<Resultado> esperado; // none: no row
};

const Caso casos[] = {
    {false, 1001, "1001", Resultado{500, 0.6}},  // produced boxes only, weights without Null
    {true, 1001, "1001", Resultado{500, 4}},     // produced boxes, with a weight or not
    {false, 1002, "1002", Resultado{300, 25.5}}, // another item's boxes
    {true, 1002, "1002", Resultado{300, 1}},
    {false, 1003, "1003", Resultado{0, 0}}, // no boxes, no planned quantity: zeros
    {true, 1003, "1003", Resultado{0, 0}},
    {false, 1001, "1002", std::nullopt}, // the item is of another product
};

QString comando(bool porUnidade)
{
    return erp::translateStatement(ConsultasEstacao::QuantidadeProduzidaItem(porUnidade).join(u'\n'));
}

class QuantidadeProduzidaItem : public ::testing::TestWithParam<bool>
{
};

// What the statement gives, and what the sum over the boxes gives, for one case.
void conferir(QSqlDatabase& db, const Caso& caso, const std::optional<Resultado>& esperado)
{
    SCOPED_TRACE(QStringLiteral("item %1, product %2, %3")
                     .arg(caso.item)
                     .arg(QLatin1String(caso.produto), QLatin1String(caso.porUnidade ? "count" : "weight"))
                     .toStdString());
    QSqlQuery consulta(db);
    ASSERT_TRUE(consulta.prepare(comando(caso.porUnidade)));
    consulta.bindValue(QStringLiteral(":id_item_tabela_pcp"), caso.item);
    consulta.bindValue(QStringLiteral(":codigo_produto"), QString::fromLatin1(caso.produto));
    ASSERT_TRUE(consulta.exec()) << consulta.lastError().text().toStdString();
    ASSERT_EQ(consulta.next(), esperado.has_value());
    if (!esperado)
        return;
    // Exactly: the last bits of a sum tell the order of its terms.
    const double produzida = consulta.value(QStringLiteral("quantidade_produzida")).toDouble();
    EXPECT_EQ(consulta.value(QStringLiteral("quantidade_produzir")).toDouble(), esperado->produzir);
    EXPECT_EQ(produzida, esperado->produzida) << QString::number(produzida, 'g', 17).toStdString();
    EXPECT_FALSE(consulta.next());
}

// The sum or the count over the item's produced boxes themselves.
double sobreAsCaixas(QSqlDatabase& db, bool porUnidade, int item)
{
    QSqlQuery consulta(db);
    consulta.prepare(
        QStringLiteral("select %1 from vorma_pcp.lote_entrada where id_item_tabela_pcp = ? and "
                       "producao = 1")
            .arg(QLatin1String(porUnidade ? "count(id_lote_entrada)" : "coalesce(sum(peso), 0)")));
    consulta.addBindValue(item);
    EXPECT_TRUE(consulta.exec() && consulta.next()) << consulta.lastError().text().toStdString();
    return consulta.value(0).toDouble();
}

TEST_P(QuantidadeProduzidaItem, readsTheItemsTotalsAtACostThatDoesNotGrowWithTheSameResult)
{
    const bool anterior = GetParam();
    testsupport::TempErpDatabase erp;
    EXPECT_TRUE(ArquivoPcp(erp.dir()).tem(indice));
    erp::loadDemoPlant(erp.dir());
    {
        ArquivoPcp pcp(erp.dir());
        if (anterior) {
            // A database of before: neither the index nor the totals, its boxes written without them.
            for (const char* gatilho : {"insere", "remove", "altera"})
                pcp.exec(
                    QStringLiteral("drop trigger %1_%2").arg(QLatin1String(totais), QLatin1String(gatilho)));
            pcp.exec(QStringLiteral("drop table %1").arg(QLatin1String(totais)));
            pcp.exec(QStringLiteral("drop index %1").arg(QLatin1String(indice)));
            ASSERT_FALSE(pcp.tem(indice));
            ASSERT_FALSE(pcp.tem(totais));
        }
        pcp.exec(QString::fromLatin1(caixas));
    }
    QSqlDatabase db = erp.open(QStringLiteral("quantidade"));
    EXPECT_TRUE(ArquivoPcp(erp.dir()).tem(indice));
    EXPECT_TRUE(ArquivoPcp(erp.dir()).tem(totais));

    for (const bool porUnidade : {false, true}) {
        SCOPED_TRACE(porUnidade ? "count" : "weight");
        const QStringList passos = planos::passosDoPlano(db, comando(porUnidade));
        EXPECT_TRUE(
            passos.filter(QStringLiteral("lote_entrada ")).isEmpty() &&
            !passos
                 .filter(
                     QStringLiteral("SEARCH t USING INDEX sqlite_autoindex_%1").arg(QLatin1String(totais)))
                 .isEmpty())
            << "read from the totals by their key, not over the boxes:\n"
            << passos.join(u'\n').toStdString();
    }

    for (const Caso& caso : casos)
        conferir(db, caso, caso.esperado);

    // Boxes moved to another item or out of production, removed, and one more: the totals follow,
    // as the sum over the boxes does.
    QSqlQuery escrita(db);
    for (const char* comandoEscrita :
         {"update vorma_pcp.lote_entrada set producao = 0 where id_lote_entrada = 7002",
          "update vorma_pcp.lote_entrada set id_item_tabela_pcp = 1002 where id_lote_entrada = 7003",
          "delete from vorma_pcp.lote_entrada where id_lote_entrada = 7001",
          "update vorma_pcp.lote_entrada set producao = 1 where id_lote_entrada = 7005",
          "insert into vorma_pcp.lote_entrada (id_lote_entrada, sequencial_produto, id_item_tabela_pcp, "
          "producao, "
          "peso) values (7008, 1, 1001, 1, 0.7)"})
        ASSERT_TRUE(escrita.exec(QString::fromLatin1(comandoEscrita)))
            << escrita.lastError().text().toStdString();
    for (const Caso& caso : casos) {
        if (!caso.esperado)
            continue;
        conferir(db, caso, Resultado{caso.esperado->produzir, sobreAsCaixas(db, caso.porUnidade, caso.item)});
    }
    EXPECT_EQ(sobreAsCaixas(db, true, 1001), 3) << "boxes 7004, 7005 and 7008";
}

INSTANTIATE_TEST_SUITE_P(, QuantidadeProduzidaItem, ::testing::Values(false, true), [](const auto& info) {
    return info.param ? "databaseMadeBeforeTheTotals" : "freshDatabase";
});

} // namespace
