// The statements of a turn and of a grid refresh, as SQLite plans them on a plant with history:
// none may read a whole table that grows with production.
#include "PlanosSqlite.h"
#include "TorfresmaFixture.h"
#include "erp/development/DemoHistory.h"

#include <QTableView>

namespace {

class PlanosComHistorico : public TorfresmaStation
{
protected:
    PlanosComHistorico()
    {
        erp::DemoHistory historico;
        historico.days = 3;
        historico.boxesPerDay = 300;
        historico.logRowsToday = 200;
        erp::fillDemoHistory(erp.dir(), historico);
    }

    // Whatever the station answers: the bytes until none follow for a while.
    QByteArray respostaInteira()
    {
        QByteArray recebida;
        aguardar([&] { return esteira.bytesAvailable() > 0 || esteira.waitForReadyRead(50); });
        while (esteira.bytesAvailable() > 0 || esteira.waitForReadyRead(300))
            recebida += esteira.readAll();
        return recebida;
    }
};

TEST_F(PlanosComHistorico, turnsAndGridRefreshesReadNoWholeGrowingTable)
{
    const QString ok = QStringLiteral("200: Transação OK");
    std::set<QString> comandos;
    {
        planos::ComandosExecutados executados;
        abrirTela(1);
        conectarEsteira();
        // A box of the domestic market, a European one (lots and samples), an unknown pre-label and
        // a produced one again; then a refresh of the whole day.
        ASSERT_EQ(turno(caixa(101, 1001, 20800), ok), ok);
        const QString amostra = QStringLiteral("400: ERROR_0020: Caixa selecionada para amostra.");
        ASSERT_EQ(turno(caixa(109, 1002, 25800), amostra), amostra);
        enviar(caixa(110, 1002, 25800));
        ASSERT_FALSE(respostaInteira().isEmpty());
        const QString erro0004 =
            QStringLiteral("400: ERROR_0004: Código não gerado no encaixotamento (Caixa não existe)");
        EXPECT_EQ(turno(caixa(999, 1001, 20800), erro0004), erro0004);
        const QString erro0005 =
            QStringLiteral("400: ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)");
        EXPECT_EQ(turno(caixa(101, 1001, 20800, 5), erro0005), erro0005);
        tela->btnatualizarClick();
        ASSERT_TRUE(aguardar([&] { return tela->cxGrid1->model()->rowCount() >= 205; }));
        comandos = executados.lista();
    }
    ASSERT_GT(comandos.size(), 20u);

    const QStringList falhas = planos::varredurasDosComandos(erp.dir(), comandos);
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(QStringLiteral("\n")).toStdString();
}

} // namespace
