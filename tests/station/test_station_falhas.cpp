// The Torfresma station when things around it fail: the conveyor's connection, a busy database,
// a database that goes out.
#include "ConexaoDireta.h"
#include "PedidosStatus.h"
#include "TorfresmaFixture.h"
#include "erp/Session.h"
#include "erp/development/DevelopmentFaults.h"
#include "runtime/Windows1252.h"
#include "station/ErrosEstacao.h"
#include "station/LinhaStatus.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMutex>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

namespace {

const QString transacaoOk = QStringLiteral("200: Transação OK");

QString recusa0004()
{
    return QStringLiteral("400: ") + ErrosEstacao::ERROR_0004;
}

// Qt's warnings while the object lives.
class AvisosCapturados
{
public:
    AvisosCapturados()
    {
        {
            QMutexLocker lock(&mutex);
            avisos.clear();
        }
        anterior = qInstallMessageHandler(&AvisosCapturados::capturar);
    }
    ~AvisosCapturados() { qInstallMessageHandler(anterior); }

    static QStringList textos()
    {
        QMutexLocker lock(&mutex);
        return avisos;
    }

private:
    static void capturar(QtMsgType tipo, const QMessageLogContext&, const QString& texto)
    {
        if (tipo != QtWarningMsg)
            return;
        QMutexLocker lock(&mutex);
        avisos << texto;
    }

    static inline QMutex mutex;
    static inline QStringList avisos;
    QtMessageHandler anterior = nullptr;
};

class FalhasEstacao : public TorfresmaStation
{
protected:
    // Boxes and success rows of a pre-label, counted together: a box without its row or a row
    // without its box shows as a difference.
    static int caixasDe(int preEtiqueta)
    {
        return valor(QStringLiteral(
                         "select count(*) from vorma_pcp.lote_entrada le, vorma_pcp.producao_automatica pa "
                         "where pa.id_lote_entrada = le.id_lote_entrada and pa.id_pre_etiqueta = %1 "
                         "and pa.mensagem_erro = 'Gerado Lote Entrada'")
                         .arg(preEtiqueta))
            .toInt();
    }

    static int caixas()
    {
        return valor(QStringLiteral("select count(*) from vorma_pcp.lote_entrada")).toInt();
    }

    // The station running on line 1, restarting its thread after a failure as the plant runs it,
    // with its conveyor connected and its waits counted.
    void abrirComReinicio()
    {
        tela = TF_ProducaoAutomatizada::Create();
        tela->show();
        tela->cbReiniciaThread->setChecked(true);
        ASSERT_TRUE(tela->SelecionarLinha(1));
        ASSERT_TRUE(tela->Iniciar());
        conectarEsteira();
        contarEsperas();
    }

    // The station running on line 1 with its conveyor connected, and box 101 produced.
    void produzirPrimeiraCaixa()
    {
        abrirTela(1);
        conectarEsteira();
        ASSERT_EQ(turno(caixa(101, 1001, 20800), transacaoOk), transacaoOk);
    }

    void reconectarEsteira()
    {
        esteira.abort();
        esteira.connectToHost(QHostAddress::LocalHost, porta);
        ASSERT_TRUE(esteira.waitForConnected(5000)) << esteira.errorString().toStdString();
    }

    // Counts the times a thread tells that it waits: at its start and after each turn.
    void contarEsperas() { pedidos = std::make_unique<PedidosStatus>(tela->linhaStatus); }

    // The waits so far, once the thread shows that it waits (the last turn's status shown).
    int esperasAteAgora()
    {
        EXPECT_TRUE(aguardar(
            [&] { return tela->edtprogresso->text().startsWith(QStringLiteral("ERP Disponível")); }));
        return esperas();
    }

    int esperas() const
    {
        return pedidos->Quantos(
            [](const QString& texto) { return texto.startsWith(QStringLiteral("ERP Disponível")); });
    }
    // Turns that took a text.
    int leituras() const
    {
        return pedidos->Quantos(
            [](const QString& texto) { return texto == QStringLiteral("Lendo Peso..."); });
    }

    std::unique_ptr<PedidosStatus> pedidos;
};

// A client that leaves while its box is in the turn, and one that leaves in the middle of a text:
// the box is produced once, the cut text produces nothing, and after the client is back its
// replies reach it. The thread restarts after a failure, as the plant runs it.
TEST_F(FalhasEstacao, conveyorThatReconnectsGetsItsRepliesAndNothingIsLostOrInvented)
{
    ASSERT_NO_FATAL_FAILURE(abrirComReinicio());
    ASSERT_EQ(turno(caixa(101, 1001, 20800), transacaoOk), transacaoOk);

    // Gone once the turn has taken its text: the box is produced, its reply finds no client.
    const int turnos = esperasAteAgora();
    const int lidas = leituras();
    enviar(caixa(103, 1001, 20800));
    ASSERT_TRUE(aguardar([&] { return leituras() > lidas; }));
    esteira.disconnectFromHost();
    ASSERT_TRUE(aguardar([&] { return esperas() > turnos; }));
    EXPECT_EQ(caixasDe(103), 1);
    reconectarEsteira();
    EXPECT_EQ(turno(caixa(999, 1001, 20800), recusa0004()), recusa0004())
        << "no stale reply on the new connection";

    // Gone in the middle of a text, cut in the serial or before the weight: the cut text, taken as
    // it stands after the quiet time, is refused, or dropped with its connection when its turn had
    // not come yet; the whole text, sent again, is produced.
    struct Corte
    {
        int preEtiqueta;
        int caracteres;
    };
    for (const Corte& corte : {Corte{104, 17}, Corte{105, 24}}) {
        SCOPED_TRACE(corte.caracteres);
        const QString inteira = caixa(corte.preEtiqueta, 1001, 20800);
        const int antes = esperasAteAgora();
        AvisosCapturados avisos;
        enviar(inteira.left(corte.caracteres));
        esteira.disconnectFromHost();
        ASSERT_TRUE(aguardar([&] {
            const bool descartado = !avisos.textos().filter(QStringLiteral("dropped 1 conveyor")).isEmpty();
            return (esperas() > antes || descartado) && tela->ThreadAtual();
        }));
        reconectarEsteira();
        EXPECT_EQ(turno(inteira, transacaoOk), transacaoOk);
        EXPECT_EQ(caixasDe(corte.preEtiqueta), 1);
    }
    EXPECT_EQ(caixas(), 4) << "boxes 101, 103, 104 and 105, nothing from the cut texts";
}

// Two faults of a conveyor as a plant has them: it restarts and connects again without closing its
// old connection (no FIN came), and it sends its text again when its reply was late. The reply goes
// to the connection its text came from, and the text sent again gets its reply again, without a
// second box or an error row.
TEST_F(FalhasEstacao, conveyorThatReconnectsWithoutClosingOrRepeatsItsTextHearsBackOnce)
{
    ASSERT_NO_FATAL_FAILURE(produzirPrimeiraCaixa());
    QTcpSocket nova;
    nova.connectToHost(QHostAddress::LocalHost, porta);
    ASSERT_TRUE(nova.waitForConnected(5000)) << nova.errorString().toStdString();
    aguardar([] { return false; }, 200); // accepted by the server
    const QByteArray ok = ParaWindows1252(transacaoOk);
    const auto resposta = [&](QTcpSocket& socket) {
        QByteArray recebida;
        aguardar([&] {
            recebida += socket.readAll();
            return recebida.size() >= ok.size();
        });
        return recebida;
    };

    const QString texto = caixa(103, 1001, 20800);
    nova.write(texto.toLatin1());
    EXPECT_EQ(resposta(nova), ok) << "the reply reaches the connection of the text";
    nova.write(texto.toLatin1());
    EXPECT_EQ(resposta(nova), ok) << "the text sent again gets its reply again";
    aguardar([] { return false; }, 300);
    EXPECT_TRUE(esteira.readAll().isEmpty()) << "nothing reached the old connection";
    EXPECT_TRUE(nova.readAll().isEmpty()) << "one reply per text";
    EXPECT_EQ(caixasDe(103), 1);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from vorma_pcp.producao_automatica "
                                   "where id_pre_etiqueta = 103"))
                  .toInt(),
              1)
        << "no error row for the text sent again";
}

// What comes before a box on the wire (the tail of a cut text, digits, a NUL, a burst of noise)
// never swallows it: the junk is a text of its own, one error turn however long it is, and the box
// is produced and answered.
TEST_F(FalhasEstacao, junkBeforeABoxIsOneErrorTurnAndTheBoxIsProduced)
{
    ASSERT_NO_FATAL_FAILURE(produzirPrimeiraCaixa());
    struct Caso
    {
        const char* nome;
        QByteArray antes;
        int preEtiqueta;
        bool turnoDoLixo;
    };
    const std::vector<Caso> casos = {
        {"tailOfACutText", "0800g", 103, true},
        {"digits", "12345", 104, true},
        {"nul", QByteArray(1, '\0'), 105, false},
        {"burstOfNoise", QByteArray(64 * 1024, '#'), 106, true},
    };
    const QByteArray ok = ParaWindows1252(transacaoOk);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const auto linhas = [] {
            return valor(QStringLiteral("select count(*) from vorma_pcp.producao_automatica")).toInt();
        };
        const int antes = linhas();
        esteira.write(caso.antes + caixa(caso.preEtiqueta, 1001, 20800).toLatin1());
        esteira.flush();
        QByteArray respostas;
        aguardar([&] {
            respostas += esteira.readAll();
            return respostas.endsWith(ok);
        });
        EXPECT_TRUE(respostas.endsWith(ok)) << respostas.toStdString();
        EXPECT_EQ(respostas.startsWith("400: ERROR_"), caso.turnoDoLixo) << respostas.toStdString();
        EXPECT_EQ(respostas.count("400: "), caso.turnoDoLixo ? 1 : 0) << "one turn for the junk";
        EXPECT_EQ(caixasDe(caso.preEtiqueta), 1);
        EXPECT_EQ(linhas(), antes + (caso.turnoDoLixo ? 2 : 1));
    }
}

// Another connection holds the write lock of the production schema for a second while a box
// arrives: the turn waits for it and produces the box once.
TEST_F(FalhasEstacao, busyDatabaseDelaysTheBoxButProducesItOnce)
{
    ASSERT_NO_FATAL_FAILURE(produzirPrimeiraCaixa());

    ConexaoDireta outra(erp.dir());
    ASSERT_TRUE(outra.bloquearEscrita());
    bool liberado = false;
    QObject contexto;
    QTimer::singleShot(1000, &contexto, [&] { liberado = outra.confirmar(); });
    EXPECT_EQ(turno(caixa(103, 1001, 20800), transacaoOk), transacaoOk);
    EXPECT_TRUE(liberado) << "the box was written while the lock was held";
    EXPECT_EQ(caixasDe(103), 1);
    EXPECT_EQ(caixas(), 2);
    EXPECT_TRUE(presenter->messages().empty());
}

// Texts that wait behind a turn held by a lock when "Parar" is pressed came from a connection the
// stop closes: they are dropped and logged, and the next "Iniciar" produces none of them.
TEST_F(FalhasEstacao, stopDropsTheQueuedTextsAndTheNextStartProducesNone)
{
    ASSERT_NO_FATAL_FAILURE(produzirPrimeiraCaixa());
    ConexaoDireta outra(erp.dir());
    ASSERT_TRUE(outra.bloquearEscrita());
    enviar(caixa(103, 1001, 20800));
    aguardar([] { return false; }, 300); // its turn waits for the lock
    for (int preEtiqueta : {104, 105, 106}) {
        enviar(caixa(preEtiqueta, 1001, 20800));
        aguardar([] { return false; }, 100);
    }
    AvisosCapturados avisos;
    ASSERT_TRUE(tela->Parar());
    ASSERT_TRUE(outra.confirmar());
    ASSERT_TRUE(aguardar([&] { return tela->ThreadAtual() == nullptr; }, 20000));
    ASSERT_TRUE(tela->Iniciar());
    reconectarEsteira();
    aguardar([] { return false; }, 1500);
    for (int preEtiqueta : {104, 105, 106})
        EXPECT_EQ(caixasDe(preEtiqueta), 0)
            << preEtiqueta << " produced from a text of the closed connection";
    EXPECT_EQ(valor(QStringLiteral("select count(*) from vorma_pcp.producao_automatica "
                                   "where id_pre_etiqueta in (104, 105, 106)"))
                  .toInt(),
              0);
    EXPECT_TRUE(avisos.textos().join(u'\n').contains(QLatin1String("dropped 3 conveyor messages")))
        << avisos.textos().join(u'\n').toStdString();
    EXPECT_EQ(turno(caixa(104, 1001, 20800), transacaoOk), transacaoOk) << "the new connection is served";
}

// Texts that wait behind a turn held by a lock when their connection closes will get no reply:
// they are dropped and logged, the text in its turn is produced, and the new connection is served.
TEST_F(FalhasEstacao, aClosedConnectionsQueuedTextsAreDroppedAndNoneIsProduced)
{
    ASSERT_NO_FATAL_FAILURE(produzirPrimeiraCaixa());
    ConexaoDireta outra(erp.dir());
    ASSERT_TRUE(outra.bloquearEscrita());
    PedidosStatus pedidos(tela->linhaStatus);
    enviar(caixa(103, 1001, 20800));
    ASSERT_TRUE(aguardar([&] { return pedidos.Houve(QStringLiteral("Lendo Peso...")); }));
    for (int preEtiqueta : {104, 105})
        enviar(caixa(preEtiqueta, 1001, 20800));
    AvisosCapturados avisos;
    esteira.disconnectFromHost();
    ASSERT_TRUE(aguardar([] {
        return AvisosCapturados::textos().join(u'\n').contains(QLatin1String("dropped 2 conveyor messages"));
    })) << avisos.textos().join(u'\n').toStdString();
    ASSERT_TRUE(outra.confirmar());
    ASSERT_TRUE(aguardar([&] { return caixasDe(103) == 1; })) << "the text in its turn";

    reconectarEsteira();
    EXPECT_EQ(turno(caixa(106, 1001, 20800), transacaoOk), transacaoOk) << "the new connection is served";
    for (int preEtiqueta : {104, 105})
        EXPECT_EQ(valor(QStringLiteral("select count(*) from vorma_pcp.producao_automatica "
                                       "where id_pre_etiqueta = %1")
                            .arg(preEtiqueta))
                      .toInt(),
                  0)
            << preEtiqueta << " taken from a closed connection";
    EXPECT_EQ(caixas(), 3) << "boxes 101, 103 and 106";
}

// The ways the database goes out and comes back by itself, and what its outage's log row names.
enum class Queda
{
    Bloqueio,       // another program holds the production schema's write lock past the busy timeout
    ConexaoPerdida, // the server lost the connection; a new one works
    DiscoCheio,     // every write fails until space is freed
};

struct CasoQueda
{
    Queda queda;
    const char* nome;
    const char* textoNoLog; // the log row's LIKE pattern
};

void PrintTo(const CasoQueda& caso, std::ostream* saida)
{
    *saida << caso.nome;
}

class QuedasBanco : public FalhasEstacao, public testing::WithParamInterface<CasoQueda>
{
};

// The box's turn is rolled back and answered with the general error, the status line says the
// database is out, the station goes on, and once the database is back the next box is produced on
// the thread that was running; the outage is one warning and one log row, written then.
TEST_P(QuedasBanco, oneOutageAndTheStationGoesOnByItself)
{
    const CasoQueda caso = GetParam();
    ASSERT_NO_FATAL_FAILURE(produzirPrimeiraCaixa());
    const TThreadLeitura* const thread = tela->ThreadAtual();
    ConexaoDireta outra(erp.dir());
    switch (caso.queda) {
    case Queda::Bloqueio:
        ASSERT_TRUE(outra.bloquearEscrita());
        break;
    case Queda::ConexaoPerdida:
        erp::disconnectSessions(erp.dir());
        break;
    case Queda::DiscoCheio:
        erp::setDiskFull(erp.dir(), true);
        break;
    }
    AvisosCapturados avisos;
    const QByteArray recusa9999 = ParaWindows1252(QStringLiteral("400: ") + ErrosEstacao::ERROR_9999);
    enviar(caixa(103, 1001, 20800));
    QByteArray resposta;
    aguardar(
        [&] {
            resposta += esteira.readAll();
            return resposta.size() >= recusa9999.size();
        },
        40000);
    EXPECT_EQ(resposta, recusa9999);
    EXPECT_TRUE(tela->Executando()) << "the station stopped on the outage";
    EXPECT_TRUE(aguardar([&] {
        return tela->edtprogresso->text() ==
               QStringLiteral("Sem comunicação com o banco de dados - Reconectando...");
    })) << tela->edtprogresso->text().toStdString();
    if (caso.queda == Queda::Bloqueio) {
        ASSERT_TRUE(outra.confirmar());
    }
    if (caso.queda == Queda::DiscoCheio)
        erp::setDiskFull(erp.dir(), false);
    // The host's session was lost too: the host connects again, here as a session of the screen's
    // own.
    if (caso.queda == Queda::ConexaoPerdida)
        database.DetachHostConnection();

    EXPECT_EQ(turno(caixa(104, 1001, 20800), transacaoOk), transacaoOk);
    EXPECT_EQ(tela->ThreadAtual(), thread) << "the thread ended on the outage";
    EXPECT_EQ(caixasDe(103), 0);
    EXPECT_EQ(caixasDe(104), 1);
    // Written once the turn after the outage has written again, after its reply.
    const auto linhasDaQueda = [&] {
        return valor(QStringLiteral("select count(*) from vorma_pcp.producao_automatica "
                                    "where mensagem_erro like 'ERROR_9999%%1%'")
                         .arg(QLatin1String(caso.textoNoLog)))
            .toInt();
    };
    EXPECT_TRUE(aguardar([&] { return linhasDaQueda() == 1; }));
    aguardar([] { return false; }, 300);
    EXPECT_EQ(linhasDaQueda(), 1);
    EXPECT_EQ(avisos.textos().filter(QStringLiteral("database outage:")).size(), 1)
        << avisos.textos().join(u'\n').toStdString();
    EXPECT_EQ(avisos.textos().filter(QStringLiteral("reading thread ends")).size(), 0);
}

INSTANTIATE_TEST_SUITE_P(Falhas, QuedasBanco,
                         testing::Values(CasoQueda{Queda::Bloqueio, "Bloqueio", "database is locked"},
                                         CasoQueda{Queda::ConexaoPerdida, "ConexaoPerdida", "ORA-03113"},
                                         CasoQueda{Queda::DiscoCheio, "DiscoCheio", "disk is full"}),
                         [](const testing::TestParamInfo<CasoQueda>& info) { return info.param.nome; });

// The renewal comes while the turn waits for a lock of the production schema: it lets the turn go on,
// and its start waits for the old thread. The screen is closed during that wait: the close waits
// for no lock, the turn is cut short and rolled back, and the screen goes away.
TEST_F(FalhasEstacao, closeDuringTheRenewalsWaitForTheOldThreadCutsTheTurnShort)
{
    ASSERT_NO_FATAL_FAILURE(produzirPrimeiraCaixa());

    ConexaoDireta outra(erp.dir());
    ASSERT_TRUE(outra.bloquearEscrita());
    // The first turn's status may still show: the thread waits again before the next box is sent.
    ASSERT_TRUE(
        aguardar([&] { return tela->edtprogresso->text().startsWith(QStringLiteral("ERP Disponível")); }));
    PedidosStatus pedidos(tela->linhaStatus);
    enviar(caixa(103, 1001, 20800));
    ASSERT_TRUE(aguardar([&] { return pedidos.Houve(QStringLiteral("Lendo Peso...")); }));

    bool naEsperaDaRenovacao = false;
    QObject contexto;
    tela->SetIntervaloRenovacao(100);
    QTimer::singleShot(1000, &contexto, [&] {
        // Stopped by the renewal's first click, not yet started by its second.
        naEsperaDaRenovacao = tela->btnInicio->text() == QStringLiteral("Iniciar") && !tela->ThreadAtual();
        tela->close();
    });
    EXPECT_TRUE(aguardar([&] { return tela.isNull(); }, 5000)) << "the screen went away";
    EXPECT_TRUE(naEsperaDaRenovacao) << "the close came during the renewal's wait";
    EXPECT_TRUE(outra.confirmar()) << "the lock was held until now";
    EXPECT_EQ(caixasDe(103), 0) << "the cut turn was rolled back";
    EXPECT_EQ(caixas(), 1);
}

// The box's success row cannot be written, so the turn ends on an exception and its box is
// rolled back: the end-of-thread row names no box, and the pre-label, sent again once the thread
// is back, is produced.
TEST_F(FalhasEstacao, rolledBackBoxLeavesItsPreLabelFree)
{
    ConexaoDireta direta(erp.dir());
    ASSERT_TRUE(direta.aberta);
    const QString erro = direta.executar(QStringLiteral(
        "CREATE TRIGGER recusa_log BEFORE INSERT ON producao_automatica "
        "WHEN NEW.mensagem_erro = 'Gerado Lote Entrada' BEGIN SELECT RAISE(ABORT, 'log recusado'); END"));
    ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();

    ASSERT_NO_FATAL_FAILURE(abrirComReinicio());
    const int antes = esperasAteAgora();
    enviar(caixa(103, 1001, 20800));
    ASSERT_TRUE(aguardar([&] { return esperas() > antes && tela->ThreadAtual(); })) << "the thread is back";
    EXPECT_EQ(caixas(), 0);
    EXPECT_EQ(
        valor(QStringLiteral("select count(*) from vorma_pcp.producao_automatica pa "
                             "where pa.id_pre_etiqueta = 103 and pa.id_lote_entrada is not null and not "
                             "exists (select 1 from "
                             "vorma_pcp.lote_entrada le where le.id_lote_entrada = pa.id_lote_entrada)"))
            .toInt(),
        0)
        << "a log row names a box that was rolled back";

    ASSERT_TRUE(direta.executar(QStringLiteral("DROP TRIGGER recusa_log")).isEmpty());
    // Weighed again: a text the same as the last one read is not a new box.
    reconectarEsteira();
    EXPECT_EQ(turno(caixa(103, 1001, 20850), transacaoOk), transacaoOk);
    EXPECT_EQ(caixasDe(103), 1);
}

} // namespace
