// The quantity an order item has produced, read at each box: from a covering index of the item's
// boxes, on a fresh development database and on one made before that index, with the result the
// statement always gave.
#include "PlanosSqlite.h"
#include "erp/SqlTranslator.h"
#include "station/ConsultasEstacaoCaixa.h"
#include "harness/TempErpDatabase.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <optional>

namespace {

const char* const indice = "lote_entrada_item_producao";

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

    bool temIndice()
    {
        sqlite3_stmt* consulta = nullptr;
        sqlite3_prepare_v2(db, "select 1 from sqlite_master where type = 'index' and name = ?1", -1,
                           &consulta, nullptr);
        sqlite3_bind_text(consulta, 1, indice, -1, SQLITE_STATIC);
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

TEST_P(QuantidadeProduzidaItem, readsTheItemsProducedBoxesFromTheIndexAloneWithTheSameResult)
{
    const bool anterior = GetParam();
    testsupport::TempErpDatabase erp;
    EXPECT_TRUE(ArquivoPcp(erp.dir()).temIndice());
    erp::loadDemoPlant(erp.dir());
    {
        ArquivoPcp pcp(erp.dir());
        pcp.exec(QString::fromLatin1(caixas));
        if (anterior) {
            pcp.exec(QStringLiteral("drop index %1").arg(QLatin1String(indice)));
            ASSERT_FALSE(pcp.temIndice());
        }
    }
    QSqlDatabase db = erp.open(QStringLiteral("quantidade"));
    EXPECT_TRUE(ArquivoPcp(erp.dir()).temIndice());

    for (const bool porUnidade : {false, true}) {
        SCOPED_TRACE(porUnidade ? "count" : "weight");
        const QStringList passos = planos::passosDoPlano(db, comando(porUnidade));
        const QString esperado =
            QStringLiteral("SEARCH l USING COVERING INDEX %1 (id_item_tabela_pcp=? AND producao=?)")
                .arg(QLatin1String(indice));
        EXPECT_TRUE(passos.contains(esperado)) << passos.join(u'\n').toStdString();
    }

    for (const Caso& caso : casos) {
        SCOPED_TRACE(
            QStringLiteral("item %1, product %2, %3")
                .arg(caso.item)
                .arg(QLatin1String(caso.produto), QLatin1String(caso.porUnidade ? "count" : "weight"))
                .toStdString());
        QSqlQuery consulta(db);
        ASSERT_TRUE(consulta.prepare(comando(caso.porUnidade)));
        consulta.bindValue(QStringLiteral(":id_item_tabela_pcp"), caso.item);
        consulta.bindValue(QStringLiteral(":codigo_produto"), QString::fromLatin1(caso.produto));
        ASSERT_TRUE(consulta.exec()) << consulta.lastError().text().toStdString();
        ASSERT_EQ(consulta.next(), caso.esperado.has_value());
        if (!caso.esperado)
            continue;
        // Exactly: the last bits of a sum tell the order of its terms.
        const double produzida = consulta.value(QStringLiteral("quantidade_produzida")).toDouble();
        EXPECT_EQ(consulta.value(QStringLiteral("quantidade_produzir")).toDouble(), caso.esperado->produzir);
        EXPECT_EQ(produzida, caso.esperado->produzida) << QString::number(produzida, 'g', 17).toStdString();
        EXPECT_FALSE(consulta.next());
    }
}

INSTANTIATE_TEST_SUITE_P(, QuantidadeProduzidaItem, ::testing::Values(false, true), [](const auto& info) {
    return info.param ? "databaseMadeBeforeTheIndex" : "freshDatabase";
});

} // namespace
