// ClienteOPC loading WTClient.DLL and talking Modbus TCP to the PLC simulator through a tag map.
#include "harness/AguardarEventos.h"
#include "station/ClienteOPC.h"
#include "station/ErrosEstacao.h"
#include "tools/plc_simulator/PlcSimulator.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace {

// The simulator is created with this name and its map carries it as the section name, so a
// connection has to ask for the same one.
const QString Servidor = QStringLiteral("DEMO.OPC.Server");
const QString TagWrite = QStringLiteral("Esteira.Pronto");
const QString TagIdent = QStringLiteral("Esteira.Identificador");
const QString TagRead = QStringLiteral("Esteira.Dados");

// Takes the name from the simulator, so the tests and the generated tag map cannot disagree on how
// data items are numbered.
QString dado(int i)
{
    return PlcSimulator::dataItemName(TagRead, i);
}

// Turns an expected ErroOPC into its text. A step that raises nothing gives an empty string, which
// then fails the comparison, and an exception of another type passes through and fails the test.
QString erroDe(const std::function<void()>& passo)
{
    try {
        passo();
    } catch (const ErroOPC& e) {
        return e.Message();
    }
    return {};
}

// Replaces the whole file. The QFile is closed when the function returns, so the text is on disk
// before the library opens the map.
bool gravar(const QString& caminho, const QString& texto)
{
    QFile arquivo(caminho);
    return arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) && arquivo.write(texto.toUtf8()) >= 0;
}

class OpcTest : public ::testing::Test
{
protected:
    // Sets only the path of the map and loads the library; no map file exists yet and no
    // connection is made. Tests can therefore write a map of their own, or none, before they
    // connect.
    void SetUp() override
    {
        plc.defineStationItems(TagWrite, TagIdent, TagRead);
        ASSERT_TRUE(plc.start()) << plc.errorString().toStdString();
        qputenv("WTCLIENT_TAG_MAP", mapa().toUtf8());
        cliente.CarregarBiblioteca(QStringLiteral(WTCLIENT_DIR));
    }

    // The variable belongs to the process, so it would otherwise still point later tests at a
    // folder that is deleted with this fixture.
    void TearDown() override { qunsetenv("WTCLIENT_TAG_MAP"); }

    QString mapa() const { return pasta.filePath(QStringLiteral("wtclient.ini")); }

    // The simulator's own map, read by the library at the next connection.
    void escreverMapa() { ASSERT_TRUE(plc.writeTagMap(mapa())); }

    // The map has to be written first because it is read at the moment of connecting, and items
    // can be registered only on an open connection.
    void conectarEMontar()
    {
        escreverMapa();
        cliente.ConectarServidorOPC(Servidor);
        cliente.MontarEstruturaLeitura(TagWrite, TagIdent, TagRead);
    }

    QTemporaryDir pasta;
    // Declared before the client, so it is destroyed after it: the client can close its connection
    // while the simulator still exists.
    PlcSimulator plc{Servidor};
    ClienteOPC cliente;
};

TEST(OpcLibrary, missingLibrary_raisesTheLoadFailureText)
{
    QTemporaryDir pasta;
    ClienteOPC cliente;
    // Loading fails with a std::runtime_error and its own text, not with the station's ErroOPC
    // used for connection and item errors.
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
    // The file has the right name but is no loadable object, so the search succeeds and the system
    // loader refuses it. Its message names the file, which sets it apart from the text for a
    // missing library.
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

TEST_F(OpcTest, connect_listsTheMapsItemsInItsOrder)
{
    // The added line falls into the section that the simulator's map ends with. Its accented name
    // must come back unchanged from the UTF-8 file.
    ASSERT_TRUE(gravar(mapa(), plc.tagMap() + QStringLiteral("Esteira.Situação = input 7\n")));
    // The name is given in lower case while the map has it partly in capitals, so the section has
    // to be found without regard to case.
    cliente.ConectarServidorOPC(QStringLiteral("demo.opc.server"));
    EXPECT_TRUE(cliente.Conectado());
    QStringList esperados{TagWrite, TagIdent};
    // The upper bound is included: the data items run from 0 to QtdeTagLeitura, one more than the
    // constant says.
    for (int i = 0; i <= ClienteOPC::QtdeTagLeitura; ++i)
        esperados.append(dado(i));
    esperados.append(QStringLiteral("Esteira.Situação"));
    EXPECT_EQ(cliente.ItensServidor(), esperados);
}

TEST_F(OpcTest, connectionRefused_raisesError9995)
{
    struct Caso
    {
        const char* caso;
        QString servidor;
        std::function<QString()> mapa; // the map's text; nothing: no map file
        bool plcNoAr;
    };
    // A section with a port and an item but no address, filled in with the server name and the
    // simulator's port, so that the address is the only thing missing.
    const QString semEndereco = QStringLiteral("[%1]\nport = %2\nEsteira.Pronto = holding 0\n");
    // Whatever the cause, the caller sees the same error 9995. The address limits are those of a
    // 16-bit number: 65536 is one past the last, and ten items from 65530 would end at 65539. The
    // case with nothing listening stays last because the simulator is not started again after it.
    const Caso casos[] = {
        {"server not in the map", QStringLiteral("OUTRO.OPC.Server"), [&] { return plc.tagMap(); }, true},
        {"empty server", QString(), [&] { return plc.tagMap(); }, true},
        {"no map file", Servidor, nullptr, true},
        {"map line not a register", Servidor,
         [&] { return plc.tagMap() + QStringLiteral("Esteira.Outro = holdin 3\n"); }, true},
        {"map address out of range", Servidor,
         [&] { return plc.tagMap() + QStringLiteral("Esteira.Outro = coil 65536\n"); }, true},
        {"map range past the last address", Servidor,
         [&] { return plc.tagMap() + QStringLiteral("Esteira.Lote[0..9] = input 65530\n"); }, true},
        {"item named twice", Servidor,
         [&] { return plc.tagMap() + QStringLiteral("Esteira.Pronto = coil 1\n"); }, true},
        {"port not a number", Servidor, [&] { return plc.tagMap() + QStringLiteral("port = porta\n"); },
         true},
        {"section without address", Servidor, [&] { return semEndereco.arg(Servidor).arg(plc.port()); },
         true},
        {"nothing listening", Servidor, [&] { return plc.tagMap(); }, false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.caso);
        // Removes the previous case's map, so the case without a file really has none.
        QFile::remove(mapa());
        if (caso.mapa) {
            ASSERT_TRUE(gravar(mapa(), caso.mapa()));
        }
        // Stopped only after the map was written, so the map still names a valid port and the
        // refusal comes from the connection itself.
        if (!caso.plcNoAr)
            plc.stop();
        EXPECT_EQ(erroDe([&] { cliente.ConectarServidorOPC(caso.servidor); }), ErrosEstacao::ERROR_9995);
        EXPECT_FALSE(cliente.Conectado());
    }
}

TEST_F(OpcTest, readingStructure_registersWriteReadyAndThirtyTwoDataItems)
{
    conectarEMontar();
    // One write item, one ready item and 32 data items make 34. All of them share a single
    // connection to the PLC.
    EXPECT_EQ(cliente.NumeroItensSelecionados(), 34);
    EXPECT_EQ(plc.connections(), 1);
}

// An item is refused when the map does not name it, and when the PLC does not answer its register.
TEST_F(OpcTest, itemRefused_raisesTheItemsErrorAndStops)
{
    // registrados is the number of items accepted before the refused one. For data item 5 that is
    // 7: the write item, the ready item and data items 0 to 4.
    const struct
    {
        const char* caso;
        QString item;
        bool noMapa; // false: in the map, but the PLC does not expose it
        QString erro;
        int registrados;
    } casos[] = {
        {"write item not in the map", TagWrite, false, ErrosEstacao::ERROR_9996, 0},
        {"write item not on the PLC", TagWrite, true, ErrosEstacao::ERROR_9996, 0},
        {"ready item not in the map", TagIdent, false, ErrosEstacao::ERROR_9996, 1},
        {"ready item not on the PLC", TagIdent, true, ErrosEstacao::ERROR_9996, 1},
        {"data item 5 not in the map", dado(5), false, ErrosEstacao::ERROR_9993, 7},
        {"data item 5 not on the PLC", dado(5), true, ErrosEstacao::ERROR_9993, 7},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        // Puts back the item that the previous case removed.
        plc.defineStationItems(TagWrite, TagIdent, TagRead);
        // The order of the two steps makes the case. Writing the map first leaves the item named
        // but unanswered by the PLC; removing it first leaves it out of the map as well.
        if (caso.noMapa) {
            escreverMapa();
            plc.removeItem(caso.item);
        } else {
            plc.removeItem(caso.item);
            escreverMapa();
        }
        // The connection succeeds even though an item is missing; the refusal comes only when that
        // item is registered.
        cliente.ConectarServidorOPC(Servidor);
        EXPECT_EQ(erroDe([&] { cliente.MontarEstruturaLeitura(TagWrite, TagIdent, TagRead); }), caso.erro);
        EXPECT_EQ(cliente.NumeroItensSelecionados(), caso.registrados);
        // Clears the registered items and makes the next case read its own map, since the map is
        // read only when connecting.
        cliente.DesconectarOPC();
    }
}

TEST_F(OpcTest, boxIdentification_followsTheReadyItem)
{
    conectarEMontar();
    // While the ready item is 0 there is no box, and that is an empty string, not an error.
    EXPECT_EQ(cliente.LerIdentificacaoCaixa(), QString()) << "ready item 0";

    const QString leitura = QStringLiteral("000012345000000123 4R1%1250g");
    // The lengths go from 3 characters to 32; the last text, 26 letters and 6 digits, fills all
    // the data items.
    const QString casos[] = {QStringLiteral("012"), leitura,
                             QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345")};
    for (const QString& caixa : casos) {
        SCOPED_TRACE(caixa.toStdString());
        ASSERT_TRUE(plc.presentBox(caixa));
        EXPECT_EQ(cliente.LerIdentificacaoCaixa(), caixa);
        EXPECT_EQ(cliente.Qualidade(), WT_QUALITY_GOOD);
    }
    // Each data item holds one character code as decimal text, so the "A" that starts the last box
    // reads as 65.
    EXPECT_EQ(plc.value(dado(0)), QStringLiteral("65"));
}

TEST_F(OpcTest, boxIdentification_skipsZeroCodesAfterTheFirst)
{
    conectarEMontar();
    ASSERT_TRUE(plc.presentBox(QStringLiteral("AB")));
    // "AB" fills items 0 and 1 and leaves item 2 at 0; 67 in item 3 is "C". Reading ABC shows that
    // a zero in the middle is skipped and does not end the text.
    ASSERT_TRUE(plc.setValue(dado(3), QStringLiteral("67")));
    EXPECT_EQ(cliente.LerIdentificacaoCaixa(), QStringLiteral("ABC"));
}

TEST_F(OpcTest, boxIdentification_registersNoLongerAnswered_raiseTheirErrors)
{
    const struct
    {
        QString item;
        QString erro;
    } casos[] = {
        {TagIdent, ErrosEstacao::ERROR_9996},
        {dado(3), ErrosEstacao::ERROR_9997},
    };
    // Connected once, with all the items still present. They disappear only afterwards, so the
    // errors come from reading and not from registering.
    conectarEMontar();
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.item.toStdString());
        plc.defineStationItems(TagWrite, TagIdent, TagRead);
        // The ready item must be set, or the read would return an empty string before it reached
        // the data items. Ten characters also make sure that item 3 belongs to the box.
        ASSERT_TRUE(plc.presentBox(QStringLiteral("0123456789")));
        // The code tells which part failed: 9996 for the ready item and 9997 for a data item.
        plc.removeItem(caso.item);
        EXPECT_EQ(erroDe([&] { cliente.LerIdentificacaoCaixa(); }), caso.erro);
    }
}

// A PLC that went away and one that stopped answering: reads raise 9996, writes fail, and a new
// connection works once the PLC is back.
TEST_F(OpcTest, plcLostAfterConnection_readRaises9996AndANewConnectionReadsAgain)
{
    const struct
    {
        const char* caso;
        std::function<void(PlcSimulator&)> perder;
        std::function<void(PlcSimulator&)> voltar;
    } casos[] = {
        {"stopped", [](PlcSimulator& p) { p.stop(); },
         [](PlcSimulator& p) { ASSERT_TRUE(p.start(p.port())) << p.errorString().toStdString(); }},
        {"not answering", [](PlcSimulator& p) { p.stopAnswering(); },
         [](PlcSimulator& p) { p.resumeAnswering(); }},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        conectarEMontar();
        // Kept before the loss because port() is 0 once the simulator has stopped. It has to
        // return on the same port, since the map on disk is not written again before the client
        // reconnects.
        const quint16 porta = plc.port();
        caso.perder(plc);
        EXPECT_EQ(erroDe([&] { cliente.LerIdentificacaoCaixa(); }), ErrosEstacao::ERROR_9996);
        // A lost PLC makes a read raise an error, but a write only returns false, so callers have
        // to check the result.
        EXPECT_FALSE(cliente.EscreverItemOPC(TagWrite, ClienteOPC::ItemEscrita, QStringLiteral("1")));

        // The old connection is dropped first. Connecting alone is not enough afterwards: the
        // items have to be registered again before a box can be read.
        cliente.DesconectarOPC();
        if (plc.port() == 0) {
            ASSERT_TRUE(plc.start(porta)) << plc.errorString().toStdString();
        } else {
            caso.voltar(plc);
        }
        ASSERT_TRUE(plc.presentBox(QStringLiteral("012")));
        cliente.ConectarServidorOPC(Servidor);
        cliente.MontarEstruturaLeitura(TagWrite, TagIdent, TagRead);
        EXPECT_EQ(cliente.LerIdentificacaoCaixa(), QStringLiteral("012"));
        cliente.DesconectarOPC();
        plc.defineStationItems(TagWrite, TagIdent, TagRead);
    }
}

TEST_F(OpcTest, handshake_processingTakesTheBoxAndWaitingAsksForTheNext)
{
    conectarEMontar();
    // Writing 1 says that the station is waiting for a box, and writing 0 says that it has taken
    // one.
    EXPECT_TRUE(cliente.EscreverItemOPC(TagWrite, ClienteOPC::ItemEscrita, QStringLiteral("1")));
    EXPECT_EQ(plc.value(TagWrite), QStringLiteral("1"));

    ASSERT_TRUE(plc.presentBox(QStringLiteral("012")));
    EXPECT_EQ(cliente.LerIdentificacaoCaixa(), QStringLiteral("012"));
    EXPECT_TRUE(cliente.EscreverItemOPC(TagWrite, ClienteOPC::ItemEscrita, QStringLiteral("0")));
    // The simulator answers the 0 by clearing its ready item, which is what keeps the same box
    // from being read a second time.
    EXPECT_EQ(plc.value(TagIdent), QStringLiteral("0"));
    EXPECT_EQ(cliente.LerIdentificacaoCaixa(), QString()) << "the same box read twice";
    EXPECT_TRUE(cliente.EscreverItemOPC(TagWrite, ClienteOPC::ItemEscrita, QStringLiteral("1")));

    // The log holds the three writes in order, all to the write item, so reading the box wrote
    // nothing to the PLC.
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
    // The tag name is valid but nothing is registered under number 50, so the number decides and
    // nothing reaches the PLC.
    EXPECT_FALSE(cliente.EscreverItemOPC(TagWrite, 50, QStringLiteral("1")));
    EXPECT_TRUE(plc.writes().isEmpty());
}

// Each kind of register the map names: read as decimal text, written only when the PLC's
// table can be written and the text fits it.
TEST_F(OpcTest, registerKinds_readAndWrittenAsTheirTableAllows)
{
    const QString item = QStringLiteral("Esteira.Teste");
    // valor is what the PLC holds before the write and escrita is what the client tries to write.
    // 65535 is the largest 16-bit value and has to be read as unsigned. Input registers and
    // discrete inputs can only be read, whatever the text.
    const struct
    {
        const char* caso;
        PlcSimulator::Register onde;
        QString valor;
        QString escrita;
        bool aceita;
    } casos[] = {
        {"holding register",
         {QModbusDataUnit::HoldingRegisters, 40},
         QStringLiteral("65535"),
         QStringLiteral("1"),
         true},
        {"holding register, text no number",
         {QModbusDataUnit::HoldingRegisters, 40},
         QStringLiteral("7"),
         QStringLiteral("x"),
         false},
        {"holding register, past 16 bits",
         {QModbusDataUnit::HoldingRegisters, 40},
         QStringLiteral("7"),
         QStringLiteral("65536"),
         false},
        {"input register",
         {QModbusDataUnit::InputRegisters, 3},
         QStringLiteral("49"),
         QStringLiteral("1"),
         false},
        {"coil", {QModbusDataUnit::Coils, 5}, QStringLiteral("0"), QStringLiteral("1"), true},
        {"coil, not a bit", {QModbusDataUnit::Coils, 5}, QStringLiteral("1"), QStringLiteral("2"), false},
        {"discrete input",
         {QModbusDataUnit::DiscreteInputs, 6},
         QStringLiteral("1"),
         QStringLiteral("0"),
         false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        // The same item name is moved to another register in each case, so the map has to be
        // written again and the client connected again.
        plc.defineItem(item, caso.onde);
        ASSERT_TRUE(plc.setValue(item, caso.valor));
        escreverMapa();
        cliente.ConectarServidorOPC(Servidor);
        // Registers a single item directly, without building the full reading structure, because
        // this map item is the only one under test.
        cliente.AdicionarItemOPC(item, ClienteOPC::ItemEscrita);
        EXPECT_EQ(cliente.LerItemOPC(ClienteOPC::ItemEscrita), caso.valor);
        EXPECT_EQ(cliente.EscreverItemOPC(item, ClienteOPC::ItemEscrita, caso.escrita), caso.aceita);
        // A refused write must leave the earlier value in place; returning false is not enough.
        EXPECT_EQ(plc.value(item), caso.aceita ? caso.escrita : caso.valor);
        cliente.DesconectarOPC();
    }
}

TEST_F(OpcTest, read_givesTheValueAndItsTimeStamp)
{
    conectarEMontar();
    ASSERT_TRUE(plc.setValue(dado(7), QStringLiteral("55")));
    EXPECT_EQ(cliente.LerItemOPC(7), QStringLiteral("55"));
    // Times are counted in days, so 5/86400 allows a difference of five seconds.
    EXPECT_NEAR(cliente.DataHoraLeitura(), Now(), 5.0 / 86400.0);
    // An item that was never registered gives no value at all, which differs from an empty text.
    EXPECT_EQ(cliente.LerItemOPC(40), std::nullopt);
}

TEST_F(OpcTest, disconnect_closesTheConnectionOnce)
{
    conectarEMontar();
    ASSERT_EQ(plc.connections(), 1);
    cliente.DesconectarOPC();
    EXPECT_FALSE(cliente.Conectado());
    EXPECT_EQ(cliente.NumeroItensSelecionados(), 0);
    // The client's own state changes at once, but the simulator learns of the closed socket
    // through events, so the test has to let them run before counting connections.
    EXPECT_TRUE(aguardarEventos([&] { return plc.connections() == 0; }));
    EXPECT_FALSE(cliente.EscreverItemOPC(TagWrite, ClienteOPC::ItemEscrita, QStringLiteral("0")));
    // A second disconnect has to be accepted quietly, as callers may clean up without knowing
    // whether the connection is still open.
    cliente.DesconectarOPC();
    EXPECT_FALSE(cliente.Conectado());
}

TEST_F(OpcTest, writesFromAnotherThread_whileReading_bothSucceed)
{
    conectarEMontar();
    ASSERT_TRUE(plc.presentBox(QStringLiteral("012")));
    // Counted in the writer thread and checked in the main one after the join, so no gtest check
    // runs outside the main thread.
    std::atomic<int> escritasFalhas = 0;
    std::thread escritor([&] {
        for (int i = 0; i < 200; ++i)
            // "1" only: a "0" would take the box away.
            if (!cliente.EscreverItemOPC(TagWrite, ClienteOPC::ItemEscrita, QStringLiteral("1")))
                ++escritasFalhas;
    });
    // The reads run while the writer is working. Each has to return the whole box, so a reply
    // meant for the other thread's request would show up as a wrong text or an error.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(cliente.LerIdentificacaoCaixa(), QStringLiteral("012"));
    escritor.join();
    EXPECT_EQ(escritasFalhas, 0);
    // All 200 writes arrived separately; none was lost or merged with another.
    EXPECT_EQ(plc.writes().size(), 200);
}

// Without the setting, the library reads the map beside itself: as it ships, it reaches the demo
// plant's PLC as demo-line runs it (port 1502).
TEST_F(OpcTest, shippedMapBesideTheLibrary_readsABoxFromTheDemoPlc)
{
    // Undoes what SetUp did, so the library falls back on the map in its own folder.
    qunsetenv("WTCLIENT_TAG_MAP");
    // A second simulator under the same server name. The fixture's own one is still running on
    // another port, so the ready item is checked on this one to prove which PLC was reached.
    PlcSimulator demonstracao(Servidor);
    demonstracao.defineStationItems(TagWrite, TagIdent, TagRead);
    ASSERT_TRUE(demonstracao.start(1502)) << "port 1502: " << demonstracao.errorString().toStdString();
    cliente.ConectarServidorOPC(Servidor);
    cliente.MontarEstruturaLeitura(TagWrite, TagIdent, TagRead);
    ASSERT_TRUE(demonstracao.presentBox(QStringLiteral("0000010040000000301R1008%16200g")));
    EXPECT_EQ(cliente.LerIdentificacaoCaixa(), QStringLiteral("0000010040000000301R1008%16200g"));
    EXPECT_TRUE(cliente.EscreverItemOPC(TagWrite, ClienteOPC::ItemEscrita, QStringLiteral("0")));
    EXPECT_EQ(demonstracao.value(TagIdent), QStringLiteral("0"));
}

// mbpoll (libmodbus), a client the project did not write, reads the simulator's registers as the
// map places them and takes the box with the handshake's write.
TEST_F(OpcTest, simulator_answersAnIndependentModbusClient)
{
    ASSERT_TRUE(plc.presentBox(QStringLiteral("012")));
    // Adds the options common to all calls: Modbus TCP, unit 1, addresses counted from 0, one poll
    // and not a repeated one, and the simulator's port. Returns the exit code together with the
    // printed text.
    const auto mbpoll = [&](const QStringList& argumentos) {
        QProcess processo;
        processo.start(QStringLiteral("mbpoll"),
                       QStringList{QStringLiteral("-m"), QStringLiteral("tcp"), QStringLiteral("-a"),
                                   QStringLiteral("1"), QStringLiteral("-0"), QStringLiteral("-1"),
                                   QStringLiteral("-p"), QString::number(plc.port())} +
                           argumentos);
        EXPECT_TRUE(processo.waitForFinished(10000)) << "mbpoll did not end";
        return std::make_pair(processo.exitCode(), QString::fromUtf8(processo.readAllStandardOutput()));
    };

    const auto [lido, registros] =
        mbpoll({QStringLiteral("-t"), QStringLiteral("4"), QStringLiteral("-r"), QStringLiteral("0"),
                QStringLiteral("-c"), QStringLiteral("6"), QStringLiteral("127.0.0.1")});
    EXPECT_EQ(lido, 0) << registros.toStdString();
    // Matches the lines mbpoll prints for each register, such as "[2]: 48", and captures the
    // address and the value; its other output is ignored.
    static const QRegularExpression linha(QStringLiteral("(?m)^\\[(\\d+)\\]:\\s+(\\d+)$"));
    QStringList valores;
    for (auto it = linha.globalMatch(registros); it.hasNext();)
        valores << it.next().captured(2);
    // Write item, ready item, "0", "1", "2", then 0 after the end.
    EXPECT_EQ(valores, (QStringList{"0", "1", "48", "49", "50", "0"})) << registros.toStdString();

    // A value after the host makes mbpoll write and not read: this puts 0 into register 0, the
    // write item, as the station does when it takes a box.
    const auto [escrito, saida] =
        mbpoll({QStringLiteral("-t"), QStringLiteral("4"), QStringLiteral("-r"), QStringLiteral("0"),
                QStringLiteral("127.0.0.1"), QStringLiteral("0")});
    EXPECT_EQ(escrito, 0) << saida.toStdString();
    EXPECT_EQ(plc.value(TagIdent), QStringLiteral("0")) << "the box was taken";

    // Registers 0 and 1 are the write and ready items and 2 to 33 the data items, so 34 is the
    // first one past the end and must be refused.
    const auto [recusado, erro] = mbpoll({QStringLiteral("-t"), QStringLiteral("4"), QStringLiteral("-r"),
                                          QStringLiteral("34"), QStringLiteral("127.0.0.1")});
    EXPECT_NE(recusado, 0) << "a register past the data items: " << erro.toStdString();
}

// A host without a QCoreApplication: this executable again, in that mode (main.cpp), reads the box
// presented here and takes it.
TEST_F(OpcTest, hostWithoutApplication_readsAndWrites)
{
    escreverMapa();
    ASSERT_TRUE(plc.presentBox(QStringLiteral("012")));
    QProcess filho;
    // The child inherits the environment, so it finds the map written above through
    // WTCLIENT_TAG_MAP and connects to this test's simulator.
    filho.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--without-application")});
    ASSERT_TRUE(filho.waitForFinished(30000));
    EXPECT_EQ(filho.exitCode(), 0) << filho.readAllStandardError().toStdString();
    // The child must print the box and a line end and nothing else, so any extra output on
    // standard output fails the test.
    EXPECT_EQ(QString::fromUtf8(filho.readAllStandardOutput()), QStringLiteral("012\n"));
    EXPECT_EQ(plc.value(TagIdent), QStringLiteral("0")) << "the box was taken";
}

} // namespace

// The child of hostWithoutApplication_readsAndWrites: prints the box and takes it; 0 on success.
int lerCaixaSemAplicacao()
{
    // Declared in main.cpp, so it has to stay outside the unnamed namespace. It runs before any
    // QCoreApplication exists, and none may be created here, or the case would no longer be
    // tested.
    try {
        ClienteOPC cliente;
        cliente.CarregarBiblioteca(QStringLiteral(WTCLIENT_DIR));
        cliente.ConectarServidorOPC(Servidor);
        cliente.MontarEstruturaLeitura(TagWrite, TagIdent, TagRead);
        const QString caixa = cliente.LerIdentificacaoCaixa();
        std::printf("%s\n", qPrintable(caixa));
        // With an empty box the write is not attempted. Both an empty box and a failed write give
        // 1, while an exception gives 2 with its text on the error output, which the parent test
        // shows when it fails.
        return !caixa.isEmpty() &&
                       cliente.EscreverItemOPC(TagWrite, ClienteOPC::ItemEscrita, QStringLiteral("0"))
                   ? 0
                   : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}
