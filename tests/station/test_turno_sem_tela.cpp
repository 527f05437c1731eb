// The station's turn run headless, as the bench and a host without a screen run it: the same
// turns, status texts and day's log as behind the screen, and no widget.
#include "harness/EstacaoDemo.h"
#include "station/ErrosEstacao.h"
#include "station/TModeloLogCiclo.h"
#include "station/TThreadLeitura.h"
#include "tests/support/DemoPlantFixture.h"

#include <QApplication>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

const QString transacaoOk = QStringLiteral("200: Transação OK");
const QString aguardando = QStringLiteral("ERP Disponível - Aguardando...");
// The boxes produced of the pre-labels.
const QString produzidas = QStringLiteral("select count(*) from vorma_pcp.producao_automatica where "
                                          "id_pre_etiqueta in (%1) and id_lote_entrada is not null");

// The bar code of a demo pre-label of product 1001 and the gross weight in grams.
QString caixa(int preEtiqueta)
{
    return QStringLiteral("000001001%1R1006%20800g").arg(preEtiqueta, 10, 10, QLatin1Char('0'));
}

class TurnoSemTela : public DemoPlantFixture, public EstacaoDemo
{
protected:
    TurnoSemTela() { EXPECT_TRUE(impressoraIniciada) << impressora.errorString().toStdString(); }

    void conectar()
    {
        esteira.connectToHost(QHostAddress::LocalHost, porta);
        ASSERT_TRUE(aguardar([&] { return esteira.state() == QAbstractSocket::ConnectedState; }));
    }

    // Sends a box and waits for the conveyor's reply.
    QString enviar(const QString& texto)
    {
        esteira.write(texto.toLatin1());
        esteira.flush();
        QByteArray resposta;
        aguardar([&] {
            resposta += esteira.readAll();
            return resposta.size() >= transacaoOk.toLatin1().size();
        });
        return QString::fromLatin1(resposta);
    }

    QTcpSocket esteira;
};

TEST_F(TurnoSemTela, aBoxIsProducedLoggedLabelledAndAnswered_withoutAnyWidget)
{
    ASSERT_TRUE(iniciarTurno(1));
    EXPECT_TRUE(turno->Executando());
    ASSERT_TRUE(aguardar([&] { return status.Texto() == aguardando; })) << status.Texto().toStdString();
    conectar();
    const int linhasAntes = logDoDia->Modelo().rowCount();
    std::vector<std::pair<int, int>> progresso;
    QObject::connect(turno.get(), &TTurnoEstacao::progressoEtiqueta,
                     [&progresso](int impressas, int total) { progresso.emplace_back(impressas, total); });

    EXPECT_EQ(enviar(caixa(103)), transacaoOk);
    EXPECT_TRUE(impressora.waitForJobs(1, 10000));
    EXPECT_TRUE(aguardar([&] { return progresso.size() == 2; }));
    EXPECT_EQ(progresso, (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}})) << "the box label's progress";
    ASSERT_TRUE(aguardar([&] { return logDoDia->Modelo().rowCount() == linhasAntes + 1; }))
        << "the turn's log row is read into the day's log";
    EXPECT_EQ(
        logDoDia->Modelo().data(logDoDia->Modelo().index(0, TModeloLogCiclo::Mensagem), Qt::DisplayRole),
        QStringLiteral("Gerado Lote Entrada"));
    EXPECT_EQ(valor(produzidas.arg(QStringLiteral("103"))).toInt(), 1);
    EXPECT_TRUE(aguardar([&] { return status.Texto() == aguardando; }));
    EXPECT_TRUE(QApplication::allWidgets().isEmpty()) << "the turn made no widget";

    turno->Parar();
    EXPECT_FALSE(turno->Executando());
    EXPECT_EQ(turno->ThreadAtual(), nullptr);
    EXPECT_EQ(status.Texto(), QStringLiteral("Parado"));
}

// The renewal replaces the thread without a screen to click: the new thread answers the next box,
// and the last box's text sent again is answered as before instead of making a second box.
TEST_F(TurnoSemTela, theRenewalReplacesTheThread_andTheRepeatRuleOutlivesIt)
{
    ASSERT_TRUE(iniciarTurno(1));
    ASSERT_TRUE(aguardar([&] { return turno->ThreadAtual() && turno->ThreadAtual()->AguardandoMensagem(); }));
    conectar();
    EXPECT_EQ(enviar(caixa(103)), transacaoOk);
    // Each start of a thread, the renewal's too, puts the station in its running state.
    int inicios = 0;
    QObject::connect(turno.get(), &TTurnoEstacao::estadoProcessoAlterado,
                     [&inicios](bool executando) { inicios += executando; });

    turno->SetIntervaloRenovacao(50);
    ASSERT_TRUE(aguardar([&] { return inicios > 0; }));
    turno->SetIntervaloRenovacao(1500000);
    ASSERT_TRUE(aguardar([&] { return turno->ThreadAtual() && turno->ThreadAtual()->AguardandoMensagem(); }));
    EXPECT_TRUE(turno->Executando());
    // The old thread closed the server and its connection with it.
    esteira.abort();
    conectar();

    EXPECT_EQ(enviar(caixa(103)), transacaoOk) << "the text consumed before the renewal gets its reply again";
    EXPECT_EQ(enviar(caixa(104)), transacaoOk);
    EXPECT_EQ(valor(produzidas.arg(QStringLiteral("103, 104"))).toInt(), 2);
}

} // namespace
