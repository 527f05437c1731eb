// ClienteOPC loading the WTClient.DLL stand-in and talking to the PLC simulator.
#include "station/U_ProducaoAutomatizada_ErrorTable.h"
#include "station/U_ProducaoAutomatizada_OPC.h"
#include "tools/plc_simulator/PlcSimulator.h"

#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace {

const QString Servidor = QStringLiteral("DEMO.OPC.Server");
const QString TagWrite = QStringLiteral("Esteira.Pronto");
const QString TagIdent = QStringLiteral("Esteira.Identificador");
const QString TagRead = QStringLiteral("Esteira.Dados");

QString dado(int i)
{
    return PlcSimulator::dataItemName(TagRead, i);
}

QString erroDe(const std::function<void()>& passo)
{
    try {
        passo();
    } catch (const ErroOPC& e) {
        return e.Message();
    }
    return {};
}

class OpcTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plc.defineStationItems(TagWrite, TagIdent, TagRead);
        ASSERT_TRUE(plc.start()) << plc.errorString().toStdString();
        qputenv("WTCLIENT_PLC_ADDRESS", plc.address().toLatin1());
        cliente.CarregarBiblioteca(QStringLiteral(WTCLIENT_DIR));
    }

    void conectarEMontar()
    {
        cliente.ConectarServidorOPC(Servidor);
        cliente.MontarEstruturaLeitura(TagWrite, TagIdent, TagRead);
    }

    PlcSimulator plc{Servidor};
    ClienteOPC cliente;
};

TEST(OpcLibrary, missingLibrary_raisesTheLoadFailureText)
{
    QTemporaryDir pasta;
    ClienteOPC cliente;
    try {
        cliente.CarregarBiblioteca(pasta.path());
        FAIL() << "loaded from an empty folder";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("Ocorreu uma falha na carga da biblioteca dinâmica \"WTClient.DLL\"!"));
    }
    EXPECT_FALSE(cliente.BibliotecaCarregada());
}

TEST(OpcLibrary, fileThatIsNoLibrary_raisesTheLoadersText)
{
    QTemporaryDir pasta;
    QFile arquivo(pasta.filePath(QStringLiteral("WTClient.DLL")));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write("MZ not an ELF object");
    arquivo.close();
    ClienteOPC cliente;
    try {
        cliente.CarregarBiblioteca(pasta.path());
        FAIL() << "loaded a file that is no library";
    } catch (const std::runtime_error& e) {
        const QString texto = QString::fromUtf8(e.what());
        EXPECT_TRUE(texto.contains(arquivo.fileName())) << e.what();
        EXPECT_FALSE(texto.startsWith(QStringLiteral("Ocorreu uma falha"))) << e.what();
    }
    EXPECT_FALSE(cliente.BibliotecaCarregada());
}

TEST_F(OpcTest, connect_listsTheServersItemsByTheirNames)
{
    plc.setValue(QStringLiteral("Esteira.Situação"), QStringLiteral("ok"));
    cliente.ConectarServidorOPC(Servidor);
    EXPECT_TRUE(cliente.Conectado());
    EXPECT_EQ(cliente.ItensServidor(), plc.itemNames());
    EXPECT_TRUE(cliente.ItensServidor().contains(QStringLiteral("Esteira.Situação")));
}

TEST_F(OpcTest, connectionRefused_raisesError9995)
{
    const struct
    {
        const char* caso;
        QString servidor;
        QByteArray endereco; // WTCLIENT_PLC_ADDRESS; empty: the simulator's
        bool plcNoAr;
    } casos[] = {
        {"unknown server", QStringLiteral("OUTRO.OPC.Server"), {}, true},
        {"empty server", QString(), {}, true},
        {"port not a number", Servidor, "127.0.0.1:porta", true},
        {"nothing listening", Servidor, {}, false},
    };
    const QByteArray enderecoSimulador = plc.address().toLatin1();
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        if (!caso.plcNoAr)
            plc.stop();
        qputenv("WTCLIENT_PLC_ADDRESS", caso.endereco.isEmpty() ? enderecoSimulador : caso.endereco);
        EXPECT_EQ(erroDe([&] { cliente.ConectarServidorOPC(caso.servidor); }), ErrosEstacao::ERROR_9995);
        EXPECT_FALSE(cliente.Conectado());
    }
}

TEST_F(OpcTest, readingStructure_registersWriteReadyAndThirtyTwoDataItems)
{
    conectarEMontar();
    QStringList esperados{TagWrite, TagIdent};
    for (int i = 0; i <= ClienteOPC::QtdeTagLeitura; ++i)
        esperados.append(dado(i));
    esperados.sort();
    EXPECT_EQ(plc.addedItems(), esperados);
    EXPECT_EQ(cliente.NumeroItensSelecionados(), 34);
}

TEST_F(OpcTest, itemRefused_raisesTheItemsErrorAndStops)
{
    const struct
    {
        const char* caso;
        QString itemAusente;
        QString erro;
        int registrados;
    } casos[] = {
        {"write item", TagWrite, ErrosEstacao::ERROR_9996, 0},
        {"ready item", TagIdent, ErrosEstacao::ERROR_9996, 1},
        {"data item 5", dado(5), ErrosEstacao::ERROR_9993, 7},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        plc.defineStationItems(TagWrite, TagIdent, TagRead);
        plc.removeItem(caso.itemAusente);
        cliente.ConectarServidorOPC(Servidor);
        EXPECT_EQ(erroDe([&] { cliente.MontarEstruturaLeitura(TagWrite, TagIdent, TagRead); }), caso.erro);
        EXPECT_EQ(cliente.NumeroItensSelecionados(), caso.registrados);
        EXPECT_EQ(plc.addedItems().size(), caso.registrados);
        cliente.DesconectarOPC();
    }
}

TEST_F(OpcTest, boxIdentification_followsTheReadyItem)
{
    conectarEMontar();
    EXPECT_EQ(cliente.LerIdentificacaoCaixa(), QString()) << "ready item 0";

    const QString leitura = QStringLiteral("000012345000000123 4R1%1250g");
    const QString casos[] = {QStringLiteral("012"), leitura,
                             QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345")};
    for (const QString& caixa : casos) {
        SCOPED_TRACE(caixa.toStdString());
        ASSERT_TRUE(plc.presentBox(caixa));
        EXPECT_EQ(cliente.LerIdentificacaoCaixa(), caixa);
        EXPECT_EQ(cliente.Qualidade(), WT_QUALITY_GOOD);
    }
    EXPECT_EQ(plc.value(dado(0)), QStringLiteral("65"));
}

TEST_F(OpcTest, boxIdentification_skipsEmptyAndZeroCodesAfterTheFirst)
{
    conectarEMontar();
    ASSERT_TRUE(plc.presentBox(QStringLiteral("AB")));
    plc.setValue(dado(2), QStringLiteral("0"));
    plc.setValue(dado(3), QStringLiteral(" 67 "));
    EXPECT_EQ(cliente.LerIdentificacaoCaixa(), QStringLiteral("ABC"));
}

TEST_F(OpcTest, boxIdentification_badItems_raiseTheirErrors)
{
    const struct
    {
        const char* caso;
        QString item;
        std::optional<QString> valor; // nothing: the item disappears from the PLC
        QString erro;
    } casos[] = {
        {"ready item gone", TagIdent, std::nullopt, ErrosEstacao::ERROR_9996},
        {"data item gone", dado(3), std::nullopt, ErrosEstacao::ERROR_9997},
        {"data item not a number", dado(3), QStringLiteral("4x"), ErrosEstacao::ERROR_9997},
        {"data item out of range", dado(3), QStringLiteral("70000"), ErrosEstacao::ERROR_9997},
        {"first data item empty", dado(0), QString(), ErrosEstacao::ERROR_9997},
    };
    conectarEMontar();
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        plc.defineStationItems(TagWrite, TagIdent, TagRead);
        ASSERT_TRUE(plc.presentBox(QStringLiteral("0123456789")));
        if (caso.valor)
            plc.setValue(caso.item, *caso.valor);
        else
            plc.removeItem(caso.item);
        EXPECT_EQ(erroDe([&] { cliente.LerIdentificacaoCaixa(); }), caso.erro);
    }
}

TEST_F(OpcTest, plcGoneAfterConnection_readRaises9996AndWriteFails)
{
    conectarEMontar();
    plc.stop();
    EXPECT_EQ(erroDe([&] { cliente.LerIdentificacaoCaixa(); }), ErrosEstacao::ERROR_9996);
    EXPECT_FALSE(cliente.EscreverItemOPC(TagWrite, ClienteOPC::ItemEscrita, QStringLiteral("1")));
}

TEST_F(OpcTest, handshake_processingTakesTheBoxAndWaitingAsksForTheNext)
{
    conectarEMontar();
    EXPECT_TRUE(cliente.EscreverItemOPC(TagWrite, ClienteOPC::ItemEscrita, QStringLiteral("1")));
    EXPECT_EQ(plc.value(TagWrite), QStringLiteral("1"));

    ASSERT_TRUE(plc.presentBox(QStringLiteral("012")));
    EXPECT_EQ(cliente.LerIdentificacaoCaixa(), QStringLiteral("012"));
    EXPECT_TRUE(cliente.EscreverItemOPC(TagWrite, ClienteOPC::ItemEscrita, QStringLiteral("0")));
    EXPECT_EQ(plc.value(TagIdent), QStringLiteral("0"));
    EXPECT_EQ(cliente.LerIdentificacaoCaixa(), QString()) << "the same box read twice";
    EXPECT_TRUE(cliente.EscreverItemOPC(TagWrite, ClienteOPC::ItemEscrita, QStringLiteral("1")));

    const QList<PlcSimulator::Write> escritas = plc.writes();
    ASSERT_EQ(escritas.size(), 3);
    EXPECT_EQ(escritas.at(0).value, QStringLiteral("1"));
    EXPECT_EQ(escritas.at(1).value, QStringLiteral("0"));
    EXPECT_EQ(escritas.at(2).value, QStringLiteral("1"));
    for (const PlcSimulator::Write& escrita : escritas)
        EXPECT_EQ(escrita.item, TagWrite);
}

TEST_F(OpcTest, writeToAnUnregisteredItem_isRefused)
{
    conectarEMontar();
    EXPECT_FALSE(cliente.EscreverItemOPC(TagWrite, 50, QStringLiteral("1")));
    EXPECT_TRUE(plc.writes().isEmpty());
}

TEST_F(OpcTest, read_givesTheValueAndItsTimeStamp)
{
    conectarEMontar();
    plc.setValue(dado(7), QStringLiteral("55"));
    EXPECT_EQ(cliente.LerItemOPC(7), QStringLiteral("55"));
    EXPECT_NEAR(cliente.DataHoraLeitura(), Now(), 5.0 / 86400.0);
    EXPECT_EQ(cliente.LerItemOPC(40), std::nullopt);
}

TEST_F(OpcTest, disconnect_removesTheItemsAndClosesOnce)
{
    conectarEMontar();
    cliente.DesconectarOPC();
    EXPECT_FALSE(cliente.Conectado());
    EXPECT_EQ(cliente.NumeroItensSelecionados(), 0);
    EXPECT_TRUE(plc.addedItems().isEmpty());
    EXPECT_FALSE(cliente.EscreverItemOPC(TagWrite, ClienteOPC::ItemEscrita, QStringLiteral("0")));
    cliente.DesconectarOPC();
    EXPECT_FALSE(cliente.Conectado());
}

TEST_F(OpcTest, writesFromAnotherThread_whileReading_bothSucceed)
{
    conectarEMontar();
    ASSERT_TRUE(plc.presentBox(QStringLiteral("012")));
    std::atomic<int> escritasFalhas = 0;
    std::thread escritor([&] {
        for (int i = 0; i < 200; ++i)
            // "1" only: a "0" would take the box away.
            if (!cliente.EscreverItemOPC(TagWrite, ClienteOPC::ItemEscrita, QStringLiteral("1")))
                ++escritasFalhas;
    });
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(cliente.LerIdentificacaoCaixa(), QStringLiteral("012"));
    escritor.join();
    EXPECT_EQ(escritasFalhas, 0);
    EXPECT_EQ(plc.writes().size(), 200);
}

} // namespace
