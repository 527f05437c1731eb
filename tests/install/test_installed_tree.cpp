// A tree installed with `cmake --install` into a prefix and then moved elsewhere: its programs find
// their libraries beside them ($ORIGIN), answer --version, and run a demo turn whose label file is
// named after its box and whose station log lines carry date, time, level and category.
#include "tests/install/InstalledProgram.h"
#include "harness/PortaLivre.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

namespace {

// Installs the build into a fresh temporary prefix before each test, renames it, and lets the
// tests work only on the renamed tree. One test inspects the library search paths and the version
// answers. The other starts a printer and the station as background processes, runs one demo box
// through them, and then reads the label and log they leave. Databases, labels and logs lie in the
// same temporary folder, which goes away with the fixture.
class InstalledTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        const Ran install =
            run(QStringLiteral(CMAKE_COMMAND_PATH), {QStringLiteral("--install"), QStringLiteral(BUILD_DIR),
                                                     QStringLiteral("--prefix"), path(QStringLiteral("P"))});
        ASSERT_EQ(install.exitCode, 0) << install.both().toStdString();
        // The rename below does not create missing parent folders, so the target's parent must
        // exist first.
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("moved")));
        // After this the prefix given to the install no longer exists, so a program that still
        // looks for something there fails.
        ASSERT_TRUE(QDir().rename(path(QStringLiteral("P")), tree));
    }

    QString path(const QString& name) const { return root.filePath(name); }
    QString program(const QString& name) const
    {
        return tree + QStringLiteral("/" STATION_INSTALL_DIR "/") + name;
    }

    QTemporaryDir root;
    // Initialised from root, so it must stay declared after it.
    QString tree = root.filePath(QStringLiteral("moved/Q"));
};

TEST_F(InstalledTree, movedTree_programsUseOnlyTheLibrariesBesideThem)
{
    const QStringList files = QDir(tree + QStringLiteral("/" STATION_INSTALL_DIR)).entryList(QDir::Files);
    ASSERT_TRUE(files.contains(QStringLiteral("liberp.so"))) << files.join(u' ').toStdString();
    for (const QString& file : files) {
        // readelf fails on a file that is not ELF, and the settings files lie in the same folder
        // as the binaries.
        if (file.endsWith(QLatin1String(".ini")))
            continue;
        const Ran dynamic = run(QStringLiteral("readelf"), {QStringLiteral("-d"), program(file)});
        ASSERT_EQ(dynamic.exitCode, 0) << file.toStdString();
        // Group 2 is the text in brackets: "(RUNPATH) Library runpath: [$ORIGIN]" gives "$ORIGIN".
        // A second folder in the list, as in "$ORIGIN:/x", breaks the equality; a file without
        // such an entry passes.
        static const QRegularExpression searchPath(
            QStringLiteral("\\((RUNPATH|RPATH)\\)[^\\[]*\\[([^\\]]*)\\]"));
        for (const QRegularExpressionMatch& match : searchPath.globalMatch(dynamic.out))
            EXPECT_EQ(match.captured(2), QStringLiteral("$ORIGIN")) << file.toStdString();
    }
    for (const QString& name : {QStringLiteral("erp-host"), QStringLiteral("erp-db")}) {
        const Ran version = run(tree + QStringLiteral("/bin/") + name, {QStringLiteral("--version")});
        EXPECT_EQ(version.exitCode, 0) << version.both().toStdString();
        EXPECT_TRUE(isVersionLine(version.out, name)) << version.out.toStdString();
    }
    const Ran demo =
        run(tree + QStringLiteral("/bin/producao-automatizada-demo"), {QStringLiteral("--version")});
    EXPECT_TRUE(isVersionLine(demo.out, QStringLiteral("producao-automatizada-demo")))
        << demo.both().toStdString();
}

TEST_F(InstalledTree, movedTree_runsADemoTurnWithItsLabelAndLog)
{
    const QString database = path(QStringLiteral("db"));
    const QString labels = path(QStringLiteral("labels"));
    const quint16 stationPort = portaLivre();
    const quint16 printerPort = portaLivre();
    const QString erpDb = tree + QStringLiteral("/bin/erp-db");
    ASSERT_EQ(run(erpDb, {QStringLiteral("create"), QStringLiteral("--demo"), database}).exitCode, 0);
    // Both ports go into the database before any program that uses it starts.
    for (const QString& statement :
         {QStringLiteral(
              "update vorma_pcp.linha_producao set port_automatizacao = %1 where id_linha_producao = 1")
              .arg(stationPort),
          QStringLiteral("update vorma_pcp.parametro_balanca set porta_impressora_1 = 'tcp://127.0.0.1:%1'")
              .arg(printerPort)}) {
        const Ran update = run(erpDb, {QStringLiteral("sql"), database, statement});
        ASSERT_EQ(update.exitCode, 0) << update.both().toStdString();
    }

    // An ASSERT that fails from here on leaves no process behind, since the destructor of QProcess
    // kills one that still runs.
    QProcess printer;
    printer.start(program(QStringLiteral("zpl-printer")),
                  {QStringLiteral("--port"), QString::number(printerPort), QStringLiteral("--dir"), labels});
    // The printer's first output is taken as the sign that it listens.
    ASSERT_TRUE(printer.waitForReadyRead(30000)) << "the printer did not listen";

    QProcess host;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Qt may send messages to the journal when this is set, and the next variable overrides a
    // program's own message pattern; either would change the log checked below.
    environment.remove(QStringLiteral("JOURNAL_STREAM"));
    environment.remove(QStringLiteral("QT_MESSAGE_PATTERN"));
    host.setProcessEnvironment(environment);
    host.setStandardErrorFile(path(QStringLiteral("erp-host.log")), QIODevice::Append);
    host.start(tree + QStringLiteral("/bin/erp-host"),
               {QStringLiteral("--database"), database, QStringLiteral("--line"), QStringLiteral("1"),
                QStringLiteral("--start"), QStringLiteral("--modeless"), QStringLiteral("--station"),
                QStringLiteral("DEMO-STATION")});
    ASSERT_TRUE(host.waitForStarted());

    const Ran demo = run(program(QStringLiteral("demo-line")),
                         {QStringLiteral("--database"), database, QStringLiteral("--line"),
                          QStringLiteral("torfresma"), QStringLiteral("--boxes"), QStringLiteral("1"),
                          QStringLiteral("--fault-every"), QStringLiteral("0")});
    EXPECT_EQ(demo.exitCode, 0) << demo.both().toStdString();
    // Box 00000001 is the first number of the newly created database.
    EXPECT_TRUE(demo.out.contains(QRegularExpression(QStringLiteral("pre-label \\d+ +OK +box 00000001"))))
        << demo.out.toStdString();

    // The label follows the turn's log row.
    const QString label = labels + QStringLiteral("/box-00000001.zpl");
    // Polls every 100 ms for up to 20 s, as demo-line can end before the label is written.
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(label) && waited.elapsed() < 20000)
        QThread::msleep(100);
    EXPECT_TRUE(QFile::exists(label)) << QDir(labels).entryList(QDir::Files).join(u' ').toStdString();

    // The host must end by itself with code 0 on the termination request, and its log is read only
    // after that, when it is complete.
    host.terminate();
    ASSERT_TRUE(host.waitForFinished(30000));
    EXPECT_EQ(host.exitCode(), 0);
    printer.terminate();
    printer.waitForFinished(30000);

    QFile log(path(QStringLiteral("erp-host.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // A line either starts with the full header, as in "10:15:30.123 info station.cycle: " after
    // the date, or is a continuation indented by four spaces.
    static const QRegularExpression logLine(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} "
                       "(debug|info|warning|critical|fatal) [\\w.]+: |^    "));
    // The format check alone would pass on an empty log, so at least one cycle line is required
    // too.
    bool cycle = false;
    for (const QString& line : lines) {
        EXPECT_TRUE(logLine.match(line).hasMatch()) << line.toStdString();
        cycle = cycle || line.contains(QLatin1String(" station.cycle: "));
    }
    EXPECT_TRUE(cycle) << lines.join(u'\n').toStdString();
}

} // namespace
