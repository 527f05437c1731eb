// The plain station of line 4: a bar-code reader and a scale on serial lines (socat
// pseudo-terminals), end to end through the reading thread.
#include "PedidosStatus.h"
#include "StationFixture.h"
#include "devices/Rotinas.h"
#include "station/ErrosEstacao.h"
#include "station/TThreadLeitura.h"
#include "tests/devices/PseudoTerminal.h"
#include "tools/scale_simulator/ScaleSimulator.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>

namespace {

constexpr int JanelaPesagemMs = 300;
const QString PreEtiqueta401 = QStringLiteral("0000010010000000401R1006%");
const QString LeituraZerada = QStringLiteral("00000000000000000000000000000g");

QByteArray quadroBalanca(const char* peso)
{
    return QByteArray("\x02S ") + peso + QByteArray("\x03");
}

struct LinhaLogSerial
{
    QString stringPlc;
    QString mensagem;
};

class SerialStation : public StationFixture
{
protected:
    SerialStation()
    {
        EXPECT_TRUE(leitor.Pronto() && balanca.Pronto()) << "socat pseudo-terminals";
        exec(QStringLiteral("update vorma_pcp.parametro_balanca set porta_leitor = '%1'").arg(leitor.A()));
        exec(QStringLiteral("update vorma_pcp.parametro_balanca_item set porta = '%1' where "
                            "id_parametro_balanca_item = 1")
                 .arg(balanca.A()));
        exec(QStringLiteral(
                 "update vorma_pcp.linha_producao set timeout_pesagem = %1 where id_linha_producao = 4")
                 .arg(JanelaPesagemMs));
    }

    void iniciar(bool balancaSerial = true)
    {
        abrirTela(4);
        if (tela)
            QObject::connect(tela.data(), &TF_ProducaoAutomatizada::balancaRecebida, &contextoEstados,
                             [this](const QString& texto) { estadosBalanca << texto; });
        ASSERT_TRUE(tela && tela->Executando());
        ASSERT_TRUE(aguardar(
            [&] { return tela->edtprogresso->text() == QStringLiteral("ERP Disponível - Aguardando..."); }));
        ASSERT_FALSE(PortaExiste(leitor.A())) << "the reader's port is held by the station";
        ASSERT_EQ(PortaExiste(balanca.A()), !balancaSerial)
            << "the serial scale's port is held by the station";
    }

    // Reads a bar code (ended by CR, the reader's stop string) once the station waits for one (a
    // turn starts by dropping what the reader read before), and waits until the station has it.
    void lerCodigo(const QString& codigo)
    {
        ASSERT_TRUE(
            aguardar([&] { return tela->ThreadAtual() && tela->ThreadAtual()->AguardandoMensagem(); }, 3000));
        pedidos = std::make_unique<PedidosStatus>(tela->linhaStatus);
        bool recebido = false;
        const auto ligacao = QObject::connect(tela.data(), &TF_ProducaoAutomatizada::leitorRecebido,
                                              tela.data(), [&recebido](const QString&) { recebido = true; });
        ASSERT_TRUE(leitor.EscreverEmB(codigo.toLatin1() + "\r"));
        ASSERT_TRUE(aguardar([&] { return recebido; }, 3000));
        QObject::disconnect(ligacao);
    }

    // The weighing window of the turn of the code read last (or of the reader's texts written since
    // aguardarVezDoLeitor) has opened: the thread asked for "Lendo Peso...".
    bool aguardarPesagem()
    {
        return aguardar([&] { return pedidos && pedidos->Houve(QStringLiteral("Lendo Peso...")); }, 3000);
    }

    // The turn before has ended and the next waits for the reader.
    void aguardarVezDoLeitor()
    {
        ASSERT_TRUE(aguardar(
            [&] {
                return tela->ThreadAtual() && tela->ThreadAtual()->AguardandoMensagem() &&
                       tela->edtprogresso->text() == QStringLiteral("ERP Disponível - Aguardando...");
            },
            3000));
        pedidos = std::make_unique<PedidosStatus>(tela->linhaStatus);
    }

    int linhasDeHoje() const
    {
        return valor("select count(*) from vorma_pcp.producao_automatica where trunc(data_criacao) = "
                     "trunc(sysdate)")
            .toInt();
    }

    static LinhaLogSerial ultimaLinha()
    {
        TQuery query;
        query.SQL().Add("select string_plc, mensagem_erro from vorma_pcp.producao_automatica "
                        "order by id_producao_automatica desc");
        query.Open();
        return {query.Fields(0).AsString(), query.Fields(1).AsString()};
    }

    bool aguardarLinhas(int quantidade)
    {
        return aguardar([&] { return linhasDeHoje() >= quantidade; }, 4000);
    }

    // The network scale item (2) becomes the default scale, on a loopback port.
    void balancaDeRede(quint16 porta)
    {
        exec(QStringLiteral("update vorma_pcp.parametro_balanca_item set padrao = case when "
                            "id_parametro_balanca_item = 2 "
                            "then 1 else 0 end, ip_porta = case when id_parametro_balanca_item = 2 then %1 "
                            "else ip_porta end")
                 .arg(porta));
    }

    // The status texts the screen shows from now on.
    void registrarEstados()
    {
        QObject::connect(tela->edtprogresso, &QLineEdit::textChanged, &contextoEstados,
                         [this](const QString& texto) { estados << texto; });
    }

    qsizetype estadosCom(const QString& parte) const
    {
        return std::count_if(estados.begin(), estados.end(),
                             [&](const QString& e) { return e.contains(parte); });
    }

    PseudoTerminal leitor;
    PseudoTerminal balanca;
    QStringList estados;
    QStringList estadosBalanca;             // the serial scale's packets the screen received
    std::unique_ptr<PedidosStatus> pedidos; // the thread's status requests since the last reading
    QObject contextoEstados;                // goes first, so that closing the screen adds nothing afterwards
};

// A pre-label read, frames streaming: the weighing lasts its window, the last frame's weight is the
// box's, the box is produced and labelled; stopping frees both ports without a log row.
TEST_F(SerialStation, weighingLastsItsWindowAndTheLastWeightCounts)
{
    ASSERT_NO_FATAL_FAILURE(iniciar());
    QElapsedTimer turno;
    turno.start();
    lerCodigo(PreEtiqueta401);
    // The window opens when the status turns to weighing; the frames come at once, early in it.
    ASSERT_TRUE(aguardarPesagem());
    ASSERT_TRUE(balanca.EscreverEmB(quadroBalanca("019000")));
    aguardar([] { return false; }, 40);
    ASSERT_TRUE(balanca.EscreverEmB(quadroBalanca("020800")));
    ASSERT_TRUE(aguardarLinhas(1));
    EXPECT_GE(turno.elapsed(), JanelaPesagemMs);

    EXPECT_EQ(ultimaLinha().mensagem, QStringLiteral("Gerado Lote Entrada"));
    EXPECT_EQ(ultimaLinha().stringPlc, PreEtiqueta401 + QStringLiteral("20800g"));
    EXPECT_EQ(texto("select le.peso from vorma_pcp.lote_entrada le, vorma_pcp.producao_automatica pa "
                    "where pa.id_lote_entrada = le.id_lote_entrada and pa.id_pre_etiqueta = 401"),
              QStringLiteral("20"))
        << "20,8 kg gross less the 0,8 kg box";
    // The label job may need the user-interface thread: it keeps turning while waiting.
    ASSERT_TRUE(aguardar([&] { return !impressora.jobs().isEmpty(); }, 3000));

    ASSERT_TRUE(tela->Parar());
    EXPECT_TRUE(aguardar([&] { return PortaExiste(leitor.A()) && PortaExiste(balanca.A()); }, 3000));
    EXPECT_EQ(linhasDeHoje(), 1);
}

// A reader text of the wrong length is an error turn with the all-zero reading; no weighing.
TEST_F(SerialStation, readingOfWrongLengthIsError0019)
{
    ASSERT_NO_FATAL_FAILURE(iniciar());
    const QStringList casos = {PreEtiqueta401.left(24), PreEtiqueta401 + QStringLiteral("9")};
    for (int i = 0; i < casos.size(); ++i) {
        SCOPED_TRACE(casos[i].toStdString());
        ASSERT_TRUE(balanca.EscreverEmB(quadroBalanca("020800")));
        lerCodigo(casos[i]);
        ASSERT_TRUE(aguardarLinhas(i + 1));
        EXPECT_EQ(ultimaLinha().mensagem, ErrosEstacao::ERROR_0019 + QStringLiteral(": ") + casos[i]);
        EXPECT_EQ(ultimaLinha().stringPlc, LeituraZerada);
    }
    EXPECT_EQ(valor("select count(*) from vorma_pcp.lote_entrada").toInt(), 0);
}

// Without scale frames the window runs out and the turn reports no weight.
TEST_F(SerialStation, noScaleFrameIsError0002AfterTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(iniciar());
    QElapsedTimer turno;
    turno.start();
    lerCodigo(PreEtiqueta401);
    ASSERT_TRUE(aguardarLinhas(1));
    EXPECT_GE(turno.elapsed(), JanelaPesagemMs);
    EXPECT_EQ(ultimaLinha().mensagem, ErrosEstacao::ERROR_0002);
    EXPECT_EQ(ultimaLinha().stringPlc, PreEtiqueta401);
    EXPECT_EQ(valor("select count(*) from vorma_pcp.lote_entrada").toInt(), 0);
}

// The default scale on the network: frames are reassembled out of the chunks the scale sends.
TEST_F(SerialStation, networkScaleFramesAreReassembled)
{
    QTcpServer servidorBalanca;
    ASSERT_TRUE(servidorBalanca.listen(QHostAddress::LocalHost, 0));
    balancaDeRede(servidorBalanca.serverPort());
    // Each frame keeps the thread busy for a while: pieces that arrive meanwhile all wait their turn.
    exec("update vorma_pcp.parametro_balanca_item set sleep = 100");
    exec("update vorma_pcp.parametro_balanca set sleep = 100");
    exec(QStringLiteral(
        "update vorma_pcp.linha_producao set timeout_pesagem = 1000 where id_linha_producao = 4"));
    ASSERT_NO_FATAL_FAILURE(iniciar(false));
    ASSERT_TRUE(aguardar([&] { return servidorBalanca.hasPendingConnections(); }, 3000));
    QTcpSocket* balancaRede = servidorBalanca.nextPendingConnection();

    lerCodigo(PreEtiqueta401);
    ASSERT_TRUE(aguardarPesagem());
    // A whole frame, then one split over two chunks that arrive while the first is processed: the
    // last weight is the split frame's.
    for (const QByteArray& parte :
         {quadroBalanca("021300"), QByteArray("\x02S 01"), QByteArray("9000\x03")}) {
        balancaRede->write(parte);
        balancaRede->flush();
        aguardar([] { return false; }, 20);
    }
    ASSERT_TRUE(aguardarLinhas(1));
    EXPECT_EQ(ultimaLinha().stringPlc, PreEtiqueta401 + QStringLiteral("19000g"));
    EXPECT_EQ(ultimaLinha().mensagem, QStringLiteral("Gerado Lote Entrada"));
}

// The bar code of line 4's pre-label 40n (product 1001, 6 pieces).
QString preEtiqueta(int n)
{
    return QStringLiteral("00000100100000004%1R1006%").arg(n, 2, 10, QLatin1Char('0'));
}

// A weight belongs to its box: only frames received inside its weighing window count. Boxes in a
// row on one station, so that the scale object has weighed earlier boxes.
TEST_F(SerialStation, onlyFramesOfItsOwnWindowWeighABox)
{
    struct Caso
    {
        const char* nome;
        QByteArray antes;  // sent before the bar code, and received
        QByteArray janela; // sent inside the weighing window
        QString peso;      // the weight read, or empty for ERROR_0002
    };
    const std::vector<Caso> casos = {
        {"weighed in its window", {}, quadroBalanca("020800"), QStringLiteral("20800g")},
        {"the scale went quiet before the box", quadroBalanca("019000"), {}, {}},
        {"only a damaged frame in the window", {}, QByteArray("\x02S 0208\x03"), {}},
        {"a frame cut short before the box", QByteArray("\x02S 0208"), quadroBalanca("021300"),
         QStringLiteral("21300g")},
    };
    ASSERT_NO_FATAL_FAILURE(iniciar());
    for (std::size_t i = 0; i < casos.size(); ++i) {
        const Caso& caso = casos[i];
        SCOPED_TRACE(caso.nome);
        const QString codigo = preEtiqueta(static_cast<int>(i) + 1);
        ASSERT_NO_FATAL_FAILURE(aguardarVezDoLeitor());
        if (!caso.antes.isEmpty()) {
            const qsizetype recebidos = estadosBalanca.size();
            ASSERT_TRUE(balanca.EscreverEmB(caso.antes));
            if (caso.antes.endsWith('\x03')) {
                ASSERT_TRUE(aguardar([&] { return estadosBalanca.size() > recebidos; }, 3000));
            } else {
                aguardar([] { return false; }, 50);
            }
        }
        ASSERT_NO_FATAL_FAILURE(lerCodigo(codigo));
        ASSERT_TRUE(aguardarPesagem());
        if (!caso.janela.isEmpty()) {
            ASSERT_TRUE(balanca.EscreverEmB(caso.janela));
        }
        ASSERT_TRUE(aguardarLinhas(static_cast<int>(i) + 1));
        EXPECT_EQ(ultimaLinha().stringPlc.toStdString(), (codigo + caso.peso).toStdString());
        EXPECT_EQ(ultimaLinha().mensagem.toStdString(),
                  (caso.peso.isEmpty() ? ErrosEstacao::ERROR_0002 : QStringLiteral("Gerado Lote Entrada"))
                      .toStdString());
    }
}

// The network scale: pieces it sent before the box are not the box's weight.
TEST_F(SerialStation, networkScalePiecesSentBeforeTheBoxDoNotWeighIt)
{
    QTcpServer servidorBalanca;
    ASSERT_TRUE(servidorBalanca.listen(QHostAddress::LocalHost, 0));
    balancaDeRede(servidorBalanca.serverPort());
    ASSERT_NO_FATAL_FAILURE(iniciar(false));
    ASSERT_TRUE(aguardar([&] { return servidorBalanca.hasPendingConnections(); }, 3000));
    QTcpSocket* balancaRede = servidorBalanca.nextPendingConnection();

    balancaRede->write(quadroBalanca("020800"));
    balancaRede->flush();
    ASSERT_TRUE(aguardar(
        [&] { return tela->ThreadAtual() && !tela->ThreadAtual()->RetornoBalancaRede().IsEmpty(); }, 3000));
    ASSERT_NO_FATAL_FAILURE(lerCodigo(PreEtiqueta401));
    ASSERT_TRUE(aguardarLinhas(1));
    EXPECT_EQ(ultimaLinha().stringPlc.toStdString(), PreEtiqueta401.toStdString());
    EXPECT_EQ(ultimaLinha().mensagem.toStdString(), ErrosEstacao::ERROR_0002.toStdString());
}

// Noise on the reader's line never swallows the bar code that follows it, and a burst of noise
// alone is one error turn.
TEST_F(SerialStation, readerNoiseNeverSwallowsTheBarCodeAfterIt)
{
    struct Caso
    {
        const char* nome;
        std::vector<QByteArray> escritas; // written one after another
        int preEtiqueta;                  // the box read, or 0 for a turn of noise
        QString erro;                     // the noise turn's error
    };
    const auto codigo = [](int n) { return preEtiqueta(n).toLatin1(); };
    const std::vector<Caso> casos = {
        {"noise directly before the bar code", {"#@!x" + codigo(1) + "\r"}, 1, {}},
        {"a burst of noise packets before the bar code", {"xx\ryy\r\r12345\r" + codigo(2) + "\r"}, 2, {}},
        {"a packet of the bar code's length before it",
         {codigo(9).replace('0', 'O') + "\r" + codigo(3) + "\r"},
         3,
         {}},
        {"noise longer than the splitter's buffer", {QByteArray(1010, 'z') + codigo(4), "\r"}, 4, {}},
        {"a burst of noise alone",
         {"xx\ryy\r\x01\xff\r"},
         0,
         ErrosEstacao::ERROR_0019 + QStringLiteral(": xx yy \u00ff")},
        {"a bar code after it", {codigo(5) + "\r"}, 5, {}},
    };
    ASSERT_NO_FATAL_FAILURE(iniciar());
    for (std::size_t i = 0; i < casos.size(); ++i) {
        const Caso& caso = casos[i];
        SCOPED_TRACE(caso.nome);
        ASSERT_NO_FATAL_FAILURE(aguardarVezDoLeitor());
        for (const QByteArray& escrita : caso.escritas) {
            ASSERT_TRUE(leitor.EscreverEmB(escrita));
            aguardar([] { return false; }, 50);
        }
        if (caso.preEtiqueta > 0) {
            ASSERT_TRUE(aguardarPesagem());
            ASSERT_TRUE(balanca.EscreverEmB(quadroBalanca("020800")));
        }
        ASSERT_TRUE(aguardarLinhas(static_cast<int>(i) + 1));
        if (caso.preEtiqueta > 0) {
            EXPECT_EQ(ultimaLinha().stringPlc.toStdString(),
                      (preEtiqueta(caso.preEtiqueta) + "20800g").toStdString());
            EXPECT_EQ(ultimaLinha().mensagem.toStdString(), "Gerado Lote Entrada");
        } else {
            EXPECT_EQ(ultimaLinha().stringPlc.toStdString(), LeituraZerada.toStdString());
            EXPECT_EQ(ultimaLinha().mensagem.toStdString(), caso.erro.toStdString());
        }
    }
    ASSERT_NO_FATAL_FAILURE(aguardarVezDoLeitor());
    aguardar([] { return false; }, 1000);
    EXPECT_EQ(linhasDeHoje(), static_cast<int>(casos.size()))
        << "one turn per bar code and per burst of noise";
}

// The reader and then the scale unplugged and plugged back in: each is opened again when its path
// comes back, its loss and return are shown once each, and the next box is read and weighed.
TEST_F(SerialStation, serialDeviceUnpluggedAndPluggedBackIsOpenedAgain)
{
    struct Caso
    {
        const char* nome;
        PseudoTerminal& dispositivo;
        QString ligacao; // as the status text names it
    };
    const std::vector<Caso> casos = {
        {"the reader", leitor, QStringLiteral("Conexão com o leitor ") + leitor.A()},
        {"the scale", balanca, QStringLiteral("Conexão com a balança ") + balanca.A()},
    };
    ASSERT_NO_FATAL_FAILURE(iniciar());
    registrarEstados();
    int linhas = 0;
    for (std::size_t i = 0; i < casos.size(); ++i) {
        const Caso& caso = casos[i];
        SCOPED_TRACE(caso.nome);
        const QString perdida = caso.ligacao + QStringLiteral(" perdida - reconectando...");
        const QString restabelecida = caso.ligacao + QStringLiteral(" restabelecida");
        ASSERT_NO_FATAL_FAILURE(aguardarVezDoLeitor());
        caso.dispositivo.Desligar();
        ASSERT_TRUE(aguardar([&] { return estados.count(perdida) == 1; }, 3000));
        // Away for a while: several attempts to open it again.
        aguardar([] { return false; }, 2500);
        ASSERT_TRUE(caso.dispositivo.Religar());
        ASSERT_TRUE(aguardar([&] { return estados.count(restabelecida) == 1; }, 5000));
        EXPECT_FALSE(PortaExiste(caso.dispositivo.A())) << "the station holds the new device";

        ASSERT_NO_FATAL_FAILURE(lerCodigo(preEtiqueta(static_cast<int>(i) + 1)));
        ASSERT_TRUE(aguardarPesagem());
        ASSERT_TRUE(balanca.EscreverEmB(quadroBalanca("020800")));
        ASSERT_TRUE(aguardarLinhas(++linhas));
        EXPECT_EQ(ultimaLinha().stringPlc.toStdString(),
                  (preEtiqueta(static_cast<int>(i) + 1) + "20800g").toStdString());
        EXPECT_EQ(ultimaLinha().mensagem.toStdString(), "Gerado Lote Entrada");
        EXPECT_EQ(estados.count(perdida), 1);
        EXPECT_EQ(estados.count(restabelecida), 1);
    }
    ASSERT_TRUE(tela->Parar());
    EXPECT_TRUE(aguardar([&] { return PortaExiste(leitor.A()) && PortaExiste(balanca.A()); }, 3000));
}

// A station the devices cannot be set up for: the operator is warned and the station stays stopped.
TEST_F(SerialStation, startWithoutScaleSetUpIsAborted)
{
    struct Caso
    {
        const char* alteracao;
        QString aviso;
    };
    const std::vector<Caso> casos = {
        {"update vorma_pcp.parametro_balanca set terminal_sem_porta_serial = 1",
         QStringLiteral("ATENÇÃO! Terminal sem porta serial configurada. Por favor verifique.")},
        {"update vorma_pcp.parametro_balanca_item set padrao = 0",
         QStringLiteral("ATENÇÃO! Não existem balanças parametrizadas. Por favor verifique.")},
    };
    tela = TF_ProducaoAutomatizada::Create();
    tela->show();
    ASSERT_TRUE(tela->SelecionarLinha(4));
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.alteracao);
        exec(QString::fromLatin1(caso.alteracao));
        presenter->clear();
        EXPECT_FALSE(tela->Iniciar());
        EXPECT_FALSE(tela->Executando());
        ASSERT_EQ(presenter->messages().size(), 1u);
        EXPECT_EQ(presenter->messages().front().request.text, caso.aviso);
        EXPECT_TRUE(PortaExiste(leitor.A())) << "no port is left open";
    }
}

// The network scale stops for 3 s and comes back: the link is back within 5 s, its loss and return
// are shown once each, and the next box is weighed.
TEST_F(SerialStation, networkScaleDroppedForThreeSecondsIsReconnectedAndTheNextBoxWeighed)
{
    ScaleSimulator simulador;
    simulador.setWeight(20800);
    ASSERT_TRUE(simulador.startTcp()) << simulador.errorString().toStdString();
    const quint16 portaBalanca = simulador.port();
    balancaDeRede(portaBalanca);
    ASSERT_NO_FATAL_FAILURE(iniciar(false));
    registrarEstados();

    simulador.stop();
    ASSERT_TRUE(aguardar([&] { return estadosCom(QStringLiteral("perdida")) == 1; }, 3000));
    aguardar([] { return false; }, 3000);
    ASSERT_TRUE(simulador.startTcp(portaBalanca)) << simulador.errorString().toStdString();
    QElapsedTimer volta;
    volta.start();
    ASSERT_TRUE(aguardar([&] { return estadosCom(QStringLiteral("restabelecida")) == 1; }, 5000));
    EXPECT_LT(volta.elapsed(), 5000);

    lerCodigo(PreEtiqueta401);
    ASSERT_TRUE(aguardarLinhas(1));
    EXPECT_EQ(ultimaLinha().mensagem, QStringLiteral("Gerado Lote Entrada"));
    EXPECT_EQ(ultimaLinha().stringPlc, PreEtiqueta401 + QStringLiteral("20800g"));
    EXPECT_EQ(estadosCom(QStringLiteral("perdida")), 1);
    EXPECT_EQ(estadosCom(QStringLiteral("restabelecida")), 1);
}

// A network scale that stays connected but sends nothing counts as lost after its silence limit
// (3 s by default) and is connected again.
TEST_F(SerialStation, silentNetworkScaleIsReconnectedAfterItsSilenceLimit)
{
    QTcpServer servidorBalanca;
    ASSERT_TRUE(servidorBalanca.listen(QHostAddress::LocalHost, 0));
    balancaDeRede(servidorBalanca.serverPort());
    ASSERT_NO_FATAL_FAILURE(iniciar(false));
    registrarEstados();
    ASSERT_TRUE(aguardar([&] { return servidorBalanca.hasPendingConnections(); }, 3000));
    QTcpSocket* calada = servidorBalanca.nextPendingConnection();
    QElapsedTimer silencio;
    silencio.start();

    ASSERT_TRUE(aguardar([&] { return servidorBalanca.hasPendingConnections(); }, 3000 + 5000));
    EXPECT_GE(silencio.elapsed(), 2500) << "not before the silence limit";
    EXPECT_TRUE(aguardar([&] { return calada->state() == QAbstractSocket::UnconnectedState; }, 1000));
    EXPECT_EQ(estadosCom(QStringLiteral("perdida")), 1);
    EXPECT_TRUE(aguardar([&] { return estadosCom(QStringLiteral("restabelecida")) == 1; }, 1000));
}

} // namespace
