// A statement left on a row keeps its read snapshot: a later write on the same connection fails at
// once ("database is locked") when another connection has committed meanwhile, without waiting on
// the busy timeout. demo-line met it at its start beside a starting station.
#include "erp/ErpError.h"
#include "erp/OracleRows.h"
#include "harness/TempErpDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

void inserir(QSqlDatabase db, int id)
{
    QSqlQuery insert(db);
    ASSERT_TRUE(insert.exec(
        QStringLiteral(
            "insert into vorma_pcp.motivo_segunda_via (id_motivo_segunda_via, descricao) values (%1, 'x')")
            .arg(id)))
        << insert.lastError().text().toStdString();
}

const QString atualizar = QStringLiteral("update vorma_pcp.motivo_segunda_via set descricao = 'y'");

TEST(StaleSnapshots, aWriteBehindAPositionedSelectFailsAtOnce_theRowsHelperLeavesNothingOpen)
{
    testsupport::TempErpDatabase erp;
    QSqlDatabase ferramenta = erp.open(QStringLiteral("ferramenta"));
    QSqlDatabase outra = erp.open(QStringLiteral("outra"));
    inserir(outra, 1);
    inserir(outra, 2);
    {
        QSqlQuery posicionada(ferramenta);
        ASSERT_TRUE(posicionada.exec(
            QStringLiteral("select id_motivo_segunda_via from vorma_pcp.motivo_segunda_via")));
        ASSERT_TRUE(posicionada.next());
        inserir(outra, 3);
        QSqlQuery escrita(ferramenta);
        EXPECT_FALSE(escrita.exec(atualizar));
        EXPECT_TRUE(escrita.lastError().text().contains(QLatin1String("database is locked")))
            << escrita.lastError().text().toStdString();
    }

    EXPECT_EQ(erp::oracleRows(ferramenta, QStringLiteral("select id_motivo_segunda_via, descricao "
                                                         "from vorma_pcp.motivo_segunda_via order by 1"))
                  .size(),
              3);
    EXPECT_EQ(erp::oracleValue(ferramenta, QStringLiteral("select max(id_motivo_segunda_via) "
                                                          "from vorma_pcp.motivo_segunda_via")),
              QVariant(3));
    inserir(outra, 4);
    EXPECT_EQ(erp::oracleExec(ferramenta, atualizar), 4);
    EXPECT_THROW(erp::oracleRows(ferramenta, QStringLiteral("select nothing from nowhere")), erp::ErpError);
}

} // namespace
