// erp-host on a production database (--driver QOCI or QODBC) as a child process: how it starts,
// how it says why it cannot, and where its password may come from.
#include "tests/support/OdbcDataSource.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The one password these tests hand over. Its text is distinctive enough to be searched for in the
// host's output and in files.
const QString kSecret = QStringLiteral("Pw-7roub4dor");

// What one run of the child process left behind. The fields keep their defaults when the run could
// not be completed.
struct Finished
{
    // Stays -1 when the host did not start or did not end in time, so it matches neither of the
    // codes 1 and 2 that the tests expect.
    int exitCode = -1;
    QString output; // stdout and stderr
    // Keeps only the lines that begin with the host's own prefix. Warnings that Qt or a driver
    // prints into the same output are left out, so a size of 1 means that the host itself spoke
    // once.
    QStringList messages() const
    {
        QStringList lines;
        for (const QString& line : output.split(u'\n'))
            if (line.startsWith(QLatin1String("erp-host: ")))
                lines << line;
        return lines;
    }
};

// Runs the host to its end and blocks meanwhile. The child gets the environment of the test
// process, then the fixed changes below, then `extra`, whose values win because they are inserted
// last.
Finished runErpHost(const QStringList& arguments, const QProcessEnvironment& extra = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A password set in the shell that runs the tests would reach the child and change which
    // source it uses. Both names are removed before `extra` is applied, so a test can still set
    // them on purpose.
    environment.remove(QStringLiteral("VORMA_DB_PASSWORD"));
    environment.remove(QStringLiteral("VORMA_ROLE_PASSWORD"));
    for (const QString& name : extra.keys())
        environment.insert(name, extra.value(name));
    QProcess host;
    host.setProcessEnvironment(environment);
    // Merging puts stderr into the stdout channel, so the single readAll() below returns both.
    host.setProcessChannelMode(QProcess::MergedChannels);
    host.start(QStringLiteral(ERP_HOST_PATH), arguments);
    Finished finished;
    // The host has 60 seconds to finish. A failure is recorded without ASSERT, which cannot be
    // used in a function that returns a value; the child is then killed and waited for, so that no
    // running process is left when `host` is destroyed.
    if (!host.waitForStarted() || !host.waitForFinished(60000)) {
        ADD_FAILURE() << "erp-host did not run to its end";
        host.kill();
        host.waitForFinished();
        return finished;
    }
    // The exit code has a meaning only after a normal exit, so a crash is reported here and not
    // mistaken for a refusal.
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
    finished.exitCode = host.exitCode();
    finished.output = QString::fromUtf8(host.readAll());
    return finished;
}

// Holds the password and nothing else: runErpHost() lays it over the inherited environment, and a
// test can merge it into another one.
QProcessEnvironment passwordInEnvironment()
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("VORMA_DB_PASSWORD"), kSecret);
    return environment;
}

// Writes the password with a line end after it, as a text editor would leave it, and sets the
// permissions once the content is written. The file lives in `dir`, so the caller must keep that
// object until the host has run.
QString writePasswordFile(const QTemporaryDir& dir, QFile::Permissions permissions)
{
    const QString path = dir.filePath(QStringLiteral("password"));
    QFile file(path);
    // EXPECT and not ASSERT, because the function returns a value. After a failure here it goes on
    // and still returns the path.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write((kSecret + u'\n').toUtf8());
    file.close();
    EXPECT_TRUE(file.setPermissions(permissions));
    return path;
}

// No file under the folder holds the password.
void expectNoFileHoldsTheSecret(const QString& folder)
{
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        // A file that cannot be read fails the check, since nothing could be said about its
        // content. The ASSERT leaves only this function, not the test that called it.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains(kSecret.toUtf8())) << file.fileName().toStdString();
    }
}

TEST(ErpHostProductionTest, qociWithoutItsPluginSaysWhatToBuildInOneLine)
{
    // The message under test appears only where the driver is missing, so a machine that has it
    // skips the test.
    if (QSqlDatabase::isDriverAvailable(QStringLiteral("QOCI")))
        GTEST_SKIP() << "Qt's QOCI driver is installed here";
    const Finished run =
        runErpHost({QStringLiteral("--driver"), QStringLiteral("QOCI"), QStringLiteral("--server"),
                    QStringLiteral("ERPPROD"), QStringLiteral("--user"), QStringLiteral("VORMA_STATION")},
                   passwordInEnvironment());
    // In these tests 1 stands for a database that could not be opened or that refused a statement,
    // and 2 for a password source the host does not accept.
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(run.messages().size(), 1) << run.output.toStdString();
    const QString message = run.messages().first();
    EXPECT_TRUE(message.startsWith(QLatin1String("erp-host: Qt's Oracle driver QOCI is not installed")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QLatin1String("Oracle Instant Client"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QLatin1String("README.md"))) << message.toStdString();
    // Qt prints a warning that starts with this class name when a connection is asked for with a
    // missing driver. Its absence shows that the operator sees the host's message alone.
    EXPECT_FALSE(run.output.contains(QLatin1String("QSqlDatabase"))) << run.output.toStdString();
}

TEST(ErpHostProductionTest, anUnknownDataSourceIsNamedInOneLine)
{
    // The ODBC set-up of this object is passed on to the child through environment(), yet the name
    // asked for below is not the one it provides. Only the name is therefore wrong.
    const testsupport::OdbcDataSource source;
    QProcessEnvironment environment = source.environment();
    environment.insert(passwordInEnvironment());
    const Finished run = runErpHost({QStringLiteral("--driver"), QStringLiteral("QODBC"),
                                     QStringLiteral("--server"), QStringLiteral("NO_SUCH_SOURCE"),
                                     QStringLiteral("--user"), QStringLiteral("VORMA_STATION")},
                                    environment);
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(run.messages().size(), 1) << run.output.toStdString();
    EXPECT_TRUE(run.messages().first().startsWith(
        QLatin1String("erp-host: no ODBC data source named NO_SUCH_SOURCE")))
        << run.output.toStdString();
    EXPECT_FALSE(run.output.contains(kSecret));
}

TEST(ErpHostProductionTest, aPasswordIsTakenNeitherFromTheCommandLineNorFromTheIniFile)
{
    // Driver, server and user are all given, so the way the password arrives is the only thing
    // left to refuse.
    const QStringList production = {QStringLiteral("--driver"), QStringLiteral("QODBC"),
                                    QStringLiteral("--server"), QStringLiteral("ERP"),
                                    QStringLiteral("--user"),   QStringLiteral("VORMA_STATION")};
    // The refused option must be answered with the name of the variable to use instead, and the
    // value typed after it must not be repeated in the output.
    const Finished commandLine = runErpHost(production + QStringList{QStringLiteral("--password"), kSecret});
    EXPECT_EQ(commandLine.exitCode, 2);
    ASSERT_EQ(commandLine.messages().size(), 1) << commandLine.output.toStdString();
    EXPECT_TRUE(commandLine.messages().first().contains(QLatin1String("VORMA_DB_PASSWORD")));
    EXPECT_FALSE(commandLine.output.contains(kSecret));

    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("erp-host.ini"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The same three settings as on the command line above, plus the password line that is to be
    // refused.
    file.write(("driver=QODBC\nserver=ERP\nuser=VORMA_STATION\npassword=" + kSecret + u'\n').toUtf8());
    file.close();
    // Only --config is passed, so every setting of this run comes from the file.
    const Finished ini = runErpHost({QStringLiteral("--config"), config});
    EXPECT_EQ(ini.exitCode, 2);
    ASSERT_EQ(ini.messages().size(), 1) << ini.output.toStdString();
    EXPECT_TRUE(ini.messages().first().contains(QLatin1String("--password-file")));
    EXPECT_FALSE(ini.output.contains(kSecret));
}

TEST(ErpHostProductionTest, aPasswordFileOthersMayReadIsRefused)
{
    QTemporaryDir dir;
    // This is mode 640: the owner reads and writes, and the group may read. That one extra bit is
    // what the host has to refuse.
    const QString path = writePasswordFile(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    const Finished run =
        runErpHost({QStringLiteral("--driver"), QStringLiteral("QODBC"), QStringLiteral("--server"),
                    QStringLiteral("ERP"), QStringLiteral("--user"), QStringLiteral("VORMA_STATION"),
                    QStringLiteral("--password-file"), path});
    EXPECT_EQ(run.exitCode, 2);
    ASSERT_EQ(run.messages().size(), 1) << run.output.toStdString();
    // The message names the remedy. Mode 600 is what the next test gives its file, and there the
    // run gets as far as the database.
    EXPECT_TRUE(run.messages().first().contains(QLatin1String("chmod 600"))) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains(kSecret));
}

TEST(ErpHostProductionTest, qodbcOpensTheDataSourceAndTellsInOneLineWhichStatementTheDatabaseRefused)
{
    const testsupport::OdbcDataSource source;
    QTemporaryDir dir;
    // Mode 600, so the password file is accepted and the run goes on to the connection.
    const QString path = writePasswordFile(dir, QFile::ReadOwner | QFile::WriteOwner);
    const Finished run = runErpHost(
        {QStringLiteral("--driver"), QStringLiteral("QODBC"), QStringLiteral("--server"), source.name(),
         QStringLiteral("--user"), QStringLiteral("VORMA_STATION"), QStringLiteral("--password-file"), path},
        source.environment());
    // Connected, the host prepares its session as the ERP does; SQLite has no PL/SQL.
    const QString nls = QStringLiteral("BEGIN VORMA.SET_NLS_PARAMETERS; END;");
    // The connection succeeds, but a refused session statement still ends the host with 1.
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(run.messages().size(), 1) << run.output.toStdString();
    // The line names the statement, the data source and then the driver's own text: "erp-host:
    // BEGIN VORMA.SET_NLS_PARAMETERS; END; failed on", the source's name, and an error that starts
    // with [SQLite].
    EXPECT_TRUE(run.messages().first().startsWith(
        QStringLiteral("erp-host: %1 failed on %2: [SQLite]").arg(nls, source.name())))
        << run.output.toStdString();
    // The message alone would not prove that the statement was sent, so the driver's trace is
    // asked too.
    EXPECT_TRUE(source.prepared(nls)) << source.trace().toStdString();
    // The host stopped at the refused statement, so no session rows may have been left for the
    // plug-in.
    EXPECT_TRUE(
        source.rows(QStringLiteral("vorma"), QStringLiteral("select * from vorma_session")).isEmpty());
    EXPECT_FALSE(run.output.contains(kSecret));
    // The password file itself is in `dir`, a different temporary folder, so it cannot cause a hit
    // here.
    expectNoFileHoldsTheSecret(source.dir());
}

} // namespace
