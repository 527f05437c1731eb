// erp-host killed in the middle of a turn and started again: the pre-label it was producing is
// produced once. The development database kills the process right before the turn's log row.
#include "harness/PortaLivre.h"
#include "harness/TempErpDatabase.h"
#include "runtime/Windows1252.h"
#include "tests/support/ErpHostProcess.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The digits just before the R end in 101, the id_pre_etiqueta that the test's queries look for.
const QString caixa101 = QStringLiteral("0000010010000000101R1006%20800g");
// Held as the bytes expected on the wire, so size() is the reply's length: 17 in Windows-1252,
// where ç and ã take one byte each, against 19 in UTF-8.
const QByteArray transacaoOk = ParaWindows1252(QStringLiteral("200: Transação OK"));

class ErpHostKilled : public ::testing::Test
{
protected:
    // Runs after the member initialisers, so db is open and porta chosen. Both settings must be
    // stored before iniciar launches the host.
    ErpHostKilled()
    {
        exec(QStringLiteral("UPDATE vorma_pcp.linha_producao SET port_automatizacao = %1, imprime_etiqueta_erro = 0 "
                            "WHERE id_linha_producao = 1")
                 .arg(porta));
        exec(QStringLiteral("UPDATE vorma_pcp.parametro_balanca SET porta_impressora_1 = '%1/etiquetas.zpl'")
                 .arg(database.dir()));
    }

    // The host must be gone before the members are destroyed, since it works on the folder of
    // database. It is still running here when an ASSERT ended the test early.
    ~ErpHostKilled() override
    {
        if (host.state() != QProcess::NotRunning) {
            host.kill();
            host.waitForFinished(10000);
        }
    }

    void exec(const QString& sql)
    {
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(sql)) << query.lastError().text().toStdString();
    }

    // Returns -1 when there is no result row, so a failed query cannot pass for a count of 0.
    int contar(const QString& sql)
    {
        QSqlQuery query(db);
        EXPECT_TRUE(query.exec(sql)) << query.lastError().text().toStdString();
        return query.next() ? query.value(0).toInt() : -1;
    }

    // Starts the station on line 1 and connects as its conveyor.
    void iniciar(const QString& abortarAntes)
    {
        QProcessEnvironment ambiente;
        ambiente.insert(QStringLiteral("ERP_DEV_ABORT_BEFORE"), abortarAntes); // empty: no fault
        testsupport::IniciarErpHost(host, QStringLiteral(ERP_HOST_PATH), database.dir(), ambiente);
        ASSERT_TRUE(host.waitForStarted());
        QElapsedTimer waited;
        waited.start();
        // The second call reuses this socket, which must drop the connection of the killed run
        // before it can connect again.
        esteira.abort();
        while (host.state() == QProcess::Running && waited.elapsed() < 60000) {
            esteira.connectToHost(QHostAddress::LocalHost, porta);
            if (esteira.waitForConnected(200))
                return;
            esteira.abort();
            QThread::msleep(100);
        }
        FAIL() << "the station never listened on port " << porta;
    }

    // Gathers a reply that may come in several pieces. The result is shorter than tamanho after 30
    // s or a disconnect, and may be longer, as readAll takes whatever has arrived.
    QByteArray resposta(int tamanho)
    {
        QByteArray recebida;
        QElapsedTimer waited;
        waited.start();
        while (recebida.size() < tamanho && waited.elapsed() < 30000 &&
               esteira.state() == QAbstractSocket::ConnectedState) {
            esteira.waitForReadyRead(200);
            recebida += esteira.readAll();
        }
        return recebida;
    }

    testsupport::TempErpDatabase database{testsupport::TempErpDatabase::DemoPlant};
    QSqlDatabase db = database.open(QStringLiteral("verificacao"));
    // Chosen once per test, so the restarted host finds its stored port still valid.
    quint16 porta = portaLivre();
    QProcess host;
    QTcpSocket esteira;
};

TEST_F(ErpHostKilled, stationKilledBeforeTheLogRowProducesThePreLabelOnceAfterRestart)
{
    iniciar(QStringLiteral("insert into vorma_pcp.producao_automatica"));
    esteira.write(caixa101.toLatin1());
    // No event loop runs here, so the buffered bytes leave only during this wait.
    ASSERT_TRUE(esteira.waitForBytesWritten(5000));
    ASSERT_TRUE(host.waitForFinished(60000));
    ASSERT_EQ(host.exitStatus(), QProcess::CrashExit) << "killed before the log row";
    EXPECT_EQ(contar(QStringLiteral("SELECT count(*) FROM vorma_pcp.producao_automatica WHERE id_pre_etiqueta = 101")),
              0);
    // The 0 here also lets the later check expect exactly 1 instead of a difference.
    EXPECT_EQ(contar(QStringLiteral("SELECT count(*) FROM vorma_pcp.lote_entrada")), 0)
        << "the box record went with its turn";

    iniciar({});
    esteira.write(caixa101.toLatin1());
    EXPECT_EQ(resposta(transacaoOk.size()), transacaoOk);
    // The host is ended before counting, so nothing can still be added afterwards.
    host.terminate();
    ASSERT_TRUE(host.waitForFinished(30000));

    EXPECT_EQ(contar(QStringLiteral("SELECT count(*) FROM vorma_pcp.lote_entrada")), 1) << "a double box";
    // The subquery accepts the log row only if the box it names really exists.
    EXPECT_EQ(contar(QStringLiteral("SELECT count(*) FROM vorma_pcp.producao_automatica WHERE id_pre_etiqueta = 101 "
                                    "AND mensagem_erro = 'Gerado Lote Entrada' AND id_lote_entrada IN "
                                    "(SELECT id_lote_entrada FROM vorma_pcp.lote_entrada)")),
              1);
}

} // namespace
