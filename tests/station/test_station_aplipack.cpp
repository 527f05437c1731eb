// The Aplipack station of line 2 end to end: the applicator's server sends one text per box,
// the station connects to it and turns each new text into a box or an error turn.
#include "PlanosSqlite.h"
#include "StationFixture.h"
#include "erp/development/DemoHistory.h"
#include "station/ClienteAplipack.h"
#include "station/ErrosEstacao.h"
#include "station/TThreadLeitura.h"
#include "tools/aplipack_server/AplipackServerSimulator.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <algorithm>

namespace {

// Pre-labels 201 and 202 of product 1003 (0,5 kg box), 6 pieces.
const QString Caixa201 = QStringLiteral("01PE00201 001003006 18.50");
const QString Caixa202 = QStringLiteral("01PE00202 001003006 1.250");
const QString NaoLido = QStringLiteral("01NO LEIDO");

struct LinhaLogAplipack
{
    QVariant preEtiqueta;
    QString stringPlc;
    QString mensagem;
};

class AplipackStation : public StationFixture
{
protected:
    AplipackStation()
    {
        EXPECT_TRUE(servidor.start()) << servidor.errorString().toStdString();
        exec(QStringLiteral(
                 "update vorma_pcp.linha_producao set port_automatizacao = %1 where id_linha_producao = 2")
                 .arg(servidor.port()));
    }

    void iniciar()
    {
        abrirTela(2);
        ASSERT_TRUE(tela && tela->Executando());
        ASSERT_TRUE(tela->ThreadAtual()->ClienteAutomatizacao());
        ASSERT_TRUE(aguardar([&] { return servidor.clientCount() == 1; }, 3000));
        EXPECT_TRUE(presenter->messages().empty()) << "connected within the set-up's wait";
    }

    // Sends a text and waits until the station's client has it.
    void enviar(const QString& mensagem)
    {
        bool recebida = false;
        const auto ligacao = QObject::connect(tela.data(), &TF_ProducaoAutomatizada::textoEsteiraRecebido,
                                              tela.data(), [&recebida](const QString&) { recebida = true; });
        ASSERT_EQ(servidor.send(mensagem), 1);
        ASSERT_TRUE(aguardar([&] { return recebida; }, 3000));
        QObject::disconnect(ligacao);
    }

    static std::vector<LinhaLogAplipack> linhas()
    {
        TQuery query;
        query.SQL().Add(
            "select id_pre_etiqueta, string_plc, mensagem_erro from vorma_pcp.producao_automatica "
            "order by id_producao_automatica");
        query.Open();
        std::vector<LinhaLogAplipack> resultado;
        for (; !query.Eof(); query.Next())
            resultado.push_back(
                {query.Fields(0).Value(), query.Fields(1).AsString(), query.Fields(2).AsString()});
        return resultado;
    }

    bool aguardarLinhas(std::size_t quantidade)
    {
        return aguardar([&] { return linhas().size() >= quantidade; }, 4000);
    }

    AplipackServerSimulator servidor;
};

// Two boxes (weights "18.50" and "1.250" style) are produced from the rebuilt readings and labelled.
TEST_F(AplipackStation, messagesProduceBoxes)
{
    ASSERT_NO_FATAL_FAILURE(iniciar());
    EXPECT_TRUE(aguardar([&] {
        return tela->edtprogresso->text() ==
               QStringLiteral("ERP Disponível - Aguardando Retorno Server Aplipack...");
    }));
    enviar(Caixa201);
    ASSERT_TRUE(aguardarLinhas(1));
    auto log = linhas();
    EXPECT_EQ(log[0].mensagem, QStringLiteral("Gerado Lote Entrada"));
    EXPECT_EQ(log[0].stringPlc, QStringLiteral("0000010030000000201R1006%18500g"));
    EXPECT_EQ(log[0].preEtiqueta.toInt(), 201);
    EXPECT_EQ(texto("select le.peso from vorma_pcp.lote_entrada le, vorma_pcp.producao_automatica pa "
                    "where pa.id_lote_entrada = le.id_lote_entrada and pa.id_pre_etiqueta = 201"),
              QStringLiteral("18"));
    // The label job may need the user-interface thread: it keeps turning while waiting.
    ASSERT_TRUE(aguardar([&] { return !impressora.jobs().isEmpty(); }, 3000));

    // 1,25 kg gross is below the item's minimum: the "1.250" field is read as 1250 g.
    enviar(Caixa202);
    ASSERT_TRUE(aguardarLinhas(2));
    log = linhas();
    EXPECT_EQ(log[1].stringPlc, QStringLiteral("0000010030000000202R1006%1250g"));
    EXPECT_EQ(log[1].mensagem, ErrosEstacao::ERROR_0008);
}

// "NO LEIDO" is an error turn logging the raw text; a text sent again is consumed once.
TEST_F(AplipackStation, noLeidoIsError0023AndARepeatedTextIsConsumedOnce)
{
    ASSERT_NO_FATAL_FAILURE(iniciar());
    enviar(NaoLido);
    ASSERT_TRUE(aguardarLinhas(1));
    auto log = linhas();
    EXPECT_EQ(log[0].mensagem, ErrosEstacao::ERROR_0023);
    EXPECT_EQ(log[0].stringPlc, NaoLido);

    enviar(Caixa201);
    ASSERT_TRUE(aguardarLinhas(2));
    enviar(Caixa201);
    enviar(NaoLido);
    ASSERT_TRUE(aguardarLinhas(3));
    aguardar([] { return false; }, 200);
    log = linhas();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1].mensagem, QStringLiteral("Gerado Lote Entrada"));
    EXPECT_EQ(log[2].mensagem, ErrosEstacao::ERROR_0023);
    EXPECT_EQ(valor("select count(*) from vorma_pcp.lote_entrada").toInt(), 1);
}

// A garbled text is an error turn logging the raw text: an unreadable weight is a weight not read,
// another garbled field an unread text; the next box is produced.
TEST_F(AplipackStation, garbledTextsAreErrorTurnsWithTheRawTextAndTheNextBoxIsProduced)
{
    ASSERT_NO_FATAL_FAILURE(iniciar());
    const std::vector<std::pair<QString, QString>> garbled = {
        {QStringLiteral("01PE00201 001003006 1x.50"), ErrosEstacao::ERROR_0002},
        {QStringLiteral("01PE00201"), ErrosEstacao::ERROR_0002},
        {QStringLiteral("01PE00201 0010x3006 18.50"), ErrosEstacao::ERROR_0023},
        {QStringLiteral("01PE00201 001003006 18.5."), ErrosEstacao::ERROR_0002},
    };
    for (std::size_t i = 0; i < garbled.size(); ++i) {
        const auto& [texto, erro] = garbled[i];
        SCOPED_TRACE(texto.toStdString());
        enviar(texto);
        ASSERT_TRUE(aguardarLinhas(i + 1));
        const auto log = linhas();
        ASSERT_EQ(log.size(), i + 1);
        EXPECT_EQ(log.back().mensagem, erro);
        EXPECT_EQ(log.back().stringPlc, texto);
    }
    enviar(Caixa201);
    ASSERT_TRUE(aguardarLinhas(garbled.size() + 1));
    const auto log = linhas();
    EXPECT_EQ(log.back().mensagem, QStringLiteral("Gerado Lote Entrada"));
    EXPECT_EQ(log.back().preEtiqueta.toInt(), 201);
    EXPECT_TRUE(tela->Executando());
}

// On a plant with history, the Aplipack turn (pre-label found by its alphanumeric id) reads no whole
// growing table.
TEST_F(AplipackStation, turnsOnAPlantWithHistoryReadNoWholeGrowingTable)
{
    erp::DemoHistory historico;
    historico.days = 2;
    historico.boxesPerDay = 200;
    historico.logRowsToday = 100;
    historico.line = 2;
    erp::fillDemoHistory(erp.dir(), historico);
    const std::size_t antes = linhas().size();
    std::set<QString> comandos;
    {
        planos::ComandosExecutados executados;
        ASSERT_NO_FATAL_FAILURE(iniciar());
        enviar(Caixa201);
        ASSERT_TRUE(aguardarLinhas(antes + 1));
        ASSERT_TRUE(aguardar([&] { return !impressora.jobs().isEmpty(); }, 3000));
        enviar(NaoLido);
        ASSERT_TRUE(aguardarLinhas(antes + 2));
        comandos = executados.lista();
    }
    EXPECT_EQ(linhas().back().mensagem, ErrosEstacao::ERROR_0023);
    const QStringList falhas = planos::varredurasDosComandos(erp.dir(), comandos);
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(QStringLiteral("\n")).toStdString();
}

// A message cut into 2 to 5 segments is one box with its whole weight; two messages in one segment
// are two turns; a text that never completes is one error turn once the quiet time has passed.
TEST_F(AplipackStation, splitMessagesAreOneBoxEachAndAnIncompleteTextOneErrorTurn)
{
    ASSERT_NO_FATAL_FAILURE(iniciar());
    struct Caso
    {
        QString mensagem;
        QList<int> cortes;
        int pausaMs;
    };
    const std::vector<Caso> casos = {{"01PE00203 001003006 18.50", {21}, 150},
                                     {"01PE00204 001003006 18.60", {3, 9, 20}, 100},
                                     {"01PE00205 001003006 18.70", {2, 7, 14, 22}, 200}};
    for (std::size_t i = 0; i < casos.size(); ++i) {
        SCOPED_TRACE(casos[i].mensagem.toStdString());
        int inicio = 0;
        for (const int fim : casos[i].cortes + QList<int>{25}) {
            ASSERT_EQ(servidor.sendBytes(casos[i].mensagem.mid(inicio, fim - inicio).toLatin1()), 1);
            inicio = fim;
            if (fim < 25)
                aguardar([] { return false; }, casos[i].pausaMs);
        }
        ASSERT_TRUE(aguardarLinhas(i + 1));
    }
    ASSERT_EQ(servidor.sendBytes("01PE00206 001003006 18.5001PE00207 001003006 18.50"), 1);
    ASSERT_TRUE(aguardarLinhas(5));
    aguardar([] { return false; }, 600);
    auto log = linhas();
    ASSERT_EQ(log.size(), 5u) << "no piece was taken as a text of its own";
    const QStringList pesos = {"18500", "18600", "18700", "18500", "18500"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(log[i].mensagem, QStringLiteral("Gerado Lote Entrada"));
        EXPECT_EQ(log[i].preEtiqueta.toInt(), 203 + i);
        EXPECT_EQ(
            log[i].stringPlc,
            QStringLiteral("00000100300000002%1R1006%%2g").arg(3 + i, 2, 10, QLatin1Char('0')).arg(pesos[i]));
    }

    const QString incompleto = QStringLiteral("01PE00208 0010");
    ASSERT_EQ(servidor.sendBytes(incompleto.toLatin1()), 1);
    aguardar([] { return false; }, 150);
    EXPECT_EQ(linhas().size(), 5u) << "still within the quiet time";
    ASSERT_TRUE(aguardarLinhas(6));
    aguardar([] { return false; }, 600);
    log = linhas();
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log.back().mensagem, ErrosEstacao::ERROR_0002) << "its weight was not read";
    EXPECT_EQ(log.back().stringPlc, incompleto);
}

// The applicator's server goes away for 3 s: the link is back within 5 s of its return, the loss
// and the return are shown once each, and the next box is produced.
TEST_F(AplipackStation, serverDroppedForThreeSecondsIsReconnectedAndTheNextBoxProduced)
{
    ASSERT_NO_FATAL_FAILURE(iniciar());
    QStringList estados;
    QObject contexto; // the record lives only for this test
    QObject::connect(tela->edtprogresso, &QLineEdit::textChanged, &contexto,
                     [&estados](const QString& texto) { estados << texto; });
    const auto quantos = [&estados](const char* parte) {
        return std::count_if(estados.begin(), estados.end(),
                             [parte](const QString& e) { return e.contains(QLatin1String(parte)); });
    };

    servidor.stop();
    ASSERT_TRUE(aguardar([&] { return quantos("perdida") == 1; }, 3000));
    aguardar([] { return false; }, 3000);
    ASSERT_TRUE(servidor.restart()) << servidor.errorString().toStdString();
    QElapsedTimer volta;
    volta.start();
    ASSERT_TRUE(aguardar([&] { return servidor.clientCount() == 1; }, 5000));
    EXPECT_LT(volta.elapsed(), 5000);

    enviar(Caixa201);
    ASSERT_TRUE(aguardarLinhas(1));
    EXPECT_EQ(linhas()[0].mensagem, QStringLiteral("Gerado Lote Entrada"));
    EXPECT_EQ(quantos("perdida"), 1);
    EXPECT_EQ(quantos("restabelecida"), 1);
}

} // namespace

namespace {

// A stray character before a box, and a burst of noise without a boundary: the box after each is
// read as it was sent and produced, and the noise is one error row however long it is.
TEST_F(AplipackStation, junkBeforeABoxIsOneErrorRowAndTheBoxIsProduced)
{
    ASSERT_NO_FATAL_FAILURE(iniciar());
    enviar(QStringLiteral("X") + Caixa201);
    ASSERT_TRUE(aguardarLinhas(2));
    auto log = linhas();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].stringPlc, QStringLiteral("X"));
    EXPECT_EQ(log[1].mensagem, QStringLiteral("Gerado Lote Entrada"));
    EXPECT_EQ(log[1].preEtiqueta.toInt(), 201);

    enviar(QString(1024 * 1024, u'#') + QStringLiteral("01PE00203 001003006 18.50"));
    ASSERT_TRUE(aguardarLinhas(4));
    aguardar([] { return false; }, 500);
    log = linhas();
    ASSERT_EQ(log.size(), 4u) << "one row for the noise, one for the box";
    EXPECT_EQ(log[2].stringPlc, QString(25, u'#'));
    EXPECT_EQ(log[3].mensagem, QStringLiteral("Gerado Lote Entrada"));
    EXPECT_EQ(log[3].preEtiqueta.toInt(), 203);
    EXPECT_TRUE(tela->Executando());
}

} // namespace
