// erp-host as a child process: the station it opens listens for the Torfresma conveyor, and
// SIGTERM ends it cleanly.
#include "tests/support/ErpHostProcess.h"
#include "harness/PortaLivre.h"
#include "harness/TempErpDatabase.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QThread>
#include <gtest/gtest.h>

namespace {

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
    while (!up && host.state() == QProcess::Running && waited.elapsed() < 60000) {
        up = listening(port);
        if (!up)
            QThread::msleep(100);
    }
    EXPECT_TRUE(up) << "the station never listened on port " << port;

    host.terminate();
    ASSERT_TRUE(host.waitForFinished(30000));
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(host.exitCode(), 0);
}

} // namespace
