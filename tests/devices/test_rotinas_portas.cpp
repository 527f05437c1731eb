/*
 * Runs the port routines against pseudo-terminals, a local TCP server and temporary folders
 * instead of real devices. A port name goes through the port map to a device path; what is written
 * on end B of a pair reaches the port on end A and leaves TComDataPacket as packets while the
 * event loop runs. TMPDIR and the port map belong to the whole process, so the fixtures set them
 * before a test and put them back after it. Failures are checked as warnings for the operator or
 * as log lines.
 */
#include "devices/Rotinas.h"
#include "tests/devices/PseudoTerminal.h"
#include "tests/support/DemoPlantFixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// Leaves out the captions, so that a test can compare the texts and their order in one step.
std::vector<QString> textosDe(const DeviceWarnings& avisos)
{
    std::vector<QString> textos;
    for (const DeviceWarning& aviso : avisos)
        textos.push_back(aviso.text);
    return textos;
}

// The cache folder under a temporary TMPDIR, and the default port map restored afterwards.
class PortasTest : public ::testing::Test
{
protected:
    // Keeps the earlier TMPDIR before replacing it. The cache folder is looked up under TMPDIR, so
    // this must be done before a test opens or closes a port.
    PortasTest() : tmpdirAnterior(qgetenv("TMPDIR")) { qputenv("TMPDIR", temporaria.path().toLocal8Bit()); }

    ~PortasTest() override
    {
        qputenv("TMPDIR", tmpdirAnterior);
        // The map is global to the process; an entry left by one test would send the next test's
        // COM names to devices that are gone.
        SetMapaPortasSerial(TMapaPortasSerial());
    }

    QString arquivoCache() const { return temporaria.path() + QStringLiteral("/DELVANTA/PORT.INI"); }

    // Each setting has its own recognisable value (19200, 7, 2, odd, software), so the cache test
    // can tell that each key was written from the right one.
    static TParametrizacaoPeriferico parametrosSerial(const QString& porta)
    {
        TParametrizacaoPeriferico p;
        p.Parametrizado = true;
        p.PortaComunicacao = porta;
        p.BitsSegundos = 19200;
        p.BitsDados = 7;
        p.BitsParada = 2;
        p.Paridade = ppImpar;
        p.ControleFluxo = cfSoftware;
        return p;
    }

    std::vector<QString> mensagens() const { return textosDe(avisos); }

    QTemporaryDir temporaria;
    QByteArray tmpdirAnterior;
    DeviceWarnings avisos; // what the routines would have the operator told
};

QString mensagemPortaInexistente(const QString& porta)
{
    return QStringLiteral("Porta de Comunicação parametrizada \"") + porta +
           QStringLiteral("\" não existe ou está indisponível.");
}

// True for a real folder of this user that gives no rights to group or others. isDir follows
// links, so a link to a private folder would pass without the separate isSymLink check.
bool privada(const QString& pasta)
{
    const QFileInfo info(pasta);
    return info.isDir() && !info.isSymLink() && info.ownerId() == ::geteuid() &&
           (info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                  QFile::WriteOther | QFile::ExeOther)) == 0;
}

// The folder name ends in a slash because callers append the file name to it directly.
TEST_F(PortasTest, cacheFolderIsAPrivateFolderUnderTheTemporaryFolderOrFallsBack)
{
    EXPECT_EQ(RetornaPastaTemporaria(), temporaria.path() + QStringLiteral("/DELVANTA/"));
    EXPECT_TRUE(privada(temporaria.path() + QStringLiteral("/DELVANTA")));

    // No folder can be made under /proc, which forces the fallback; it must be just as private as
    // the usual one.
    qputenv("TMPDIR", "/proc/sem-pasta-temporaria");
    const QString reserva = RetornaPastaTemporaria();
    EXPECT_TRUE(reserva.startsWith(QStringLiteral("/tmp/VORMA"))) << reserva.toStdString();
    EXPECT_TRUE(reserva.endsWith(u'/'));
    EXPECT_TRUE(privada(reserva)) << reserva.toStdString();
}

// A DELVANTA planted before the station ran, one that others may write in: the cache goes to a
// private folder of its own, and what was planted is neither replaced nor written through.
TEST_F(PortasTest, plantedCacheFolderIsNotWrittenThrough)
{
    enum class Armadilha
    {
        PastaAberta, // the folder is open to everybody (mode 0777)
        PastaLink,   // the folder's name is a link to another folder
    };
    const std::pair<const char*, Armadilha> casos[] = {
        {"folder open to all", Armadilha::PastaAberta},
        {"folder is a link", Armadilha::PastaLink},
    };
    for (const auto& [nome, armadilha] : casos) {
        SCOPED_TRACE(nome);
        QTemporaryDir raiz;
        qputenv("TMPDIR", raiz.path().toLocal8Bit());
        const QString usual = raiz.filePath(QStringLiteral("DELVANTA"));
        // The folder that really holds the planted PORT.INI: the link's target when DELVANTA is a
        // link, otherwise DELVANTA itself.
        const QString plantada =
            armadilha == Armadilha::PastaLink ? raiz.filePath(QStringLiteral("alheia")) : usual;
        // Never created here, so the planted PORT.INI is a link to nothing. Writing through that
        // link would create this file, which makes its absence the proof that nobody did.
        const QString alvo = raiz.filePath(QStringLiteral("alvo"));
        ASSERT_TRUE(QDir().mkdir(plantada));
        // In Qt's permission flags each hexadecimal digit is one group (owner, user, group,
        // other), so 0x7777 opens the folder to all, as mode 0777 does.
        if (armadilha == Armadilha::PastaLink)
            ASSERT_TRUE(QFile::link(plantada, usual));
        else
            ASSERT_TRUE(QFile::setPermissions(usual, QFileDevice::Permissions(0x7777)));
        ASSERT_TRUE(QFile::link(alvo, plantada + QStringLiteral("/PORT.INI")));

        PseudoTerminal pty;
        ASSERT_TRUE(pty.Pronto());
        TComPort porta;
        ASSERT_TRUE(AbrirPortaBalanca(&porta, parametrosSerial(pty.A()), avisos));
        // The cache is written on closing, not on opening, so the port has to be closed before the
        // folders are checked.
        FecharPorta(&porta);

        EXPECT_FALSE(QFileInfo::exists(alvo));
        EXPECT_TRUE(QFileInfo(plantada + QStringLiteral("/PORT.INI")).isSymLink());
        // The cache must still be written, only elsewhere: the folder in use is private and its
        // PORT.INI holds the port's name.
        const QString usada = RetornaPastaTemporaria();
        EXPECT_NE(usada, usual + u'/');
        EXPECT_TRUE(privada(usada)) << usada.toStdString();
        QSettings ini(usada + QStringLiteral("PORT.INI"), QSettings::IniFormat);
        EXPECT_EQ(ini.value(QStringLiteral("Port")).toString(), pty.A());
    }
}

// Opening writes nothing; closing an open port stores its settings as text. The port is stored
// under the name it was given, here the link and not the pseudo-terminal behind it. A listed rate
// such as 19200 is stored as its number, with no CustomBaudRate key.
TEST_F(PortasTest, closingAnOpenScalePortWritesTheCacheKeys)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.Pronto());
    TComPort porta;
    ASSERT_TRUE(AbrirPortaBalanca(&porta, parametrosSerial(pty.A()), avisos));
    EXPECT_TRUE(porta.Connected());
    EXPECT_FALSE(QFileInfo::exists(arquivoCache()));

    FecharPorta(&porta);
    EXPECT_FALSE(porta.Connected());
    QSettings ini(arquivoCache(), QSettings::IniFormat);
    EXPECT_EQ(ini.value(QStringLiteral("Port")).toString(), pty.A());
    EXPECT_EQ(ini.value(QStringLiteral("BaudRate")).toString(), QStringLiteral("19200"));
    EXPECT_FALSE(ini.contains(QStringLiteral("CustomBaudRate")));
    EXPECT_EQ(ini.value(QStringLiteral("StopBits")).toString(), QStringLiteral("2"));
    EXPECT_EQ(ini.value(QStringLiteral("DataBits")).toString(), QStringLiteral("7"));
    EXPECT_EQ(ini.value(QStringLiteral("Parity")).toString(), QStringLiteral("Odd"));
    EXPECT_EQ(ini.value(QStringLiteral("FlowControl")).toString(), QStringLiteral("Software"));
    EXPECT_TRUE(mensagens().empty());
}

// Only a port that was open has settings worth keeping, so closing a closed one must not even
// create the file.
TEST_F(PortasTest, closingAPortThatIsNotOpenLeavesTheCacheAlone)
{
    TComPort porta;
    FecharPorta(&porta);
    EXPECT_FALSE(QFileInfo::exists(arquivoCache()));
}

// 12345 is not among the listed rates: BaudRate then holds the word "Custom" and the number goes
// to CustomBaudRate. Loading has to join the two again. The port is never opened, since saving and
// loading work on its properties alone.
TEST_F(PortasTest, customRateIsStoredWithItsNumberAndReadBack)
{
    TComPort porta;
    porta.Port = QStringLiteral("COM7");
    porta.BaudRate = 12345;
    porta.StopBits = TComPort::sbOne5StopBits;
    porta.Parity = TComPort::prMark;
    SalvarConfiguracaoPorta(&porta, temporaria.path() + QStringLiteral("/"), QStringLiteral("OUTRO.INI"));

    QSettings ini(temporaria.path() + QStringLiteral("/OUTRO.INI"), QSettings::IniFormat);
    EXPECT_EQ(ini.value(QStringLiteral("BaudRate")).toString(), QStringLiteral("Custom"));
    EXPECT_EQ(ini.value(QStringLiteral("CustomBaudRate")).toInt(), 12345);
    EXPECT_EQ(ini.value(QStringLiteral("StopBits")).toString(), QStringLiteral("1.5"));

    TComPort lida;
    lida.LoadSettings(temporaria.path() + QStringLiteral("/OUTRO.INI"));
    EXPECT_EQ(lida.Port, QStringLiteral("COM7"));
    EXPECT_EQ(lida.BaudRate, 12345);
    EXPECT_EQ(lida.StopBits, TComPort::sbOne5StopBits);
    EXPECT_EQ(lida.Parity, TComPort::prMark);
}

// PortaExiste tells whether a port can be had now, not merely whether its path is there: it is
// false while somebody holds the device, and true again after Close. The COM name, in either case,
// the link and the real path behind the link all lead to the same device and must agree.
TEST_F(PortasTest, busyPseudoTerminalDoesNotExistUnderAnyOfItsNames)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.Pronto());
    TMapaPortasSerial mapa;
    mapa.nomes.insert(QStringLiteral("COM2"), pty.A());
    SetMapaPortasSerial(mapa);
    EXPECT_TRUE(PortaExiste(pty.A()));
    EXPECT_TRUE(PortaExiste(QStringLiteral("com2")));

    TComPort porta;
    porta.Port = QStringLiteral("COM2");
    porta.Open();
    EXPECT_FALSE(PortaExiste(pty.A()));
    EXPECT_FALSE(PortaExiste(QStringLiteral("COM2")));
    // The canonical path is the pseudo-terminal itself, reached without the link or the map.
    EXPECT_FALSE(PortaExiste(QFileInfo(pty.A()).canonicalFilePath()));
    TComPort segunda;
    segunda.Port = pty.A();
    EXPECT_THROW(segunda.Open(), EComPort);

    porta.Close();
    EXPECT_TRUE(PortaExiste(pty.A()));
    EXPECT_FALSE(PortaExiste(temporaria.path() + QStringLiteral("/nada")));
    EXPECT_FALSE(PortaExiste(QString()));
}

// A port held by another and a port that is not there get the same warning, each with the name
// that was configured, and each failed attempt adds one of its own.
TEST_F(PortasTest, scalePortThatIsMissingOrBusyIsReported)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.Pronto());
    TComPort ocupante;
    ocupante.Port = pty.A();
    ocupante.Open();
    const QString inexistente = temporaria.path() + QStringLiteral("/nada");

    TComPort porta;
    EXPECT_FALSE(AbrirPortaBalanca(&porta, parametrosSerial(pty.A()), avisos));
    EXPECT_FALSE(AbrirPortaBalanca(&porta, parametrosSerial(inexistente), avisos));
    EXPECT_FALSE(porta.Connected());
    EXPECT_EQ(mensagens(), (std::vector<QString>{mensagemPortaInexistente(pty.A()),
                                                 mensagemPortaInexistente(inexistente)}));
    EXPECT_EQ(avisos.front().caption, QStringLiteral(".:: Advertência ::."));
}

// Stop bits that cannot be set keep the scale and the reader closed, with the reason in the log.
TEST_F(PortasTest, stopBitsThatCannotBeSetLeaveThePortClosedAndAreLogged)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.Pronto());
    auto p = parametrosSerial(pty.A());
    // 1.5 stop bits go only with 5 data bits, and 2 stop bits do not go with 5, so the scale and
    // the reader are each refused for a different reason.
    p.BitsParada = 1.5;
    p.BitsDados = 8;
    p.PortaComunicacaoLeitor = pty.A();
    p.BitsParadaLeitor = 2;
    p.BitsDadosLeitor = 5;
    // Static because Qt takes a plain function pointer as message handler: the lambda below can
    // capture nothing and can reach only static data.
    static QStringList registrados;
    registrados.clear();
    const QtMessageHandler anterior =
        qInstallMessageHandler([](QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
            // Keeps only warnings of the serial port category, so messages from elsewhere cannot
            // change the count.
            if (tipo == QtWarningMsg && qstrcmp(contexto.category, "devices.serial") == 0)
                registrados << texto;
        });
    TComPort balanca;
    TComPort leitor;
    const bool balancaAberta = AbrirPortaBalanca(&balanca, p, avisos);
    const bool leitorAberto = AbrirPortaLeitor(&leitor, nullptr, p, avisos);
    // The handler is put back before the checks, so a failed ASSERT that leaves the test cannot
    // leave it installed.
    qInstallMessageHandler(anterior);

    EXPECT_FALSE(balancaAberta || balanca.Connected());
    EXPECT_FALSE(leitorAberto || leitor.Connected());
    ASSERT_EQ(registrados.size(), 2) << registrados.join(u'\n').toStdString();
    EXPECT_TRUE(registrados[0].startsWith(QStringLiteral("scale port not opened:")));
    EXPECT_TRUE(registrados[0].endsWith(QStringLiteral("1.5 stop bits need 5 data bits, not 8")));
    EXPECT_TRUE(registrados[1].startsWith(QStringLiteral("reader port not opened:")));
    EXPECT_TRUE(registrados[1].endsWith(QStringLiteral("2 stop bits with 5 data bits are sent as 1.5")));
    // The reason goes only to the log; the operator gets no warning for it.
    EXPECT_TRUE(mensagens().empty());
}

// The routines take a plain QObject and find out what kind of device it is. One that is neither
// kind of port is refused with a warning, before its parameters are put to use.
TEST_F(PortasTest, deviceOfAnotherKindIsRefused)
{
    QObject outro;
    TComDataPacket pacote;
    EXPECT_FALSE(AbrirPortaBalanca(&outro, parametrosSerial(QStringLiteral("COM1")), avisos));
    EXPECT_FALSE(AbrirPortaLeitor(&outro, &pacote, parametrosSerial(QStringLiteral("COM1")), avisos));
    const QString m4 = QStringLiteral("Dispositivo desconhecido.\rEntre em contato com o suporte técnico!");
    EXPECT_EQ(mensagens(), (std::vector<QString>{m4, m4}));
}

// A packet is the text between the start and stop strings, without either. From
// "lixo<7891234\r<55" comes "7891234": "lixo" stands before the start, and "<55" waits for its
// stop string. A reader rate of 1200 is not taken over, so the port keeps the 4800 it had.
TEST_F(PortasTest, readerDeliversPacketsBetweenItsStringsAndKeepsAnUnlistedRate)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.Pronto());
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.PortaComunicacaoLeitor = pty.A();
    p.BitsSegundosLeitor = 1200;
    p.BitsDadosLeitor = 8;
    p.BitsParadaLeitor = 1;
    p.StringInicioLeitor = QStringLiteral("<");
    p.StringFimLeitor = QStringLiteral("\r");
    TComPort porta;
    porta.BaudRate = 4800;
    TComDataPacket pacote;
    std::vector<QByteArray> pacotes;
    QObject::connect(&pacote, &TComDataPacket::Packet, [&](const QByteArray& p) { pacotes.push_back(p); });

    ASSERT_TRUE(AbrirPortaLeitor(&porta, &pacote, p, avisos));
    EXPECT_EQ(porta.BaudRate, 4800);
    ASSERT_TRUE(pty.EscreverEmB("lixo<7891234\r<55"));
    QDeadlineTimer prazo(2000);
    // Received data is delivered through the event loop, so the test has to run it while waiting;
    // the deadline ends the wait if no packet comes.
    while (pacotes.empty() && !prazo.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(pacotes, std::vector<QByteArray>{QByteArray("7891234")});
    EXPECT_TRUE(mensagens().empty());
}

// A start string that comes again before the stop string begins the packet anew: the packet begun
// first was cut short (a device unplugged, a frame lost in part).
TEST(TComDataPacketSplit, startStringAgainBeforeTheStopBeginsThePacketAnew)
{
    struct Caso
    {
        const char* descricao;
        QByteArray inicio, fim, recebido;
        std::vector<QByteArray> pacotes;
    };
    // In "\x02S 02\x02S 019000\x03" the second start drops "S 02", which leaves "S 019000". In
    // "<12<\r" the second "<" belongs to the stop string "<\r", so it must not be taken as a
    // start: the packet is "12".
    const std::vector<Caso> casos{
        {"a scale frame cut short", "\x02", "\x03", "\x02S 02\x02S 019000\x03", {"S 019000"}},
        {"two starts before the frame", "\x02", "\x03", "\x02S\x02S 0\x02S 019000\x03", {"S 019000"}},
        {"a start string of two characters", "<<", "\r", "<<12<<7891234\r", {"7891234"}},
        {"whole packets stay whole",
         "\x02",
         "\x03",
         "\x02S 019000\x03\x02S 020800\x03",
         {"S 019000", "S 020800"}},
        {"a start string inside a stop string is no start", "<", "<\r", "<12<\r", {"12"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.descricao);
        TComDataPacket pacote;
        pacote.StartString = caso.inicio;
        pacote.StopString = caso.fim;
        std::vector<QByteArray> pacotes;
        QObject::connect(&pacote, &TComDataPacket::Packet,
                         [&](const QByteArray& p) { pacotes.push_back(p); });
        // Hands the bytes straight to the splitter, with no port and no event loop, so the packets
        // are complete when the call returns.
        pacote.Receber(caso.recebido);
        EXPECT_EQ(pacotes, caso.pacotes);
    }
}

// A full buffer keeps its newest text, which may still end as a whole packet.
TEST(TComDataPacketSplit, fullBufferKeepsItsNewestText)
{
    const QByteArray codigo = "0000010010000000401R1006%";
    struct Caso
    {
        const char* descricao;
        QByteArray inicio;
        std::vector<QByteArray> recebidos;
        std::vector<QByteArray> pacotes;
    };
    // In the first case 1010 characters of noise and the 25 of the code go over the limit. The
    // last MaxBufferSize characters are kept, so the code at the end is whole and only noise is
    // lost. With no start string the packet begins where the buffer does. In the second case the
    // later "<" begins the packet, so none of the noise is in it.
    const std::vector<Caso> casos{
        {"noise and then a bar code, its end apart",
         {},
         {QByteArray(1010, 'z') + codigo, "\r"},
         {QByteArray(TComDataPacket::MaxBufferSize - codigo.size(), 'z') + codigo}},
        {"a start string lost in the noise", "<", {"<" + QByteArray(1100, 'z') + "<abc", "\r"}, {"abc"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.descricao);
        TComDataPacket pacote;
        pacote.StartString = caso.inicio;
        pacote.StopString = "\r";
        std::vector<QByteArray> pacotes;
        QObject::connect(&pacote, &TComDataPacket::Packet,
                         [&](const QByteArray& p) { pacotes.push_back(p); });
        // The stop string arrives in a call of its own, after the buffer has already been cut.
        for (const QByteArray& recebido : caso.recebidos)
            pacote.Receber(recebido);
        EXPECT_EQ(pacotes, caso.pacotes);
    }
}

// Clearing the port's input leaves no half packet in the splitter to be joined to what comes next.
TEST_F(PortasTest, clearedInputDropsThePacketBegunBeforeIt)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.Pronto());
    TComPort porta;
    porta.Port = pty.A();
    TComDataPacket pacote;
    // With no start string, whatever is in the splitter becomes part of the next packet. If "S 02"
    // survived the clearing, the packet would be "S 02S 020800".
    pacote.StopString = "\x03";
    pacote.SetComPort(&porta);
    std::vector<QByteArray> pacotes;
    QObject::connect(&pacote, &TComDataPacket::Packet, [&](const QByteArray& p) { pacotes.push_back(p); });
    bool recebido = false;
    QObject::connect(&porta, &TComPort::dadosRecebidos, [&] { recebido = true; });
    porta.Open();

    ASSERT_TRUE(pty.EscreverEmB("S 02"));
    QDeadlineTimer prazo(2000);
    // Waits until the port has really read the first bytes. Cleared earlier, they could still be
    // in the system's buffer, and the test would say nothing about the splitter.
    while (!recebido && !prazo.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(recebido);
    porta.ClearBuffer(true, true);
    ASSERT_TRUE(pty.EscreverEmB("S 020800\x03"));
    // A new deadline, since the first wait may have used up part of the old one.
    prazo = QDeadlineTimer(2000);
    while (pacotes.empty() && !prazo.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(pacotes, std::vector<QByteArray>{QByteArray("S 020800")});
}

// What the serial port category logged, with its level.
QStringList& registroSerial()
{
    // A function around a static list, so that the plain function used as message handler can
    // reach it. The list lives as long as the process, so a test clears it before recording.
    static QStringList registro;
    return registro;
}

// While installed it drops messages of other categories. A level other than warning is recorded as
// info.
void registrarSerial(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto)
{
    if (qstrcmp(contexto.category, "devices.serial") == 0)
        registroSerial() << (tipo == QtWarningMsg ? QStringLiteral("warning: ") : QStringLiteral("info: ")) +
                                texto;
}

// Runs the event loop until the condition holds or the time is up, and returns the condition's
// final value. With a condition that is always false it is a pause during which ports and timers
// go on working, which a plain sleep would not allow.
bool aguardarEventos(const std::function<bool()>& condicao, int msecs)
{
    QDeadlineTimer prazo(msecs);
    while (!condicao() && !prazo.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condicao();
}

// A device unplugged while open (the path gone, the line hung up) and plugged back: the port is
// closed at once, opened again when its path comes back, and reads again; its loss and its return
// are signalled and logged once each, however long it stays away.
TEST_F(PortasTest, portUnpluggedAndPluggedBackIsOpenedAgain)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.Pronto());
    TComPort porta;
    // The object name opens the port's log lines, so the expected texts below depend on it.
    porta.setObjectName(QStringLiteral("ComPortLeitor"));
    porta.Port = pty.A();
    TComDataPacket pacote;
    pacote.StopString = "\r";
    pacote.SetComPort(&porta);
    std::vector<QByteArray> pacotes;
    int perdas = 0, voltas = 0;
    QObject::connect(&pacote, &TComDataPacket::Packet, [&](const QByteArray& p) { pacotes.push_back(p); });
    QObject::connect(&porta, &TComPort::lost, [&] { ++perdas; });
    QObject::connect(&porta, &TComPort::restored, [&] { ++voltas; });
    registroSerial().clear();
    const QtMessageHandler anterior = qInstallMessageHandler(registrarSerial);
    porta.Open();

    // Has no stop string, so it stays in the splitter as a begun packet when the device goes away.
    ASSERT_TRUE(pty.EscreverEmB("half a pack"));
    // Gives the port time to read the half packet; unplugged at once, it might never reach the
    // splitter.
    aguardarEventos([] { return false; }, 50);
    pty.Desligar();
    EXPECT_TRUE(aguardarEventos([&] { return perdas == 1; }, 3000));
    EXPECT_FALSE(porta.Connected());
    // Away for longer than a few attempts to open it again.
    aguardarEventos([] { return false; }, 3 * TComPort::RetryIntervalMs);
    // Attempts that fail while the device is away are no return, so nothing may be signalled yet.
    EXPECT_EQ(voltas, 0);
    ASSERT_TRUE(pty.Religar());
    // Opening is retried at intervals, so the wait covers three of them and some time more.
    EXPECT_TRUE(aguardarEventos([&] { return voltas == 1; }, 3 * TComPort::RetryIntervalMs + 2000));
    EXPECT_TRUE(porta.Connected());
    EXPECT_FALSE(PortaExiste(pty.A())) << "the port holds the new device";
    // Had the half packet survived the loss, the first packet would be "half a packet" instead of
    // "et".
    ASSERT_TRUE(pty.EscreverEmB("et\r7891234\r"));
    EXPECT_TRUE(aguardarEventos([&] { return pacotes.size() >= 2; }, 3000));
    qInstallMessageHandler(anterior);

    EXPECT_EQ(pacotes, (std::vector<QByteArray>{"et", "7891234"})) << "nothing from before the loss";
    EXPECT_EQ(perdas, 1);
    EXPECT_EQ(voltas, 1);
    const QString nome = QStringLiteral("ComPortLeitor serial port ") + pty.A();
    // Exactly two lines: the attempts that failed in between are not logged, so a long absence
    // does not fill the log.
    EXPECT_EQ(registroSerial(),
              (QStringList{QStringLiteral("warning: ") + nome + QStringLiteral(" lost: the line hung up"),
                           QStringLiteral("info: ") + nome + QStringLiteral(" is back")}));
}

// A port closed while its device is away stays closed when the device comes back.
TEST_F(PortasTest, portClosedWhileUnpluggedStaysClosed)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.Pronto());
    TComPort porta;
    porta.Port = pty.A();
    int perdas = 0, voltas = 0;
    QObject::connect(&porta, &TComPort::lost, [&] { ++perdas; });
    QObject::connect(&porta, &TComPort::restored, [&] { ++voltas; });
    porta.Open();
    pty.Desligar();
    ASSERT_TRUE(aguardarEventos([&] { return perdas == 1; }, 3000));
    // Closing a lost port also ends its attempts to open again, although Connected is already
    // false by then.
    FecharPorta(&porta);
    ASSERT_TRUE(pty.Religar());
    // Long enough for two attempts, had they gone on.
    aguardarEventos([] { return false; }, 2 * TComPort::RetryIntervalMs);
    EXPECT_EQ(voltas, 0);
    EXPECT_FALSE(porta.Connected());
    // The device is back and free: nobody opened it unseen.
    EXPECT_TRUE(PortaExiste(pty.A()));
}

// A network scale connects in two steps: AbrirPortaBalanca only starts the connection and returns
// false even when all goes well, and AguardarConexao waits and gives the result. A refusal is
// therefore reported by the second call, with address and port in place of a port name.
TEST_F(PortasTest, networkScaleConnectsAndIsReportedWhenNothingListens)
{
    QTcpServer servidor;
    ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost));
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    // "I" chooses the network connection instead of the serial port.
    p.balancaComunicacao = QStringLiteral("I");
    p.balancaIP = QStringLiteral("127.0.0.1");
    p.balancaIpPorta = servidor.serverPort();
    TClientSocket socket;
    EXPECT_FALSE(AbrirPortaBalanca(&socket, p, avisos));
    EXPECT_TRUE(AguardarConexao(&socket, avisos));
    EXPECT_TRUE(mensagens().empty());

    // Read before close, since a server that no longer listens has no port number. With the server
    // closed, nothing answers on it.
    const quint16 livre = servidor.serverPort();
    servidor.close();
    FecharPorta(&socket);
    EXPECT_FALSE(socket.Active());
    p.balancaIpPorta = livre;
    EXPECT_FALSE(AbrirPortaBalanca(&socket, p, avisos));
    EXPECT_FALSE(AguardarConexao(&socket, avisos));
    EXPECT_EQ(mensagens(), std::vector<QString>{mensagemPortaInexistente(QStringLiteral("127.0.0.1:") +
                                                                         QString::number(livre))});
}

// Without an address no connection is tried: the warning comes from AbrirPortaBalanca itself. The
// address in the text is blank, so ":9301" stands alone.
TEST_F(PortasTest, networkScaleWithoutAddressIsReported)
{
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.balancaIpPorta = 9301;
    TClientSocket socket;
    EXPECT_FALSE(AbrirPortaBalanca(&socket, p, avisos));
    ASSERT_EQ(mensagens().size(), 1u);
    EXPECT_TRUE(mensagens().front().startsWith(
        QStringLiteral("Não foi possível abrir a porta de comunicação \":9301\r")));
}

// A scale that transmits frames continuously on end B of a pseudo-terminal pair.
class BalancaContinua
{
public:
    explicit BalancaContinua(PseudoTerminal& pty) : pty(pty)
    {
        // Writing nothing still opens end B, here in the caller's thread and before the writer
        // starts. The descriptor is then already set when the thread first uses it.
        pty.EscreverEmB(QByteArray());
        escritor = std::thread([this] {
            while (!parar) {
                // The capture holds this and not the constructor's parameter of the same name, so
                // the member has to be named through this. One whole frame goes out about every 10
                // ms, so a probe that listens briefly meets several.
                this->pty.EscreverEmB(QByteArray("\x02S 020800\x03"));
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    // The flag has to be set before the join, or the loop would never end; and without the join,
    // destroying a running std::thread would end the program.
    ~BalancaContinua()
    {
        parar = true;
        escritor.join();
    }

private:
    // Only a reference: the pair must outlive this object, as the fixture's members outlive a
    // local in a test.
    PseudoTerminal& pty;
    std::atomic<bool> parar{false};
    std::thread escritor;
};

// The demo station's default scale item 1 said to be on COM3, which does not exist; COM1 and COM2
// are pseudo-terminals, the scale answers on COM2; COM4 to COM20 do not exist, nor does any device
// in the device folder.
class LocalizarPortaBalancaTest : public DemoPlantFixture
{
protected:
    LocalizarPortaBalancaTest() : tmpdirAnterior(qgetenv("TMPDIR"))
    {
        // COM names without an entry follow the pattern into an empty folder, so they lead nowhere
        // even on a machine with real serial ports. For the same reason the device folder is an
        // empty one of the test's own.
        TMapaPortasSerial mapa;
        mapa.modelo = pastaVazia.path() + QStringLiteral("/ttyS%1");
        mapa.nomes.insert(QStringLiteral("COM1"), silenciosa.A());
        mapa.nomes.insert(QStringLiteral("COM2"), comBalanca.A());
        mapa.pasta = dispositivos.path();
        SetMapaPortasSerial(mapa);
        qputenv("TMPDIR", pastaVazia.path().toLocal8Bit());
    }
    ~LocalizarPortaBalancaTest() override
    {
        qputenv("TMPDIR", tmpdirAnterior);
        SetMapaPortasSerial(TMapaPortasSerial());
    }

    // Stores the port and the detection flag in the database and loads the parameters from there,
    // as a station would. The result is a copy: later changes to the table do not reach it.
    TParametrizacaoPeriferico carregar(const QString& porta, int detectar)
    {
        TQuery update;
        update.SQL().Add(
            QStringLiteral("UPDATE vorma_pcp.parametro_balanca_item SET porta = :porta, "
                           "detectar_porta_serial = :detectar WHERE id_parametro_balanca_item = 1"));
        update.ParamByName(QStringLiteral("porta")).AsString(porta);
        update.ParamByName(QStringLiteral("detectar")).AsInteger(detectar);
        update.ExecSQL();
        return CarregarParametrizacaoPeriferico(1, QStringLiteral("DEMO-STATION"), 0);
    }

    // Reads the table directly, so a test sees what was stored and not what the parameters in
    // memory say.
    static QString portaGravada()
    {
        return texto(QStringLiteral(
            "SELECT porta FROM vorma_pcp.parametro_balanca_item WHERE id_parametro_balanca_item = 1"));
    }

    std::vector<QString> mensagens() const { return textosDe(avisos); }

    QByteArray tmpdirAnterior;
    DeviceWarnings avisos;
    // The members are built before the constructor's body runs, so the pairs are already linked
    // when the map takes their paths.
    QTemporaryDir pastaVazia;
    QTemporaryDir dispositivos;
    PseudoTerminal silenciosa;
    PseudoTerminal comBalanca;
};

// COM1 opens but stays silent, so the search has to go on to COM2. What is stored is the COM name,
// not the device path, and the port stays open under that name. The only warning is the one from
// the failed opening before the search.
TEST_F(LocalizarPortaBalancaTest, scaleAnsweringOnTheSecondPortIsStoredAndLeftOpen)
{
    ASSERT_TRUE(silenciosa.Pronto() && comBalanca.Pronto());
    // Transmits from here until the test ends, so the search meets a scale that is already
    // sending.
    BalancaContinua balanca(comBalanca);
    const auto p = carregar(QStringLiteral("COM3"), 1);
    TComPort porta;
    EXPECT_FALSE(AbrirPortaBalanca(&porta, p, avisos));
    EXPECT_EQ(mensagens(), std::vector<QString>{mensagemPortaInexistente(QStringLiteral("COM3"))});

    LocalizarPortaBalanca(p, &porta, avisos);
    EXPECT_EQ(portaGravada(), QStringLiteral("COM2"));
    EXPECT_TRUE(porta.Connected());
    EXPECT_EQ(porta.Port, QStringLiteral("COM2"));
    EXPECT_EQ(mensagens().size(), 1u);
    // Loading again shows that the station finds the scale at its next start without a search.
    EXPECT_EQ(CarregarParametrizacaoPeriferico(1, QStringLiteral("DEMO-STATION"), 0).PortaComunicacao,
              QStringLiteral("COM2"));
}

// A scale on a USB adapter: COM2 is gone, ttyUSB0 is silent and the scale answers on ttyACM0, whose
// name is stored as it is and opens the scale the next time.
TEST_F(LocalizarPortaBalancaTest, scaleOnAUsbDeviceIsFoundAfterTheComPortsAndStoredByName)
{
    ASSERT_TRUE(silenciosa.Pronto() && comBalanca.Pronto());
    TMapaPortasSerial mapa = MapaPortasSerial();
    // Without its entry COM2 falls back to the pattern and leads to no device, although the pair
    // itself still runs.
    mapa.nomes.remove(QStringLiteral("COM2"));
    SetMapaPortasSerial(mapa);
    // Links in the device folder stand in for the adapters. ttyUSB0 is the silent pair and comes
    // before ttyACM0 in the search, so the search has to pass over it.
    ASSERT_TRUE(QFile::link(silenciosa.A(), dispositivos.filePath(QStringLiteral("ttyUSB0"))));
    ASSERT_TRUE(QFile::link(comBalanca.A(), dispositivos.filePath(QStringLiteral("ttyACM0"))));
    BalancaContinua balanca(comBalanca);
    const auto p = carregar(QStringLiteral("COM3"), 1);
    TComPort porta;
    // No opening was tried before, so the port is given its configured name by hand.
    porta.Port = p.PortaComunicacao;

    LocalizarPortaBalanca(p, &porta, avisos);
    EXPECT_TRUE(mensagens().empty());
    EXPECT_EQ(portaGravada(), QStringLiteral("ttyACM0"));
    EXPECT_TRUE(porta.Connected());
    EXPECT_EQ(porta.Port, QStringLiteral("ttyACM0"));

    const auto gravada = CarregarParametrizacaoPeriferico(1, QStringLiteral("DEMO-STATION"), 0);
    EXPECT_EQ(gravada.PortaComunicacao, QStringLiteral("ttyACM0"));
    // Opens by the stored name, which the map turns into a path in the test's device folder.
    EXPECT_TRUE(AbrirPortaBalanca(&porta, gravada, avisos));
    // Looks for the frame inside the text, since reading can begin in the middle of one.
    EXPECT_TRUE(porta.ReadStr(1024, 2000).contains("S 020800"));
}

// A scale that already answers where it is configured must cause no write to the database.
TEST_F(LocalizarPortaBalancaTest, scaleAnsweringOnItsConfiguredPortStoresNothing)
{
    ASSERT_TRUE(silenciosa.Pronto() && comBalanca.Pronto());
    BalancaContinua balanca(comBalanca);
    const auto p = carregar(QStringLiteral("COM2"), 1);
    // A marker put in the table after loading: p still says COM2, and a search that stored its
    // result, even the same COM2, would overwrite the marker.
    exec(QStringLiteral("UPDATE vorma_pcp.parametro_balanca_item SET porta = 'ALTERADA' WHERE "
                        "id_parametro_balanca_item = 1"));
    TComPort porta;
    ASSERT_TRUE(AbrirPortaBalanca(&porta, p, avisos));

    LocalizarPortaBalanca(p, &porta, avisos);
    EXPECT_EQ(portaGravada(), QStringLiteral("ALTERADA"));
    EXPECT_TRUE(porta.Connected());
    EXPECT_EQ(porta.Port, QStringLiteral("COM2"));
    EXPECT_TRUE(mensagens().empty());
}

// The scale does answer on COM2, so if the search ran in spite of the flag, it would find it and
// store it.
TEST_F(LocalizarPortaBalancaTest, withoutDetectionNothingIsProbed)
{
    ASSERT_TRUE(silenciosa.Pronto() && comBalanca.Pronto());
    BalancaContinua balanca(comBalanca);
    const auto p = carregar(QStringLiteral("COM3"), 0);
    TComPort porta;
    EXPECT_FALSE(AbrirPortaBalanca(&porta, p, avisos));
    LocalizarPortaBalanca(p, &porta, avisos);
    EXPECT_FALSE(porta.Connected());
    EXPECT_EQ(porta.Port, QStringLiteral("COM3"));
    EXPECT_EQ(portaGravada(), QStringLiteral("COM3"));
}

// Both pairs can be opened but nothing is sent on them, so opening alone does not count as finding
// a scale. The search ends with one warning and leaves the stored port as it was.
TEST_F(LocalizarPortaBalancaTest, silentPortsEndWithTheScaleNotFound)
{
    ASSERT_TRUE(silenciosa.Pronto() && comBalanca.Pronto());
    const auto p = carregar(QStringLiteral("COM3"), 1);
    TComPort porta;
    porta.Port = QStringLiteral("COM3");
    LocalizarPortaBalanca(p, &porta, avisos);
    EXPECT_EQ(portaGravada(), QStringLiteral("COM3"));
    ASSERT_EQ(avisos.size(), 1u);
    EXPECT_EQ(
        avisos.front().text,
        QStringLiteral("Atenção! Balança não localizada! Verifique se a Balança está ligada e conectada na "
                       "Estação de Trabalho!!"));
    EXPECT_EQ(avisos.front().caption, QStringLiteral("Aviso"));
}

} // namespace

namespace {

// Without a configuration COMn is /dev/ttyS(n-1), so COM12 is ttyS11; another name is looked for
// under /dev, and a full path is taken as it stands. COM names and configured names ignore case.
TEST(MapaPortasSerial, namesBecomeDevicePaths)
{
    SetMapaPortasSerial(TMapaPortasSerial());
    EXPECT_EQ(CaminhoDispositivoSerial(QStringLiteral("COM12")), QStringLiteral("/dev/ttyS11"));
    EXPECT_EQ(CaminhoDispositivoSerial(QStringLiteral("com1")), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(CaminhoDispositivoSerial(QStringLiteral("ttyUSB0")), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(CaminhoDispositivoSerial(QStringLiteral("/dev/sem-porta")), QStringLiteral("/dev/sem-porta"));

    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("producao_automatizada.ini"));
    {
        // The inner block ends the QSettings, which writes its entries to the file before
        // CarregarMapaPortasSerial reads it.
        QSettings ini(arquivo, QSettings::IniFormat);
        ini.setValue(QStringLiteral("SerialPorts/Pattern"), QStringLiteral("/dev/ttyUSB%1"));
        ini.setValue(QStringLiteral("SerialPorts/COM9"), QStringLiteral("/dev/ttyACM0"));
        ini.setValue(QStringLiteral("SerialPorts/Balanca"), QStringLiteral("/dev/ttyUSB1"));
    }
    SetMapaPortasSerial(CarregarMapaPortasSerial(arquivo));
    // COM3 follows the pattern to ttyUSB2. COM9 has an entry of its own, which goes before the
    // pattern; by the pattern it would be ttyUSB8.
    EXPECT_EQ(CaminhoDispositivoSerial(QStringLiteral("COM3")), QStringLiteral("/dev/ttyUSB2"));
    EXPECT_EQ(CaminhoDispositivoSerial(QStringLiteral("com9")), QStringLiteral("/dev/ttyACM0"));
    EXPECT_EQ(CaminhoDispositivoSerial(QStringLiteral("balanca")), QStringLiteral("/dev/ttyUSB1"));
    // No fixture does it here, so the test itself puts the default map back for those that follow.
    SetMapaPortasSerial(TMapaPortasSerial());
}

// The COM names first, as always; then the USB adapters found in the device folder, ttyUSB before
// ttyACM, each in number order. Other names and links to nothing are left out.
TEST(PortasProcuraBalanca, comNamesThenUsbThenAcmDevicesInNumberOrder)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.Pronto());
    QTemporaryDir pasta;
    // The mixed order shows that sorting goes by number: as text, ttyUSB10 would come before
    // ttyUSB2. A name without a number, with a letter in its place or in capitals is not taken.
    for (const char* nome : {"ttyACM1", "ttyUSB10", "ttyS0", "ttyUSB2", "ttyACM0", "ttyUSB0", "ttyUSB",
                             "ttyUSBx", "TTYUSB1", "console"})
        ASSERT_TRUE(QFile::link(pty.A(), pasta.filePath(QLatin1String(nome))));
    // Its name would fit, but its target does not exist.
    ASSERT_TRUE(
        QFile::link(pasta.filePath(QStringLiteral("nada")), pasta.filePath(QStringLiteral("ttyUSB3"))));

    QStringList com;
    // COM1 to COM20 are listed whether or not they exist; finding that out is left to whoever
    // tries them.
    for (int numero = 1; numero <= 20; ++numero)
        com.append(QStringLiteral("COM%1").arg(numero));
    const QStringList usb{QStringLiteral("ttyUSB0"), QStringLiteral("ttyUSB2"), QStringLiteral("ttyUSB10"),
                          QStringLiteral("ttyACM0"), QStringLiteral("ttyACM1")};
    EXPECT_EQ(PortasProcuraBalanca(pasta.path()), com + usb);
    // A device folder that does not exist is no error: the COM names alone remain.
    EXPECT_EQ(PortasProcuraBalanca(pasta.filePath(QStringLiteral("sem-pasta"))), com);
}

// A pair of stop and data bits, whether the port accepts it and, if so, whether the CSTOPB flag
// must be set.
struct CasoParada
{
    TComPort::TStopBits parada;
    int dados;
    bool abre;
    bool cstopb; // when it opens
};

// GoogleTest finds this by its name in the type's namespace and uses it to show the case in its
// messages. The names are indexed by the enumerator's value, so their order must follow that of
// TStopBits.
void PrintTo(const CasoParada& caso, std::ostream* os)
{
    static const char* const nomes[] = {"1", "1.5", "2"};
    *os << nomes[caso.parada] << " stop bits, " << caso.dados << " data bits";
}

// Needs no code of its own; it only carries the parameter type for TEST_P.
class StopBitsTest : public ::testing::TestWithParam<CasoParada>
{
};

// POSIX sets 1.5 stop bits as two with 5 data bits (what a UART then sends); with more data bits 1.5
// cannot be had, nor can two with 5, so the port refuses to open rather than send something else. A
// pseudo-terminal keeps CSTOPB as set (it forces 8 data bits, so those cannot be read back).
TEST_P(StopBitsTest, portOpensWithThatSettingOrNotAtAll)
{
    const CasoParada& caso = GetParam();
    PseudoTerminal pty;
    ASSERT_TRUE(pty.Pronto());
    TComPort porta;
    porta.Port = pty.A();
    porta.StopBits = caso.parada;
    porta.DataBits = caso.dados;
    if (!caso.abre) {
        // The exception is caught here and not with EXPECT_THROW, so that its text can be checked
        // as well: another failure to open must not pass for a refused setting.
        try {
            porta.Open();
            ADD_FAILURE() << "the port opened";
        } catch (const EComPort& erro) {
            EXPECT_TRUE(erro.Message().contains(QStringLiteral("stop bits"))) << erro.what();
        }
        EXPECT_FALSE(porta.Connected());
        // A refused opening must not go on holding the device.
        EXPECT_TRUE(PortaExiste(pty.A()));
        return;
    }
    porta.Open();
    ASSERT_TRUE(porta.Connected());
    termios atributos{};
    // Asks the system through the port's own descriptor, so the check sees what was really set and
    // not what the property says.
    ASSERT_EQ(::tcgetattr(porta.serial().handle(), &atributos), 0);
    // CSTOPB is a single bit: clear means one stop bit, set means two. 1.5 with 5 data bits
    // therefore has it set, just like 2 with 7.
    EXPECT_EQ((atributos.c_cflag & CSTOPB) != 0, caso.cstopb);
}

// Holds both sides of the rule: 1.5 opens with 5 data bits and fails with 6 and 8, while 2 opens
// with 7 and fails with 5. One stop bit opens with 5 and with 8.
INSTANTIATE_TEST_SUITE_P(Paradas, StopBitsTest,
                         ::testing::Values(CasoParada{TComPort::sbOneStopBit, 8, true, false},
                                           CasoParada{TComPort::sbOneStopBit, 5, true, false},
                                           CasoParada{TComPort::sbTwoStopBits, 7, true, true},
                                           CasoParada{TComPort::sbOne5StopBits, 5, true, true},
                                           CasoParada{TComPort::sbOne5StopBits, 6, false, false},
                                           CasoParada{TComPort::sbOne5StopBits, 8, false, false},
                                           CasoParada{TComPort::sbTwoStopBits, 5, false, false}));

// A peer that vanishes without closing is noticed within seconds: keepalive is on, with short
// intervals, on every connection the client makes.
TEST(TClientSocketKeepAlive, everyConnectionProbesAnIdlePeerSoon)
{
    QTcpServer servidor;
    ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost));
    TClientSocket cliente;
    cliente.Host = QStringLiteral("127.0.0.1");
    cliente.Port = servidor.serverPort();
    cliente.Open();
    // The first round tests the connection made by Open, the second the one the client makes by
    // itself after the drop. The options belong to a socket, so a new connection has to set them
    // again.
    for (int conexao = 0; conexao < 2; ++conexao) {
        SCOPED_TRACE(conexao);
        QDeadlineTimer prazo(5000);
        // Both conditions are needed: just after the drop the client may still count as active on
        // the old connection, while a pending connection at the server shows that a new one was
        // made.
        while (!(cliente.Active() && servidor.hasPendingConnections()) && !prazo.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(cliente.Active());
        const int descritor = static_cast<int>(cliente.socket().socketDescriptor());
        // Gives -1 when the option cannot be read, which none of the expected values equals.
        const auto opcao = [descritor](int nivel, int nome) {
            int valor = -1;
            socklen_t tamanho = sizeof valor;
            return ::getsockopt(descritor, nivel, nome, &valor, &tamanho) == 0 ? valor : -1;
        };
        EXPECT_EQ(opcao(SOL_SOCKET, SO_KEEPALIVE), 1);
        // After 2 idle seconds a probe goes out, then one each second; with 3 unanswered the
        // connection is given up, about 2 + 3 x 1 = 5 seconds after the peer fell silent.
        EXPECT_EQ(opcao(IPPROTO_TCP, TCP_KEEPIDLE), 2);
        EXPECT_EQ(opcao(IPPROTO_TCP, TCP_KEEPINTVL), 1);
        EXPECT_EQ(opcao(IPPROTO_TCP, TCP_KEEPCNT), 3);
        // The peer drops the link: the client connects again by itself.
        delete servidor.nextPendingConnection();
    }
    cliente.Close();
}

} // namespace
