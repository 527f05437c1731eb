// Printer output: file and device paths, Windows port names mapped to them, a network label
// printer, and CUPS queues on a server of the test's own.
#include "EtiquetaZplFixture.h"
#include "database/Exception.h"
#include "labels/MapaPortas.h"
#include "labels/Porta.h"
#include "labels/Spool.h"
#include "tests/labels/TerminalSerial.h"
#include "tests/support/CupsServerFixture.h"
#include "tests/support/PastaCorrente.h"
#include "tools/zpl_printer/ZplPrinterSimulator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <utility>

namespace {

class ImpressoraTest : public ::testing::Test
{
protected:
    // The presenter is already built here: members with initialisers are made before the
    // constructor body runs, even when they are declared further down.
    ImpressoraTest() { SetMessagePresenter(presenter); }
    ~ImpressoraTest() override
    {
        SetMessagePresenter(nullptr);
        // An empty map drops the names a test has mapped; an LPT1 left behind would otherwise lead
        // a later test in the same process to a printer that is gone.
        SetMapaPortasImpressora({});
    }

    // Writes the bytes to one fixed file name, so a second call in the same test replaces the
    // first print file. A failed open is not reported here; the path is returned anyway and the
    // test fails on what it then prints.
    QString arquivoImpressao(const QByteArray& conteudo)
    {
        const QString nome = pasta.filePath(QStringLiteral("etiqueta.prn"));
        QFile arquivo(nome);
        if (arquivo.open(QIODevice::WriteOnly))
            arquivo.write(conteudo);
        return nome;
    }

    // A file that is missing or cannot be opened reads as empty, the same as an empty file. Tests
    // that care about the difference check that the file exists.
    static QByteArray ler(const QString& caminho)
    {
        QFile arquivo(caminho);
        return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
    }

    // Takes a simulator that has been started, since the address carries the port number it
    // listens on.
    static QString porta(const ZplPrinterSimulator& impressora)
    {
        return QStringLiteral("tcp://127.0.0.1:%1").arg(impressora.port());
    }

    // Returns an empty text when the call raises nothing, so a print that succeeds where it should
    // fail shows up as a mismatch with the expected message. Exceptions of other types pass
    // through to the test framework.
    static QString mensagemExcecao(const std::function<void()>& chamada)
    {
        try {
            chamada();
        } catch (const Exception& e) {
            return e.Message();
        }
        return {};
    }

    std::shared_ptr<RecordingMessagePresenter> presenter = std::make_shared<RecordingMessagePresenter>();
    QTemporaryDir pasta;
};

// The í takes two bytes in UTF-8 (C3 AD), so a wrong conversion changes the bytes compared. The
// text has no line end of its own: a CR LF in the output was added by the print routine.
const QString etiqueta = QStringLiteral("^XA^CI28^FDPeso líquido: 20,550 kg^FS^XZ");

} // namespace

// The full path makes this a file to write, although its last part is a Windows port name; a bare
// LPT9 with no mapping is refused in the last test.
TEST_F(ImpressoraTest, imprimirPorta_filePath_writesUtf8TextAndCrLf)
{
    const QString arquivo = pasta.filePath(QStringLiteral("LPT1"));

    ImprimirPorta(etiqueta, arquivo);

    EXPECT_EQ(ler(arquivo), etiqueta.toUtf8() + "\r\n");
}

TEST_F(ImpressoraTest, imprimirPorta_blankText_opensNothing)
{
    const QString arquivo = pasta.filePath(QStringLiteral("LPT1"));

    ImprimirPorta(QStringLiteral(" \r\n\t "), arquivo);

    // Checks that the file does not exist, since ler() would give the same empty result for a file
    // that was opened and left empty.
    EXPECT_FALSE(QFile::exists(arquivo));
}

TEST_F(ImpressoraTest, imprimirPorta_portsThatCannotBeOpened_raiseTheConnectionMessage)
{
    // One failure for each form: a folder that does not exist, a TCP port with no listener, a
    // network address without its port and a queue address without a queue name.
    const QString portas[] = {pasta.filePath(QStringLiteral("sem-pasta/LPT9")),
                              QStringLiteral("tcp://127.0.0.1:%1").arg(portaLivre()),
                              QStringLiteral("tcp://sem-porta"), QStringLiteral("cups://")};
    for (const QString& portaImpressora : portas) {
        SCOPED_TRACE(portaImpressora.toStdString());
        EXPECT_EQ(mensagemExcecao([&] { ImprimirPorta(etiqueta, portaImpressora); }),
                  QStringLiteral("Problemas ao abrir conexão com a porta ") + portaImpressora +
                      QStringLiteral(" da impressora !"));
    }
    // The text routine raises its failure and leaves showing it to the caller, so the presenter
    // stays empty.
    EXPECT_TRUE(presenter->messages().empty());
}

// A pipe nobody opens for reading, and a serial line that takes nothing (a terminal nobody reads):
// the label fails after the printer's timeout instead of holding its job, and the station, for ever.
TEST_F(ImpressoraTest, imprimirPorta_pipeNobodyReadsOrLineThatTakesNothing_failsWithinTheTimeout)
{
    const QString fifo = pasta.filePath(QStringLiteral("impressora.fifo"));
    // The name goes through QFile::encodeName because mkfifo takes the path as bytes in the file
    // system's encoding.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    TerminalSerial linha;
    ASSERT_TRUE(linha.Aberto());
    // More than a terminal holds for its reader.
    const QString grande = QString(256 * 1024, u'x');
    // The pipe gets the short label because opening it is already what waits for a reader. The
    // terminal can be opened, so it takes a text of 262144 characters to make the write itself
    // stall.
    for (const auto& [portaImpressora, texto] :
         {std::pair{fifo, etiqueta}, std::pair{linha.Dispositivo(), grande}}) {
        SCOPED_TRACE(portaImpressora.toStdString());
        QElapsedTimer relogio;
        relogio.start();
        EXPECT_EQ(mensagemExcecao([&] { ImprimirPorta(texto, portaImpressora); }),
                  QStringLiteral("Problemas ao abrir conexão com a porta ") + portaImpressora +
                      QStringLiteral(" da impressora !"));
        // The clock starts anew for each port, so ten seconds is the ceiling for one print and not
        // for the two together.
        EXPECT_LT(relogio.elapsed(), 10000);
    }
}

// Each call has to arrive as a job of its own, in the order of the calls and with its own CR LF.
// Neither text has a bar code, so the simulator's files are numbered.
TEST_F(ImpressoraTest, imprimirPorta_networkPrinter_receivesTheBytesExactly)
{
    ZplPrinterSimulator impressora(pasta.filePath(QStringLiteral("trabalhos")));
    ASSERT_TRUE(impressora.start());

    ImprimirPorta(etiqueta, porta(impressora));
    ImprimirPorta(QStringLiteral("^XA^XZ"), porta(impressora));

    ASSERT_TRUE(impressora.waitForJobs(2, 5000));
    EXPECT_EQ(impressora.jobs(), (QList<QByteArray>{etiqueta.toUtf8() + "\r\n", "^XA^XZ\r\n"}));
    EXPECT_EQ(ler(pasta.filePath(QStringLiteral("trabalhos/job-0001.zpl"))), etiqueta.toUtf8() + "\r\n");
    EXPECT_EQ(ler(pasta.filePath(QStringLiteral("trabalhos/job-0002.zpl"))), "^XA^XZ\r\n");
}

// The demo printer names a label after its box (the error label after its log row) and keeps the
// files of earlier runs: a second run's box 1 and its jobs without a bar code get names of their own.
TEST_F(ImpressoraTest, networkPrinter_namesLabelsAfterTheirBoxAndKeepsEarlierRuns)
{
    const QString trabalhos = pasta.filePath(QStringLiteral("trabalhos"));
    const QByteArray caixa = "^XA^FO90,420^BY3^BCN,110,Y,N,N^FD00000001^FS^XZ";
    // The first ^FD here holds the words CAIXA REJEITADA and the one after the bar code command
    // holds 3. The expected name rejected-3 shows that the number comes from the bar code's field.
    const QByteArray rejeitada = "^XA^FDCAIXA REJEITADA^FS^FO90,400^BY3^BCN,110,Y,N,N^FD3^FS^XZ";
    for (int execucao = 1; execucao <= 2; ++execucao) {
        // A new simulator on the same folder stands for a restart of the printer: it has to find
        // the names already taken from the files there.
        ZplPrinterSimulator impressora(trabalhos);
        ASSERT_TRUE(impressora.start());
        for (const QByteArray& texto : {caixa, rejeitada, QByteArray("^XA^XZ")}) {
            ImprimirPorta(QString::fromUtf8(texto), porta(impressora));
        }
        // The wait comes before the simulator goes out of scope at the end of the round; without
        // it the last jobs could be lost.
        ASSERT_TRUE(impressora.waitForJobs(3, 5000));
    }
    // Three jobs in each of two runs make six files. The order is by name, and '-' sorts before
    // '.', so box-00000001-2.zpl of the second run comes ahead of box-00000001.zpl. The jobs
    // without a bar code are 0001 and 0002 although each was the third of its run.
    EXPECT_EQ(QDir(trabalhos).entryList(QDir::Files, QDir::Name),
              (QStringList{"box-00000001-2.zpl", "box-00000001.zpl", "job-0001.zpl", "job-0002.zpl",
                           "rejected-3-2.zpl", "rejected-3.zpl"}));
    EXPECT_EQ(ler(trabalhos + QStringLiteral("/box-00000001-2.zpl")), caixa + "\r\n");
    // The rejected label's name without a suffix belongs to the first run; the second run's file
    // ends in -2.
    EXPECT_EQ(ler(trabalhos + QStringLiteral("/rejected-3.zpl")), rejeitada + "\r\n");
}

// The print file mixes CR LF and LF line ends. Both are dropped between lines and one CR LF closes
// the job: ^XA, ^FDum^FS and ^XZ arrive as ^XA^FDum^FS^XZ plus CR LF.
TEST_F(ImpressoraTest, imprimirArquivoPorta_joinsTheLinesAndEndsWithCrLf)
{
    ZplPrinterSimulator impressora;
    ASSERT_TRUE(impressora.start());
    TEstadoEtiqueta mensagem;
    // Set beforehand so that the check for false proves that a good print clears the flag, and not
    // just that it leaves it alone.
    mensagem.disparaSomErro = true;

    // The result tells of failure: false means the file was printed.
    EXPECT_FALSE(
        ImprimirArquivoPorta(arquivoImpressao("^XA\r\n^FDum^FS\n^XZ\r\n"), porta(impressora), mensagem));

    ASSERT_TRUE(impressora.waitForJobs(1, 5000));
    EXPECT_EQ(impressora.jobs().value(0), QByteArray("^XA^FDum^FS^XZ\r\n"));
    EXPECT_FALSE(mensagem.disparaSomErro);
    EXPECT_TRUE(presenter->messages().empty());
}

// A print file that is not there sets the error sound flag and returns true, but shows no message.
// The port is not opened either, or a file named LPT1 would be left in the folder.
TEST_F(ImpressoraTest, imprimirArquivoPorta_missingFile_failsWithoutMessage)
{
    TEstadoEtiqueta mensagem;

    EXPECT_TRUE(ImprimirArquivoPorta(pasta.filePath(QStringLiteral("nao-existe.prn")),
                                     pasta.filePath(QStringLiteral("LPT1")), mensagem));

    EXPECT_TRUE(mensagem.disparaSomErro);
    EXPECT_TRUE(presenter->messages().empty());
    EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("LPT1"))));
}

TEST_F(ImpressoraTest, imprimirArquivoPorta_portThatCannotBeOpened_showsOneMessageAndFails)
{
    // A port that refuses the connection and a path in a folder that does not exist have to fail
    // in the same way.
    const QString portas[] = {QStringLiteral("tcp://127.0.0.1:%1").arg(portaLivre()),
                              pasta.filePath(QStringLiteral("sem-pasta/LPT1"))};
    for (const QString& portaImpressora : portas) {
        SCOPED_TRACE(portaImpressora.toStdString());
        // Both rounds share one presenter, so the count of one message holds only if the previous
        // round's message is cleared.
        presenter->clear();
        TEstadoEtiqueta mensagem;

        EXPECT_TRUE(ImprimirArquivoPorta(arquivoImpressao("^XA^XZ"), portaImpressora, mensagem));

        const auto mensagens = presenter->messages();
        ASSERT_EQ(mensagens.size(), 1u);
        EXPECT_EQ(mensagens[0].request.kind, MessageRequest::Kind::Standard);
        // The wording differs from the text routine's, which says "abrir conexão com a porta"; the
        // two are compared word for word and have to stay apart.
        EXPECT_EQ(mensagens[0].request.text, QStringLiteral("Problemas ao abrir a porta ") + portaImpressora +
                                                 QStringLiteral(" da impressora !"));
        EXPECT_EQ(mensagens[0].request.fontSize, 20);
        EXPECT_TRUE(mensagens[0].request.errorSound);
        // The message shown is also left in the state object, for a caller that reads it from
        // there.
        EXPECT_EQ(mensagem.mensagemSincronizada, mensagens[0].request.text);
    }
}

// Adds a CUPS server of the test's own and a simulator behind its queues. A test starts with no
// queue and adds those it needs; a job then goes from the print routine to the server and on to
// the simulator, which is why the waits allow 20 seconds in place of 5.
class CupsImpressoraTest : public ImpressoraTest
{
protected:
    // The checks are here and not in a constructor because ASSERT_TRUE returns from its function,
    // which a constructor does not allow. A failure here also keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(cups.Pronto()) << "cupsd did not start (scripts/install-deps.sh installs it)\n"
                                   << cups.LogErros().toStdString();
        ASSERT_TRUE(impressora.start());
    }

    // A raw queue that sends its jobs to the simulator.
    void adicionarFila(const QString& nome)
    {
        // A failed assertion leaves this helper but not the test that called it; the test goes on
        // and fails again at its next check.
        ASSERT_TRUE(
            cups.AdicionarFilaRaw(nome, QStringLiteral("socket://127.0.0.1:%1").arg(impressora.port())))
            << cups.LogErros().toStdString();
    }

    // Declared before the server so that it is destroyed after it: the queues' target is still
    // there while the server shuts down.
    ZplPrinterSimulator impressora;
    CupsTestServer cups;
};

// The first queue added has no "generic" in its name and must be passed over; port and queue name
// differ in case and still match.
TEST_F(CupsImpressoraTest, generic_anyCase_sendsTheTextRawToTheFirstGenericQueue)
{
    adicionarFila(QStringLiteral("Escritorio"));
    adicionarFila(QStringLiteral("Zebra_Generic_Expedicao"));

    ImprimirPorta(etiqueta, QStringLiteral("generic"));

    ASSERT_TRUE(impressora.waitForJobs(1, 20000)) << cups.LogErros().toStdString();
    EXPECT_EQ(impressora.jobs().value(0), etiqueta.toUtf8());
    // Printing to GENERIC also makes the queue it found the current printer, which later prints
    // without a name rely on.
    EXPECT_EQ(ImpressoraAtual(), QStringLiteral("Zebra_Generic_Expedicao"));
}

// No queue name contains "generic" here, so the printer selected beforehand has to receive the
// label.
TEST_F(CupsImpressoraTest, generic_withoutGenericQueue_goesToTheCurrentPrinter)
{
    adicionarFila(QStringLiteral("ESCRITORIO"));
    SelecionarImpressoraAtual(QStringLiteral("ESCRITORIO"));

    ImprimirPorta(etiqueta, QStringLiteral("GENERIC"));

    ASSERT_TRUE(impressora.waitForJobs(1, 20000)) << cups.LogErros().toStdString();
    EXPECT_EQ(impressora.jobs().value(0), etiqueta.toUtf8());
}

// A queue named in the port is an ordinary port to the text routine, so CR LF follows the label,
// which it does not on GENERIC.
TEST_F(CupsImpressoraTest, cupsQueuePort_sendsTheTextAndCrLf)
{
    adicionarFila(QStringLiteral("ZEBRA_LINHA_4"));

    ImprimirPorta(etiqueta, QStringLiteral("cups://ZEBRA_LINHA_4"));

    ASSERT_TRUE(impressora.waitForJobs(1, 20000)) << cups.LogErros().toStdString();
    EXPECT_EQ(impressora.jobs().value(0), etiqueta.toUtf8() + "\r\n");
}

TEST_F(CupsImpressoraTest, imprimirArquivoPorta_generic_sendsTheJoinedLines)
{
    adicionarFila(QStringLiteral("GENERIC_TEXT_ONLY"));
    TEstadoEtiqueta mensagem;

    EXPECT_FALSE(
        ImprimirArquivoPorta(arquivoImpressao("^XA\r\n^XZ\r\n"), QStringLiteral("GENERIC"), mensagem));

    ASSERT_TRUE(impressora.waitForJobs(1, 20000)) << cups.LogErros().toStdString();
    // The lines are joined as for other ports, but the closing CR LF is missing, as in the text
    // routine's GENERIC job.
    EXPECT_EQ(impressora.jobs().value(0), QByteArray("^XA^XZ"));
}

// The spool routine passes the file on byte for byte, inner line ends included, where the port
// routine would join the lines. It returns 0 on success.
TEST_F(CupsImpressoraTest, imprimirArquivoSpool_handsTheFileAsItIsToTheQueue)
{
    adicionarFila(QStringLiteral("ZEBRA_GENERIC"));
    const QByteArray conteudo = "^XA\r\n^FDCaixa 12^FS\r\n^XZ\r\n";
    TEstadoEtiqueta mensagem;

    EXPECT_EQ(ImprimirArquivoSpool(arquivoImpressao(conteudo), QStringLiteral("ZEBRA_GENERIC"), mensagem), 0);

    ASSERT_TRUE(impressora.waitForJobs(1, 20000)) << cups.LogErros().toStdString();
    EXPECT_EQ(impressora.jobs().value(0), conteudo);
    EXPECT_TRUE(presenter->messages().empty());
}

TEST_F(CupsImpressoraTest, imprimirArquivoSpool_currentPrinter_isTheOneGenericSelected)
{
    adicionarFila(QStringLiteral("ZEBRA_GENERIC"));
    // This print is the preparation: it selects ZEBRA_GENERIC as the current printer. The wait
    // that follows fixes the order of the jobs, so the file printed next is job 1 counting from 0.
    ASSERT_EQ(ImprimirSpoolRaw(QStringLiteral("generic"), "^XA^XZ"), TEnvioSpool::Enviado);
    ASSERT_TRUE(impressora.waitForJobs(1, 20000)) << cups.LogErros().toStdString();
    TEstadoEtiqueta mensagem;

    // An empty printer name stands for the current printer.
    EXPECT_EQ(ImprimirArquivoSpool(arquivoImpressao("^XA^FD2^FS^XZ"), {}, mensagem), 0);

    ASSERT_TRUE(impressora.waitForJobs(2, 20000)) << cups.LogErros().toStdString();
    EXPECT_EQ(impressora.jobs().value(1), QByteArray("^XA^FD2^FS^XZ"));
}

// No queue is added and none is selected, so the empty name leads to no printer at all.
TEST_F(CupsImpressoraTest, imprimirArquivoSpool_noPrinter_reportsItOnceAndFails)
{
    TEstadoEtiqueta mensagem;

    EXPECT_NE(ImprimirArquivoSpool(arquivoImpressao("^XA^XZ"), {}, mensagem), 0);

    const auto mensagens = presenter->messages();
    ASSERT_EQ(mensagens.size(), 1u);
    EXPECT_EQ(
        mensagens[0].request.text,
        QStringLiteral("Impressora Padrão não localizada !\rCaso não exista impressora Padrão Instale uma ou "
                       "use impressão diretamente para porta da Impressora selecionando por exemplo a porta "
                       "\"LPT1\"!"));
    EXPECT_EQ(mensagens[0].request.fontSize, 9);
    EXPECT_TRUE(mensagens[0].request.errorSound);
    EXPECT_TRUE(mensagem.disparaSomErro);
}

// A RAW job the spooler does not take is a failure of the port, with the message of the port's
// routine: raised by the text routine, shown by the print-file routine.
TEST_F(CupsImpressoraTest, generic_jobTheSpoolerDoesNotTake_failsWithThePortsMessage)
{
    struct Caso
    {
        const char* nome;
        std::function<void()> preparar;
    };
    // The cases build on each other and their order matters: the queue made in the second is still
    // there in the third, and a stopped server could not take a new one.
    const std::vector<Caso> casos = {
        {"no queue", [] {}},
        {"queue refusing jobs",
         [this] {
             adicionarFila(QStringLiteral("ZEBRA_GENERIC"));
             ASSERT_TRUE(cups.RecusarTrabalhos(QStringLiteral("ZEBRA_GENERIC")))
                 << cups.LogErros().toStdString();
         }},
        {"server stopped", [this] { cups.Parar(); }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        caso.preparar();
        presenter->clear();

        // The same failure is seen from three sides in each case: as a result value here, as an
        // exception from the text routine and as one shown message from the print-file routine.
        EXPECT_EQ(ImprimirSpoolRaw(QStringLiteral("Generic"), "^XA^XZ"), TEnvioSpool::NaoAberto);
        EXPECT_EQ(mensagemExcecao([] { ImprimirPorta(etiqueta, QStringLiteral("GENERIC")); }),
                  QStringLiteral("Problemas ao abrir conexão com a porta GENERIC da impressora !"));
        EXPECT_TRUE(presenter->messages().empty());

        TEstadoEtiqueta mensagem;
        EXPECT_TRUE(
            ImprimirArquivoPorta(arquivoImpressao("^XA\r\n^XZ\r\n"), QStringLiteral("GENERIC"), mensagem));
        const auto mensagens = presenter->messages();
        ASSERT_EQ(mensagens.size(), 1u);
        EXPECT_EQ(mensagens[0].request.text,
                  QStringLiteral("Problemas ao abrir a porta GENERIC da impressora !"));
        EXPECT_EQ(mensagens[0].request.fontSize, 20);
        EXPECT_TRUE(mensagens[0].request.errorSound);
        EXPECT_TRUE(mensagem.disparaSomErro);
    }
    // Three cases with three attempts each make nine jobs, and none may have reached the printer.
    EXPECT_TRUE(impressora.jobs().isEmpty());
}

// TSPRN prints through the current printer, so one has to be selected first. The text is laid out
// as a page and arrives as a PDF document; the raw queue passes it on unchanged, which lets the
// test see its first bytes.
TEST_F(CupsImpressoraTest, tsprn_printsTheTextAsAPageOnTheCurrentPrinter)
{
    adicionarFila(QStringLiteral("ESCRITORIO"));
    SelecionarImpressoraAtual(QStringLiteral("ESCRITORIO"));

    ImprimirPorta(QStringLiteral("Caixa 12\nPeso 20,550 kg"), QStringLiteral("TSPRN"));

    // A page description, not the text itself.
    ASSERT_TRUE(impressora.waitForJobs(1, 20000)) << cups.LogErros().toStdString();
    EXPECT_TRUE(impressora.jobs().value(0).startsWith("%PDF"))
        << impressora.jobs().value(0).left(20).toStdString();
}

// Follows the port names from the settings file through the loaded map to a print: LPT1 and the
// share name go to the network printer, COM3 to the terminal.
TEST_F(ImpressoraTest, windowsPortNames_reachTheTargetsMappedInTheSettingsFile)
{
    ZplPrinterSimulator impressora;
    ASSERT_TRUE(impressora.start());
    TerminalSerial terminal;
    ASSERT_TRUE(terminal.Aberto());
    const QString configuracao = pasta.filePath(QStringLiteral("producao_automatizada.ini"));
    {
        // The inner block closes the file, and so writes out its buffer, before the map is loaded
        // from it.
        QFile ini(configuracao);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The share's entry has spaces around the equals sign and quotes around its target, and
        // both must be dropped for the address to work. Each backslash pair in the source is one
        // in the file, so the name there is \\servidor\zebra.
        ini.write(QStringLiteral("[Database]\nQT DRIVER=QSQLITE\n"
                                 "[PrinterPorts]\n"
                                 "; carried over from the Windows stations\n"
                                 "LPT1=%1\n"
                                 "\\\\servidor\\zebra = \"%1\"\n"
                                 "COM3=%2\n"
                                 "[SerialPorts]\n"
                                 "LPT2=/dev/null\n")
                      .arg(porta(impressora), terminal.Dispositivo())
                      .toUtf8());
    }
    SetMapaPortasImpressora(CarregarMapaPortasImpressora(configuracao));
    PastaCorrente corrente;

    struct Caso
    {
        const char* porta;
        bool arquivoImpressao; // through ImprimirArquivoPorta, else ImprimirPorta
        bool serial;           // the terminal receives it, else the network printer
    };
    // The names differ from the file's in case, and one has the colon Windows allows after a
    // device name; each must still find its entry.
    const Caso casos[] = {
        {"LPT1", false, false}, {"lpt1:", true, false}, {"\\\\SERVIDOR\\Zebra", false, false},
        {"COM3", true, true},   {"com3", false, true},
    };
    int trabalhos = 0;
    for (const Caso& caso : casos) {
        const QString nome = QString::fromLatin1(caso.porta);
        SCOPED_TRACE(caso.porta);
        QByteArray esperado;
        if (caso.arquivoImpressao) {
            TEstadoEtiqueta mensagem;
            EXPECT_FALSE(
                ImprimirArquivoPorta(arquivoImpressao("^XA\r\n^FDum^FS\r\n^XZ\r\n"), nome, mensagem));
            esperado = "^XA^FDum^FS^XZ\r\n";
        } else {
            ImprimirPorta(etiqueta, nome);
            esperado = etiqueta.toUtf8() + "\r\n";
        }
        if (caso.serial) {
            EXPECT_EQ(terminal.Ler(esperado.size()), esperado);
        } else {
            // Only network prints advance the counter. LPT1, lpt1: and the share name are jobs 1,
            // 2 and 3, read at index 0, 1 and 2, while the COM3 prints leave it alone.
            ASSERT_TRUE(impressora.waitForJobs(++trabalhos, 5000));
            EXPECT_EQ(impressora.jobs().value(trabalhos - 1), esperado);
        }
    }
    EXPECT_TRUE(presenter->messages().empty());
    // A port name taken for a relative path would have left a file in the current folder.
    EXPECT_TRUE(corrente.Conteudo().isEmpty()) << corrente.Conteudo().join(u' ').toStdString();
}

// Windows device and share names, relative names, a mapped name whose target is none of the forms
// and a device path that does not exist: nothing is opened or made, and the operator's text names
// the port.
TEST_F(ImpressoraTest, portsNeitherMappedNorOfAKnownForm_failNamingThePortAndMakeNoFile)
{
    const QString ausente = QStringLiteral("/dev/etiquetadora-ausente");
    // The test depends on this path being absent: with a real device there, the label would be
    // written to it.
    ASSERT_FALSE(QFileInfo::exists(ausente));
    TMapaPortasImpressora mapa;
    // The target is itself a Windows port name with no entry, so LPT2 must fail, and the message
    // has to name LPT2 as the caller gave it, not LPT3.
    mapa.Inserir(QStringLiteral("LPT2"), QStringLiteral("LPT3"));
    SetMapaPortasImpressora(mapa);
    PastaCorrente corrente;

    struct Caso
    {
        QString porta;
        bool arquivoImpressao; // also through ImprimirArquivoPorta ("PRN" is the current printer there)
    };
    // Tsprn in mixed case is refused although TSPRN prints a page, and etiquetas.zpl is refused
    // because a file needs more than a bare relative name.
    const Caso casos[] = {
        {QStringLiteral("LPT9"), true},
        {QStringLiteral("COM7"), true},
        {QStringLiteral("PRN"), false},
        {QStringLiteral("\\\\servidor\\outra"), true},
        {QStringLiteral("C:\\etiquetas\\caixa.zpl"), true},
        {QStringLiteral("Tsprn"), true},
        {QStringLiteral("etiquetas.zpl"), true},
        {QStringLiteral("LPT2"), true},
        {ausente, true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.porta.toStdString());
        // For these ports both routines give the same wording, "abrir conexão com a porta", unlike
        // a known form that cannot be opened, where the print-file routine has a text of its own.
        const QString texto = QStringLiteral("Problemas ao abrir conexão com a porta ") + caso.porta +
                              QStringLiteral(" da impressora !");
        EXPECT_EQ(mensagemExcecao([&] { ImprimirPorta(etiqueta, caso.porta); }), texto);
        if (!caso.arquivoImpressao)
            continue;
        presenter->clear();
        TEstadoEtiqueta mensagem;
        EXPECT_TRUE(ImprimirArquivoPorta(arquivoImpressao("^XA^XZ"), caso.porta, mensagem));
        const auto mensagens = presenter->messages();
        ASSERT_EQ(mensagens.size(), 1u);
        EXPECT_EQ(mensagens[0].request.text, texto);
        EXPECT_EQ(mensagens[0].request.fontSize, 20);
        EXPECT_TRUE(mensagens[0].request.errorSound);
    }
    EXPECT_TRUE(corrente.Conteudo().isEmpty()) << corrente.Conteudo().join(u' ').toStdString();
    // Opening a missing path for writing would create a plain file under /dev if the user may
    // write there, and later labels would vanish into it.
    EXPECT_FALSE(QFileInfo::exists(ausente));
    // A failed run leaves no plain file among the devices.
    if (QFileInfo(ausente).isFile())
        QFile::remove(ausente);
}
