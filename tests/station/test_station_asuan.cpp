#include "AsuanFixture.h"
#include "erp/development/DevelopmentFaults.h"
#include "station/ErrosEstacao.h"
#include "station/LogCiclo.h"
#include "tests/support/MapaTagsDemo.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QThread>
#include <functional>

namespace {

// A box presented by the PLC is produced and labelled; the handshake takes it ("0") and waits for
// the next one ("1"); the item is not closed by an "Asuan" station; a box without pieces is refused.
TEST_F(AsuanStation, boxFromThePlcIsProducedAndTheHandshakeGoesOn)
{
    abrirTela(3);
    ASSERT_TRUE(aguardar([&] { return prontos() > 0; }));
    const int antes = prontos();

    // Pre-label 301 of product 1004: 8 pieces, 16.2 kg gross, 15 kg net.
    ASSERT_TRUE(plc.presentBox(QStringLiteral("0000010040000000301R1008%16200g")));
    ASSERT_TRUE(aguardar([&] { return prontos() > antes; }));
    EXPECT_EQ(plc.value(QStringLiteral("Esteira.Identificador")), QStringLiteral("0")) << "the box was taken";
    EXPECT_EQ(texto("select peso from vorma_pcp.lote_entrada where id_item_tabela_pcp = 1005"),
              QStringLiteral("15"));
    EXPECT_EQ(texto("select mensagem_erro from vorma_pcp.producao_automatica where id_pre_etiqueta = 301"),
              QStringLiteral("Gerado Lote Entrada"));
    ASSERT_TRUE(impressora.waitForJobs(1, 5000));

    const int depois = prontos();
    ASSERT_TRUE(plc.presentBox(QStringLiteral("0000010040000000302R1000%16200g")));
    ASSERT_TRUE(aguardar([&] { return prontos() > depois; }));
    EXPECT_EQ(texto("select mensagem_erro from vorma_pcp.producao_automatica where id_pre_etiqueta = 302"),
              ErrosEstacao::ERROR_0010);
    EXPECT_EQ(texto("select count(*) from vorma_pcp.lote_entrada"), QStringLiteral("1"));
}

// The database connection is lost while the PLC presents a box: the turn is one outage, the PLC is
// asked for a box again after the pause, and the box it presents anew is produced.
TEST_F(AsuanStation, databaseOutageAsksThePlcForTheBoxAgainAndItIsProduced)
{
    abrirTela(3);
    ASSERT_TRUE(aguardar([&] { return prontos() > 0; }));
    // A refused box first, so that the thread's session is open when the connection is lost.
    const int primeiro = prontos();
    ASSERT_TRUE(plc.presentBox(QStringLiteral("0000010040000000302R1000%16200g")));
    ASSERT_TRUE(aguardar([&] { return prontos() > primeiro; }));
    erp::disconnectSessions(erp.dir());
    // The host's session was lost too: the host connects again, here as a session of the screen's own.
    database.DetachHostConnection();
    const int antes = prontos();
    const QString caixa = QStringLiteral("0000010040000000301R1008%16200g");
    ASSERT_TRUE(plc.presentBox(caixa));
    ASSERT_TRUE(aguardar([&] { return prontos() > antes; })) << "the PLC is asked again after the outage";
    EXPECT_EQ(texto("select count(*) from vorma_pcp.lote_entrada"), QStringLiteral("0"));

    const int depois = prontos();
    ASSERT_TRUE(plc.presentBox(caixa));
    ASSERT_TRUE(aguardar([&] { return prontos() > depois; }));
    EXPECT_EQ(texto("select mensagem_erro from vorma_pcp.producao_automatica where id_pre_etiqueta = 301"),
              QStringLiteral("Gerado Lote Entrada"));
    EXPECT_TRUE(tela->Executando());
}

// The line's log rows, oldest first.
QStringList mensagensDaLinha()
{
    TQuery query;
    query.SQL().Add(QStringLiteral("select mensagem_erro from vorma_pcp.producao_automatica "
                                   "where id_linha_producao = 3 order by id_producao_automatica"));
    query.Open();
    QStringList mensagens;
    for (; !query.Eof(); query.Next())
        mensagens << query.Fields(0).AsString();
    return mensagens;
}

// Every log row, oldest first, joined by "|": a row may lack its line.
std::string todasAsMensagens()
{
    TQuery query;
    query.SQL().Add(QStringLiteral(
        "select mensagem_erro from vorma_pcp.producao_automatica order by id_producao_automatica"));
    query.Open();
    QStringList mensagens;
    for (; !query.Eof(); query.Next())
        mensagens << query.Fields(0).AsString();
    return mensagens.join(u'|').toStdString();
}

// Waits on the test's thread without processing its events: the user-interface thread is busy.
bool aguardarSemEventos(const std::function<bool()>& condicao, int msecs = 10000)
{
    QElapsedTimer espera;
    espera.start();
    while (!condicao()) {
        if (espera.hasExpired(msecs))
            return false;
        QThread::msleep(10);
    }
    return true;
}

// A box and the row its turn writes.
struct TurnoDoPlc
{
    const char* nome;
    QString caixa;
    int preEtiqueta;
    QString mensagem;
};

void PrintTo(const TurnoDoPlc& turno, std::ostream* saida)
{
    *saida << turno.nome;
}

// Functions: the station's texts are not made yet while globals of this file are.
TurnoDoPlc Produzida()
{
    return {"produced", QStringLiteral("0000010040000000301R1008%16200g"), 301, LogCiclo::GeradoLoteEntrada};
}

// Pre-label 302 has no pieces.
TurnoDoPlc Recusada()
{
    return {"refused", QStringLiteral("0000010040000000302R1000%16200g"), 302, ErrosEstacao::ERROR_0010};
}

class HandshakeDoPlc : public AsuanStation, public ::testing::WithParamInterface<TurnoDoPlc>
{
};

// The PLC's link takes the box ("0") and asks for the next ("1"), each once, also while the
// user-interface thread is busy; the stop lowers the item once more.
TEST_P(HandshakeDoPlc, eachStateIsWrittenOncePerBoxByThePlcLinksThread)
{
    abrirTela(3);
    ASSERT_TRUE(aguardar([&] { return prontos() > 0; }));
    const qsizetype antes = plc.writes().size();

    ASSERT_TRUE(plc.presentBox(GetParam().caixa));
    ASSERT_TRUE(aguardarSemEventos([&] { return prontosDesde(antes).contains(QStringLiteral("1")); }))
        << prontosDesde(antes).join(u' ').toStdString();
    EXPECT_EQ(texto(QStringLiteral("select mensagem_erro from vorma_pcp.producao_automatica "
                                   "where id_pre_etiqueta = %1")
                        .arg(GetParam().preEtiqueta)),
              GetParam().mensagem);
    aguardar([] { return false; }, 500); // the queued calls of the user-interface thread run
    EXPECT_EQ(prontosDesde(antes).join(u' ').toStdString(), "0 1");

    ASSERT_TRUE(tela->Parar());
    tela->close(); // waits for the thread's end
    EXPECT_EQ(prontosDesde(antes).join(u' ').toStdString(), "0 1 0");
    EXPECT_EQ(plc.value(QStringLiteral("Esteira.Pronto")), QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(Plc, HandshakeDoPlc, ::testing::Values(Produzida(), Recusada()),
                         [](const ::testing::TestParamInfo<TurnoDoPlc>& info) {
                             return std::string(info.param.nome);
                         });

// A box presented again, what happens between its turn and the repeats, and the different box after.
struct RepeticaoDoPlc
{
    const char* nome;
    TurnoDoPlc primeira;
    std::function<void(PlcSimulator&, TF_ProducaoAutomatizada&)> entre;
    TurnoDoPlc seguinte;
};

void PrintTo(const RepeticaoDoPlc& repeticao, std::ostream* saida)
{
    *saida << repeticao.nome;
}

class RepeticaoNoPlc : public AsuanStation, public ::testing::WithParamInterface<RepeticaoDoPlc>
{
protected:
    // Presents the box and waits until the station took it and asked for the next.
    void apresentar(const QString& caixa)
    {
        const qsizetype antes = plc.writes().size();
        ASSERT_TRUE(plc.presentBox(caixa));
        ASSERT_TRUE(aguardar([&] {
            const QStringList escritas = prontosDesde(antes);
            return !escritas.isEmpty() && escritas.last() == QStringLiteral("1");
        })) << prontosDesde(antes).join(u' ').toStdString();
        EXPECT_EQ(prontosDesde(antes).join(u' ').toStdString(), "0 1");
        EXPECT_EQ(plc.value(QStringLiteral("Esteira.Identificador")), QStringLiteral("0")) << "taken";
    }
};

// A PLC whose ready item flickers over the box it presented last gets the handshake of that box's
// turn again, with no turn, row or label of its own; a different box is a turn as usual.
TEST_P(RepeticaoNoPlc, theLastBoxAgainIsAnsweredWithoutATurn)
{
    exec("update vorma_pcp.linha_producao set imprime_etiqueta_erro = 1 where id_linha_producao = 3");
    abrirTela(3);
    ASSERT_TRUE(aguardar([&] { return prontos() > 0; }));
    const RepeticaoDoPlc& caso = GetParam();

    ASSERT_NO_FATAL_FAILURE(apresentar(caso.primeira.caixa));
    ASSERT_TRUE(impressora.waitForJobs(1, 5000));
    EXPECT_EQ(todasAsMensagens(), caso.primeira.mensagem.toStdString());
    ASSERT_NO_FATAL_FAILURE(caso.entre(plc, *tela));

    for (int i = 0; i < 5; ++i)
        ASSERT_NO_FATAL_FAILURE(apresentar(caso.primeira.caixa)) << "repeat " << i;
    EXPECT_EQ(todasAsMensagens(), caso.primeira.mensagem.toStdString());
    EXPECT_EQ(texto("select count(*) from vorma_pcp.lote_entrada"),
              caso.primeira.mensagem == LogCiclo::GeradoLoteEntrada ? QStringLiteral("1")
                                                                    : QStringLiteral("0"));

    ASSERT_NO_FATAL_FAILURE(apresentar(caso.seguinte.caixa));
    EXPECT_EQ(todasAsMensagens(), (caso.primeira.mensagem + u'|' + caso.seguinte.mensagem).toStdString());
    ASSERT_TRUE(impressora.waitForJobs(2, 5000));
    EXPECT_EQ(impressora.jobs().size(), 2) << "one label per turn";
}

const auto SemPausa = [](PlcSimulator&, TF_ProducaoAutomatizada&) {};

// The periodic renewal: the old thread lowers the item, the new one raises it; the box is still
// the last one for the new thread.
const auto Renovacao = [](PlcSimulator& plc, TF_ProducaoAutomatizada& tela) {
    const qsizetype antes = plc.writes().size();
    const auto ultima = [&] { return plc.writes().constLast().value; };
    tela.SetIntervaloRenovacao(200);
    ASSERT_TRUE(PlantaDemo::aguardar([&] {
        const QList<PlcSimulator::Write> escritas = plc.writes().mid(antes);
        return escritas.size() >= 2 && escritas.constFirst().value == QStringLiteral("0") &&
               ultima() == QStringLiteral("1");
    }));
    tela.SetIntervaloRenovacao(3600 * 1000);
    // A renewal begun meanwhile ends with its new thread's "1" too.
    ASSERT_TRUE(PlantaDemo::aguardar([&] { return ultima() == QStringLiteral("1"); }));
};

INSTANTIATE_TEST_SUITE_P(
    Plc, RepeticaoNoPlc,
    ::testing::Values(RepeticaoDoPlc{"producedBox", Produzida(), SemPausa, Recusada()},
                      RepeticaoDoPlc{"refusedBox", Recusada(), SemPausa, Produzida()},
                      RepeticaoDoPlc{"producedBoxAfterARenewal", Produzida(), Renovacao, Recusada()}),
    [](const ::testing::TestParamInfo<RepeticaoDoPlc>& info) { return std::string(info.param.nome); });

const QString StatusQueda = QStringLiteral("Sem comunicação com o PLC - Reconectando...");

// How the PLC is lost and comes back.
struct QuedaPLC
{
    const char* nome;
    std::function<void(PlcSimulator&)> perder;
    std::function<void(PlcSimulator&, quint16 porta)> voltar;
};

void PrintTo(const QuedaPLC& queda, std::ostream* saida)
{
    *saida << queda.nome;
}

class QuedaDoPlc : public AsuanStation, public ::testing::WithParamInterface<QuedaPLC>
{
};

// One row for the outage and one for its end, the status shows the outage while it lasts, and the
// next box is produced once the PLC answers again.
TEST_P(QuedaDoPlc, isOneEventOnTheScreenAndTheStationResumesByItself)
{
    exec("update vorma_pcp.linha_producao set imprime_etiqueta_erro = 1 where id_linha_producao = 3");
    abrirTela(3);
    ASSERT_TRUE(aguardar([&] { return prontos() > 0; }));
    const quint16 porta = plc.port();
    GetParam().perder(plc);
    ASSERT_TRUE(aguardar([&] { return tela->edtprogresso->text() == StatusQueda; }));
    aguardar([] { return false; }, 4000); // several attempts to reconnect
    EXPECT_EQ(mensagensDaLinha(), QStringList{ErrosEstacao::ERROR_9996});
    EXPECT_EQ(tela->edtprogresso->text(), StatusQueda);
    EXPECT_TRUE(impressora.jobs().isEmpty()) << "no error label";

    GetParam().voltar(plc, porta);
    ASSERT_TRUE(plc.presentBox(QStringLiteral("0000010040000000301R1008%16200g")));
    ASSERT_TRUE(aguardar([&] { return mensagensDaLinha().size() == 3; }));
    EXPECT_EQ(mensagensDaLinha(), (QStringList{ErrosEstacao::ERROR_9996, LogCiclo::RetornoComunicacaoPLC,
                                               LogCiclo::GeradoLoteEntrada}));
    // The status comes through the user-interface thread's queue, maybe after the rows.
    EXPECT_TRUE(aguardar([&] {
        return tela->edtprogresso->text() == QStringLiteral("Aguardando a pesagem...");
    })) << tela->edtprogresso->text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Plc, QuedaDoPlc,
    ::testing::Values(QuedaPLC{"stopped", [](PlcSimulator& plc) { plc.stop(); },
                               [](PlcSimulator& plc, quint16 porta) {
                                   ASSERT_TRUE(plc.start(porta)) << plc.errorString().toStdString();
                               }},
                      QuedaPLC{"notAnswering", [](PlcSimulator& plc) { plc.stopAnswering(); },
                               [](PlcSimulator& plc, quint16) { plc.resumeAnswering(); }}),
    [](const ::testing::TestParamInfo<QuedaPLC>& info) { return std::string(info.param.nome); });

// The periodic renewal waits while the PLC is down: a new thread would find no PLC and stop the
// station, while the running one reconnects by itself.
TEST_F(AsuanStation, renewalWaitsDuringAPlcOutage)
{
    abrirTela(3);
    ASSERT_TRUE(aguardar([&] { return prontos() > 0; }));
    const TThreadLeitura* thread = tela->ThreadAtual();
    plc.stop();
    ASSERT_TRUE(aguardar([&] { return tela->edtprogresso->text() == StatusQueda; }));
    tela->SetIntervaloRenovacao(300);
    aguardar([] { return false; }, 1500);
    EXPECT_TRUE(tela->Executando());
    EXPECT_EQ(tela->ThreadAtual(), thread);
    EXPECT_TRUE(mensagens().empty()) << "no warning of a refused connection";
    EXPECT_EQ(mensagensDaLinha(), QStringList{ErrosEstacao::ERROR_9996});
}

// "Parar" during an outage ends the reading thread at once, not after its back-off.
TEST_F(AsuanStation, stopDuringAPlcOutageEndsTheThreadWithinTwoSeconds)
{
    abrirTela(3);
    ASSERT_TRUE(aguardar([&] { return prontos() > 0; }));
    plc.stop();
    ASSERT_TRUE(aguardar([&] { return tela->edtprogresso->text() == StatusQueda; }));
    aguardar([] { return false; }, 3000); // the back-off has reached its longest pause

    QElapsedTimer parada;
    parada.start();
    ASSERT_TRUE(tela->Parar());
    tela->close(); // waits for the thread's end
    EXPECT_LT(parada.elapsed(), 2000);
}

// The link comes back but its log row is refused: the thread ends on the failed row, and the PLC,
// which kept its memory through the outage, is told that the station is no longer ready.
TEST_F(AsuanStation, threadEndingOnAnExceptionLowersTheReadyItem)
{
    abrirTela(3);
    ASSERT_TRUE(aguardar([&] { return prontos() > 0; }));
    const quint16 porta = plc.port();
    plc.stop();
    ASSERT_TRUE(aguardar([&] { return tela->edtprogresso->text() == StatusQueda; }));
    ASSERT_EQ(plc.value(QStringLiteral("Esteira.Pronto")), QStringLiteral("1"));
    {
        QSqlDatabase direta = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("direta"));
        direta.setDatabaseName(erp.dir() + QStringLiteral("/vorma_pcp.sqlite"));
        ASSERT_TRUE(direta.open());
        QSqlQuery gatilho(direta);
        ASSERT_TRUE(
            gatilho.exec(QStringLiteral("CREATE TRIGGER recusa_log BEFORE INSERT ON producao_automatica "
                                        "BEGIN SELECT RAISE(ABORT, 'log recusado'); END")))
            << gatilho.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("direta"));
    ASSERT_TRUE(plc.start(porta)) << plc.errorString().toStdString();
    ASSERT_TRUE(aguardar([&] { return tela->ThreadAtual() == nullptr; }));
    EXPECT_TRUE(aguardar([&] { return plc.value(QStringLiteral("Esteira.Pronto")) == QStringLiteral("0"); }));
}

// The station against a PLC on pymodbus (pymodbus_plc.py), a Modbus server the project did not
// write, reached through the demo plant's map.
class AsuanPymodbus : public StationFixture
{
protected:
    AsuanPymodbus()
    {
        plc.start(QStringLiteral(PYMODBUS_PYTHON), {QStringLiteral(PYMODBUS_PLC)});
        EXPECT_TRUE(aguardar([&] { return saida().contains(QStringLiteral("listening ")); }))
            << plc.readAllStandardError().toStdString();
        const quint16 porta =
            saida().section(QLatin1Char(' '), 1, 1).section(QLatin1Char('\n'), 0, 0).toUShort();
        EXPECT_TRUE(gravarMapaTagsDemo(QStringLiteral(WTCLIENT_DIR), porta, mapa.caminho()));
    }

    ~AsuanPymodbus() override
    {
        if (tela)
            tela->close();
        plc.closeWriteChannel(); // ends the server
        if (!plc.waitForFinished(10000))
            plc.kill();
    }

    // Everything the PLC printed so far.
    QString saida()
    {
        impresso += QString::fromUtf8(plc.readAllStandardOutput());
        return impresso;
    }

    MapaTagsDoTeste mapa{database};
    QProcess plc;
    QString impresso;
};

TEST_F(AsuanPymodbus, boxFromThePlcIsProducedAndTheHandshakeGoesOn)
{
    abrirTela(3);
    ASSERT_TRUE(aguardar([&] { return saida().contains(QStringLiteral("write 1\n")); }))
        << saida().toStdString();

    plc.write("box 0000010040000000301R1008%16200g\n");
    // Taken by the station's 0, then the station waits for the next box.
    ASSERT_TRUE(aguardar([&] {
        const qsizetype tomada = saida().indexOf(QStringLiteral("taken\n"));
        return tomada >= 0 && saida().indexOf(QStringLiteral("write 1\n"), tomada) > tomada;
    })) << saida().toStdString();
    EXPECT_EQ(texto("select peso from vorma_pcp.lote_entrada where id_item_tabela_pcp = 1005"),
              QStringLiteral("15"));
    EXPECT_EQ(texto("select mensagem_erro from vorma_pcp.producao_automatica where id_pre_etiqueta = 301"),
              QStringLiteral("Gerado Lote Entrada"));
    EXPECT_TRUE(impressora.waitForJobs(1, 5000));
}

} // namespace
