// The Aplipack link: the message turned into the box's reading string on the demo plant, and the
// client against the applicator's simulated server.
#include "StationFixture.h"
#include "harness/AguardarEventos.h"
#include "runtime/ConvertError.h"
#include "station/ClienteAplipack.h"
#include "station/ConsultasEstacao.h"
#include "station/ErrosEstacao.h"
#include "station/Identificacao.h"
#include "station/ReceiveQueue.h"
#include "station/TDadosCiclo.h"
#include "tools/aplipack_server/AplipackServerSimulator.h"

#include <QElapsedTimer>

namespace {

// Checks two halves of the applicator link. Messages are first parsed against the demo database
// into reading strings, each case naming the expected reading, error and line, and the result is
// then carried on into the identification. After that a client talks to a simulated server on
// loopback, where received texts are compared both as signals and as queue entries, through
// restarts, late starts and closing. Client and server share the test's thread, so nothing moves
// between them unless a wait runs the event loop.
struct CasoLeitura
{
    const char* nome;
    QString mensagem;
    QString leitura; // the reading string returned
    QString erro;    // vERRO afterwards
    int linha;       // vLinhaProducao afterwards
};

// GoogleTest finds this overload by argument lookup; without it a failing case would be printed as
// the raw bytes of the struct.
void PrintTo(const CasoLeitura& caso, std::ostream* os)
{
    *os << caso.nome;
}

class AplipackLeitura : public StationFixture, public ::testing::WithParamInterface<CasoLeitura>
{
protected:
    AplipackLeitura()
    {
        // The parse and the identification both receive this query, so its statement has to be in
        // place before either runs.
        ConsultasEstacao::DefinirSql(linhaProducao, ConsultasEstacao::Q_LinhaProducao());
        // Pre-label 601 lies on a line that is not active.
        exec("insert into vorma_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, "
             "tipo_processo, utiliza_esteira_automatizada, fornecedor_esteira_automat) "
             "values (6, 1, 'LINHA INATIVA', 0, 'D', 1, 'Aplipack')");
        exec("insert into vorma_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, "
             "sequencial_produto, amostra) values (601, 'PE00601', 6, 1, 'N')");
        ciclo.vLinhaProducao = 99;
    }

    TQuery aux;
    TQuery linhaProducao;
    TDadosCiclo ciclo;
};

// A failed parse hands the message back unchanged, so each error case expects its own text as the
// reading.
TEST_P(AplipackLeitura, montaLeituraDaMensagem)
{
    const CasoLeitura& caso = GetParam();
    EXPECT_EQ(MensagemAplipack::MontarLeitura(caso.mensagem, ciclo, aux, linhaProducao), caso.leitura);
    EXPECT_EQ(ciclo.vERRO, caso.erro);
    EXPECT_EQ(ciclo.vLinhaProducao, caso.linha);
}

// Worked through: 001003006 splits into 001003, padded to the nine digits 000001003, and 006,
// which follows "R1". With the serial 0000000201 and 18.50 turned into 18500 grams, the reading is
// 0000010030000000201R1006%18500g.
const QString Demo201 = QStringLiteral("01PE00201 001003006 18.50");

// The expected lines pin the order of the checks: an unreadable weight leaves 99, so it is refused
// before the line is set, while an inactive line ends with 6 and a bad product code with 2, both
// after it. Case names become test names, so they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Mensagens, AplipackLeitura,
    ::testing::Values(
        CasoLeitura{"demoBox", Demo201, "0000010030000000201R1006%18500g", {}, 2},
        CasoLeitura{
            "weightWithThreeDecimals", "01PE00210 001005004 1.250", "0000010050000000210R1004%1250g", {}, 2},
        CasoLeitura{
            "zeroWeightPassesHere", "01PE00202 001003006 00000", "0000010030000000202R1006%0g", {}, 2},
        CasoLeitura{"noLeido", "01NO LEIDO 000000000 00000", "01NO LEIDO 000000000 00000",
                    ErrosEstacao::ERROR_0023, 99},
        CasoLeitura{"zeroIdentifier", "010000000 001003006 18.50", "010000000 001003006 18.50",
                    ErrosEstacao::ERROR_0001, 99},
        CasoLeitura{"unknownPreLabel", "01PE99999 001003006 18.50", "01PE99999 001003006 18.50",
                    ErrosEstacao::ERROR_0004, 99},
        CasoLeitura{"inactiveLine", "01PE00601 001001006 18.50", "01PE00601 001001006 18.50",
                    ErrosEstacao::ERROR_0014, 6},
        CasoLeitura{"weightNoNumber", "01PE00201 001003006 1x.50", "01PE00201 001003006 1x.50",
                    ErrosEstacao::ERROR_0002, 99},
        CasoLeitura{"weightMissing", "01PE00201", "01PE00201", ErrosEstacao::ERROR_0002, 99},
        CasoLeitura{"productCodeNoNumber", "01PE00201 0010x3006 18.50", "01PE00201 0010x3006 18.50",
                    ErrosEstacao::ERROR_0023, 2}),
    [](const ::testing::TestParamInfo<CasoLeitura>& info) { return std::string(info.param.nome); });

// A plain TEST_F on the parameterized fixture has no parameter, so GetParam must not be called
// here.
TEST_F(AplipackLeitura, lineSettingsComeFromThePreLabelsLine)
{
    exec("update vorma_pcp.linha_producao set imprime_etiqueta_erro = 1 where id_linha_producao = 2");
    // Starts opposite to the value in the table, so that the 1 below can only come from the call.
    ciclo.vImprimiEtiquetaErro = 0;
    MensagemAplipack::MontarLeitura(Demo201, ciclo, aux, linhaProducao);
    EXPECT_EQ(ciclo.vImprimiEtiquetaErro, 1);
    EXPECT_FALSE(linhaProducao.IsEmpty());
}

// The rebuilt reading passes the identification, which refuses a zero weight.
TEST_F(AplipackLeitura, identificationReadsTheRebuiltReading)
{
    // The order matters: the reading goes into FRetorno first, since the identification works on
    // the cycle data, and the fields are read last.
    ciclo.FRetorno = MensagemAplipack::MontarLeitura(Demo201, ciclo, aux, linhaProducao);
    Identificacao::IdentificarPreEtiqueta(ciclo, aux, linhaProducao);
    Identificacao::LerCamposLeitura(ciclo, TipoEsteira::Aplipack);
    EXPECT_EQ(ciclo.vERRO, QString());
    // The product code loses its leading zeros while the serial keeps all ten digits; the pieces
    // are the last two digits of 006, and 18500 grams become 18.5.
    EXPECT_EQ(ciclo.FCodigoProduto, QStringLiteral("1003"));
    EXPECT_EQ(ciclo.FNumeroCaixa, QStringLiteral("0000000201"));
    EXPECT_EQ(ciclo.FPecas, QStringLiteral("06"));
    EXPECT_DOUBLE_EQ(ciclo.Peso_Gravar, 18.5);

    // Fresh cycle data, so nothing from the sound turn above can hide or cause the error.
    TDadosCiclo zero;
    zero.FRetorno = MensagemAplipack::MontarLeitura(QStringLiteral("01PE00202 001003006 00000"), zero, aux,
                                                    linhaProducao);
    Identificacao::IdentificarPreEtiqueta(zero, aux, linhaProducao);
    Identificacao::LerCamposLeitura(zero, TipoEsteira::Aplipack);
    EXPECT_EQ(zero.vERRO, ErrosEstacao::ERROR_0002);
}

TEST(AplipackPeso, gramsFromTheWeightField)
{
    // Point and comma both count as the decimal separator, and a leading blank is accepted. 18.57
    // has no exact binary form, which makes it a check on rounding.
    const std::vector<std::pair<QString, QString>> casos = {
        {"1.250", "1250"},  {"18.50", "18500"}, {"00000", "0"},  {"0.005", "5"},
        {"18.57", "18570"}, {"1,25", "1250"},   {" 2.5", "2500"}};
    for (const auto& [campo, gramas] : casos)
        EXPECT_EQ(MensagemAplipack::PesoEmGramas(campo), gramas) << campo.toStdString();
    // Called directly, the conversion throws; in the parse cases above an unreadable weight ends
    // as ERROR_0002 instead.
    EXPECT_THROW(MensagemAplipack::PesoEmGramas(QStringLiteral("1.2.3")), EConvertError);
    EXPECT_THROW(MensagemAplipack::PesoEmGramas(QString()), EConvertError);
}

// With a condition that stays false this is a plain pause of msecs during which events still run.
bool aguardar(const std::function<bool()>& condicao, int msecs = 5000)
{
    return aguardarEventos(condicao, msecs);
}

// The applicator's server and the station's client on loopback, both on this thread.
class AplipackCliente : public ::testing::Test
{
protected:
    AplipackCliente()
    {
        EXPECT_TRUE(servidor.start()) << servidor.errorString().toStdString();
        QObject::connect(&cliente, &ClienteAplipack::textoRecebido,
                         [this](const QString& t) { textos << t; });
    }

    void conectar()
    {
        cliente.Abrir(QStringLiteral("127.0.0.1"), servidor.port());
        // Both ends are awaited, because a send before the server has registered the client would
        // reach nobody.
        ASSERT_TRUE(aguardar([&] { return cliente.Ativo() && servidor.clientCount() == 1; }));
    }

    void enviarERecebe(const QString& mensagem)
    {
        // Counted before sending, so that an earlier text cannot satisfy the wait.
        const qsizetype antes = textos.size();
        ASSERT_EQ(servidor.send(mensagem), 1);
        ASSERT_TRUE(aguardar([&] { return textos.size() > antes; }));
    }

    // The texts queued so far, taken out of the queue.
    QStringList naFila()
    {
        QStringList fila;
        // IsEmpty is asked first so that Take finds an entry and its result can be dereferenced.
        while (!cliente.Recebido().IsEmpty())
            fila << *cliente.Recebido().Take([] { return false; });
        return fila;
    }

    // Declared before the client and therefore destroyed after it.
    AplipackServerSimulator servidor;
    ClienteAplipack cliente{300};
    QStringList textos;
};

TEST_F(AplipackCliente, messageIsQueuedTrimmed)
{
    conectar();
    enviarERecebe(QStringLiteral("  ") + Demo201 + QStringLiteral(" "));
    EXPECT_EQ(naFila(), QStringList{Demo201});
    EXPECT_EQ(textos, QStringList{Demo201});
}

TEST_F(AplipackCliente, twoMessagesArrivingTogetherStayTwo)
{
    conectar();
    // No events run between the two sends, so both may reach the client in a single read.
    servidor.send(QStringLiteral("01PE00201 001003006 18.50"));
    servidor.send(QStringLiteral("01PE00202 001003006 17.25"));
    ASSERT_TRUE(aguardar([&] { return textos.size() == 2; }));
    const QStringList esperados{"01PE00201 001003006 18.50", "01PE00202 001003006 17.25"};
    EXPECT_EQ(textos, esperados);
    EXPECT_EQ(naFila(), esperados);
}

TEST_F(AplipackCliente, reconnectsWithinFiveSecondsAfterTheServerRestarts)
{
    conectar();
    int quedas = 0;
    int voltas = 0;
    QObject contexto; // the counts live only for this test
    QObject::connect(&cliente, &ClienteAplipack::perdida, &contexto, [&] { ++quedas; });
    // Connected after conectar(), so the first connection is not counted and exactly one return is
    // expected.
    QObject::connect(&cliente, &ClienteAplipack::restabelecida, &contexto, [&] { ++voltas; });
    servidor.stop();
    ASSERT_TRUE(aguardar([&] { return !cliente.Ativo(); }));

    // Down for longer than one retry: the refused attempts are retried, and count as one loss.
    aguardar([] { return false; }, 1500);
    EXPECT_EQ(quedas, 1);
    // Abrir is not called again, so the server has to come back on the port the client already
    // knows.
    ASSERT_TRUE(servidor.restart()) << servidor.errorString().toStdString();
    QElapsedTimer relogio;
    relogio.start();
    ASSERT_TRUE(aguardar([&] { return cliente.Ativo() && servidor.clientCount() == 1; }, 5000));
    EXPECT_LT(relogio.elapsed(), 5000);
    EXPECT_EQ(voltas, 1);
    enviarERecebe(Demo201);
    EXPECT_EQ(naFila(), QStringList{Demo201});
}

TEST_F(AplipackCliente, connectsWhenTheServerComesUpAfterTheStation)
{
    // Taken while the server still listens, because the client and the later start must use the
    // same number.
    const quint16 porta = servidor.port();
    servidor.stop();
    cliente.Abrir(QStringLiteral("127.0.0.1"), porta);
    aguardar([] { return false; }, 300);
    EXPECT_FALSE(cliente.Ativo());
    ASSERT_TRUE(servidor.start(porta));
    EXPECT_TRUE(aguardar([&] { return cliente.Ativo(); }, 5000));
}

TEST_F(AplipackCliente, closedClientStaysDown)
{
    conectar();
    cliente.Fechar();
    ASSERT_TRUE(aguardar([&] { return servidor.clientCount() == 0; }));
    servidor.restart();
    // Longer than two retry intervals, so a retry left running after Fechar would show up.
    aguardar([] { return false; }, 2 * ClienteAplipack::IntervaloReconexaoMs + 500);
    EXPECT_FALSE(cliente.Ativo());
    EXPECT_EQ(servidor.clientCount(), 0);
}

TEST_F(AplipackCliente, refusesMissingHostOrBadPort)
{
    EXPECT_THROW(cliente.Abrir(QString(), 9202), std::runtime_error);
    EXPECT_THROW(cliente.Abrir(QStringLiteral("127.0.0.1"), 0), std::runtime_error);
    // 70000 exceeds 65535 and would wrap to 4464 in 16 bits, so the range has to be checked before
    // any narrowing.
    EXPECT_THROW(cliente.Abrir(QStringLiteral("127.0.0.1"), 70000), std::runtime_error);
}

} // namespace
