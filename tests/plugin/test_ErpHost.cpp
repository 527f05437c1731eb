// erp-host as a child process: the station it opens listens for the Torfresma conveyor, and
// SIGTERM ends it cleanly; without --database it makes no demo database of its own.
#include "harness/PortaLivre.h"
#include "harness/TempErpDatabase.h"
#include "tests/support/ErpHostProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The probe is a real TCP connection, closed again when the socket goes out of scope, so the
// station sees a client come and go.
bool listening(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(200);
}

TEST(ErpHostTest, modelessStartedStationListensAndEndsCleanlyOnSigterm)
{
    testsupport::TempErpDatabase database(testsupport::TempErpDatabase::DemoPlant);
    const quint16 port = portaLivre();
    {
        QSqlDatabase db = database.open(QStringLiteral("setup"));
        QSqlQuery update(db);
        ASSERT_TRUE(update.prepare(QStringLiteral(
            "UPDATE vorma_pcp.linha_producao SET port_automatizacao = ? WHERE id_linha_producao = 1")));
        update.addBindValue(port);
        ASSERT_TRUE(update.exec());
    }

    QProcess host;
    testsupport::IniciarErpHost(host, QStringLiteral(ERP_HOST_PATH), database.dir());
    ASSERT_TRUE(host.waitForStarted());

    QElapsedTimer waited;
    waited.start();
    bool up = false;
    // Ends on the first accepted connection, after 60 s, or as soon as the host has exited, so a
    // host that fails at start does not cost the full minute.
    while (!up && host.state() == QProcess::Running && waited.elapsed() < 60000) {
        up = listening(port);
        if (!up)
            QThread::msleep(100);
    }
    EXPECT_TRUE(up) << "the station never listened on port " << port;

    host.terminate();
    ASSERT_TRUE(host.waitForFinished(30000));
    // A process that SIGTERM kills outright is reported as CrashExit. NormalExit with code 0
    // therefore shows that the host caught the signal and returned by itself.
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(host.exitCode(), 0);
}

// The user's demo database is used when it is there, never made unasked: erp-host says where it
// looked and how to give one, and leaves the user's data folder as it was.
TEST(ErpHostTest, withoutDatabaseAndNoDemoDatabaseOfTheUser_refusesAndMakesNone)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    QProcess host;
    host.setProcessEnvironment(environment);
    host.start(QStringLiteral(ERP_HOST_PATH),
               {QStringLiteral("--line"), QStringLiteral("1"), QStringLiteral("--start")});
    ASSERT_TRUE(host.waitForFinished(60000));
    EXPECT_EQ(host.exitCode(), 2);
    const QString said = QString::fromUtf8(host.readAllStandardError());
    EXPECT_TRUE(said.startsWith(
        QStringLiteral("erp-host: no development database at %1/vorma/demo-db: give --database DIR")
            .arg(data.path())))
        << said.toStdString();
    EXPECT_TRUE(QDir(data.path()).isEmpty());
}

} // namespace
