// A station whose printer refuses every label: with an operator's box open it still stops at once,
// and with nobody at the screen the box is logged and answered instead of waiting.
#include "harness/AguardarEventos.h"
#include "harness/TempErpDatabase.h"
#include "tests/stations/LinhaEstacao.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTcpServer>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/types.h>

namespace {

class EstacaoParada : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QSqlDatabase db = erp.open(QStringLiteral("preparo"));
        linha.id = 1;
        ASSERT_TRUE(linha.preparar(db, 3, 0, 20800, QStringLiteral("200: Transação OK")))
            << linha.impressora->errorString().toStdString();
        linha.impressora->stop(); // nothing listens on the printer's port any more
    }

    void TearDown() override { linha.encerrar(); }

    // Starts the station and sends it the first box.
    void produzirUmaCaixa()
    {
        linha.iniciar(erp.dir(), true);
        ASSERT_TRUE(linha.host->waitForStarted());
        linha.esteira->conectar();
        ASSERT_TRUE(aguardarEventos([&] { return linha.esteira->conectado() || linha.parou(); }, 30000));
        ASSERT_FALSE(linha.parou()) << linha.host->readAll().toStdString();
        linha.esteira->iniciar();
    }

    int caixas()
    {
        QSqlQuery contagem(verificacao);
        return contagem.exec(QStringLiteral("select count(*) from vorma_pcp.producao_automatica where "
                                            "id_pre_etiqueta >= 1001 and id_lote_entrada is not null")) &&
                       contagem.next()
                   ? contagem.value(0).toInt()
                   : -1;
    }

    // The signal (SIGTERM unless told); the milliseconds the process took to end, or -1 when it
    // had not after 10 s.
    qint64 terminar(int sinal = SIGTERM)
    {
        QElapsedTimer relogio;
        relogio.start();
        ::kill(pid_t(linha.host->processId()), sinal);
        const bool terminou = aguardarEventos([&] { return linha.parou(); }, 10000);
        return terminou ? relogio.elapsed() : -1;
    }

    testsupport::TempErpDatabase erp{testsupport::TempErpDatabase::DemoPlant};
    QSqlDatabase verificacao = erp.open(QStringLiteral("verificacao"));
    LinhaEstacao linha;
};

class EstacaoParadaPorSinal : public EstacaoParada, public ::testing::WithParamInterface<int>
{
};

// Shown boxes (the platform is offscreen, but the setting asks for them): the box of the failed
// label waits for the operator, and SIGTERM or SIGINT closes it as dismissed and ends the station.
TEST_P(EstacaoParadaPorSinal, withTheLabelFailureBoxOpenEndsTheStationWithinThreeSeconds)
{
    linha.ambiente = {QStringLiteral("VORMA_HEADLESS=0")};
    produzirUmaCaixa();
    ASSERT_TRUE(aguardarEventos([&] { return caixas() == 1 || linha.parou(); }, 20000))
        << "no box record logged";
    // The label job tries its printer, then asks the operator.
    aguardarEventos([] { return false; }, 1500);
    EXPECT_TRUE(linha.esteira->respostas().isEmpty()) << "the box waits for the operator's answer";
    const qint64 ms = terminar(GetParam());
    EXPECT_GE(ms, 0) << "the station did not end on SIGTERM";
    EXPECT_LE(ms, 3000);
    if (ms >= 0) {
        EXPECT_EQ(linha.host->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(linha.host->exitCode(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Sinais, EstacaoParadaPorSinal, ::testing::Values(SIGTERM, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM ? "SIGTERM" : "SIGINT");
                         });

// Nobody at the screen: the message is logged with its category and answered at once, so the
// conveyor hears back and the station stops on SIGTERM.
TEST_F(EstacaoParada, withoutADisplayTheLabelFailureIsLoggedAndTheConveyorAnswered)
{
    produzirUmaCaixa();
    ASSERT_TRUE(
        aguardarEventos([&] { return !linha.esteira->respostas().isEmpty() || linha.parou(); }, 20000))
        << "the conveyor never heard back";
    EXPECT_FALSE(linha.parou());
    const qint64 ms = terminar();
    EXPECT_GE(ms, 0) << "the station did not end on SIGTERM";
    EXPECT_LE(ms, 3000);
    const QString saida = QString::fromUtf8(linha.host->readAll());
    EXPECT_TRUE(saida.contains(QLatin1String("dialogs.operator"))) << saida.toStdString();
}

// A conveyor port another program holds: the start fails with one log line naming the line and the
// station, the screen's message names the port in Portuguese, and with nobody at the screen
// erp-host ends with a code that is not 0.
TEST_F(EstacaoParada, startOnAPortInUseEndsAHeadlessHostNamingThePort)
{
    QTcpServer ocupante;
    ASSERT_TRUE(ocupante.listen(QHostAddress::Any, linha.porta)) << ocupante.errorString().toStdString();
    linha.iniciar(erp.dir(), true);
    ASSERT_TRUE(linha.host->waitForStarted());
    ASSERT_TRUE(aguardarEventos([&] { return linha.parou(); }, 20000)) << "erp-host keeps running";
    EXPECT_EQ(linha.host->exitStatus(), QProcess::NormalExit);
    EXPECT_NE(linha.host->exitCode(), 0);
    const QString saida = QString::fromUtf8(linha.host->readAll());
    const QString motivo =
        QStringLiteral(
            "Não foi possível abrir a porta %1 da esteira automatizada: a porta já está em uso por outro "
            "programa.")
            .arg(linha.porta);
    EXPECT_TRUE(
        saida.contains(QStringLiteral("dialogs.operator: message answered as dismissed, nobody to answer "
                                      "it: .:: Advertência ::.: ") +
                       motivo))
        << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("the station cannot start: line 1 station \"ESTACAO-LINHA-1\" "
                                              "(ClientName) - ") +
                               motivo))
        << saida.toStdString();
}

// Other starts that cannot work: each ends a headless erp-host with code 1 after one log line with
// its cause (here an unknown line, and a station name too short to be used, whose host name has no
// scale parameters).
TEST_F(EstacaoParada, failedStartsEndAHeadlessHostWithTheirCauseInTheLog)
{
    struct Caso
    {
        int linha;
        const char* estacao;
        const char* causa;
    };
    for (const Caso& caso : {Caso{99, "ESTACAO-LINHA-1", "the station cannot select line 99"},
                             Caso{4, "AB",
                                  "(the host name, ClientName \"AB\" unusable) - ATENÇÃO! Não existem "
                                  "balanças parametrizadas. Por favor verifique."}}) {
        SCOPED_TRACE(caso.linha);
        linha.encerrar();
        linha.host = std::make_unique<QProcess>();
        linha.id = caso.linha;
        linha.estacao = QString::fromUtf8(caso.estacao);
        linha.iniciar(erp.dir(), true);
        ASSERT_TRUE(linha.host->waitForStarted());
        ASSERT_TRUE(aguardarEventos([&] { return linha.parou(); }, 20000)) << "erp-host keeps running";
        EXPECT_EQ(linha.host->exitCode(), 1);
        const QString saida = QString::fromUtf8(linha.host->readAll());
        EXPECT_TRUE(saida.contains(QString::fromUtf8(caso.causa))) << saida.toStdString();
    }
}

} // namespace
