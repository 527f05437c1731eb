// erp-host running the Asuan line while its PLC is stopped for 10 s: the outage is one quiet event,
// the line resumes by itself, and SIGTERM during an outage ends the host.
#include "harness/TempErpDatabase.h"
#include "tests/support/ErpHostProcess.h"
#include "tools/plc_simulator/PlcSimulator.h"
#include "tools/zpl_printer/ZplPrinterSimulator.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// User and system CPU time of a process, in seconds.
double tempoCpu(qint64 pid)
{
    // Linux only. The result is -1 when the process has no readable entry.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray linha = stat.readAll();
    // The fields after the command name, which may hold spaces: state is field 3, utime 14, stime 15.
    const QList<QByteArray> campos = linha.mid(linha.lastIndexOf(')') + 2).split(' ');
    // The cut drops everything up to the name's closing parenthesis and the space, so index 0 is
    // field 3, and fields 14 and 15 are at 11 and 12. With 100 ticks per second, 250 + 50 ticks
    // give 3 s.
    return (campos.at(11).toDouble() + campos.at(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// Tests the condition before the deadline, so it is checked at least once even with msecs at 0.
bool aguardar(const std::function<bool()>& condicao, int msecs)
{
    QElapsedTimer prazo;
    prazo.start();
    while (!condicao()) {
        if (prazo.elapsed() > msecs)
            return false;
        QThread::msleep(50);
    }
    return true;
}

class ErpHostPlcOutage : public ::testing::Test
{
protected:
    ErpHostPlcOutage()
    {
        // EXPECT, because ASSERT returns from the function and does not compile in a constructor.
        // The printer starts first, as its port goes into the database below.
        EXPECT_TRUE(printer.start()) << printer.errorString().toStdString();
        exec(
            QStringLiteral("UPDATE vorma_pcp.parametro_balanca SET porta_impressora_1 = 'tcp://127.0.0.1:%1'")
                .arg(printer.port()));
        plc.defineStationItems(QStringLiteral("Esteira.Pronto"), QStringLiteral("Esteira.Identificador"),
                               QStringLiteral("Esteira.Dados"));
        EXPECT_TRUE(plc.start()) << plc.errorString().toStdString();
    }

    ~ErpHostPlcOutage() override
    {
        if (host.state() != QProcess::NotRunning) {
            host.kill();
            host.waitForFinished(10000);
        }
    }

    void exec(const QString& sql)
    {
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(sql)) << sql.toStdString();
    }

    // A failed query gives -1, which produzir's poll takes as "no new box yet".
    int contar(const QString& tabela)
    {
        QSqlQuery query(db);
        return query.exec(QStringLiteral("SELECT count(*) FROM ") + tabela) && query.next()
                   ? query.value(0).toInt()
                   : -1;
    }

    // A box of pre-label `preEtiqueta` (product 1004, 8 pieces), presented until the station made it.
    bool produzir(int preEtiqueta, int msecs)
    {
        // Counted before the box is presented, so that a quickly made one is not missed.
        const int caixas = contar(QStringLiteral("vorma_pcp.lote_entrada"));
        // One arg() call replaces only the lowest-numbered marker, so %16 stays as text: 301 gives
        // 0000010040000000301R1008%16200g.
        plc.presentBox(QStringLiteral("0000010040000000%1R1008%16200g").arg(preEtiqueta));
        return aguardar([&] { return contar(QStringLiteral("vorma_pcp.lote_entrada")) > caixas; }, msecs);
    }

    testsupport::TempErpDatabase database{testsupport::TempErpDatabase::DemoPlant};
    QSqlDatabase db = database.open(QStringLiteral("test"));
    ZplPrinterSimulator printer;
    PlcSimulator plc;
    QTemporaryDir pastaMapa;
    QProcess host;
};

TEST_F(ErpHostPlcOutage, tenSecondOutageIsOneQuietEventTheLineResumesAndSigtermEndsTheHost)
{
    QProcessEnvironment ambiente;
    const QString mapa = pastaMapa.filePath(QStringLiteral("wtclient.ini"));
    ASSERT_TRUE(plc.writeTagMap(mapa));
    ambiente.insert(QStringLiteral("WTCLIENT_TAG_MAP"), mapa);
    testsupport::IniciarErpHost(host, QStringLiteral(ERP_HOST_PATH), database.dir(), ambiente, 3);
    ASSERT_TRUE(host.waitForStarted());
    ASSERT_TRUE(plc.waitForWrite(QStringLiteral("Esteira.Pronto"), QStringLiteral("1"), 60000));
    ASSERT_TRUE(produzir(301, 30000));
    // Baseline for the log: from 10 rows, at most 14 may follow, the new box's row and 3 more.
    const int linhasAntes = contar(QStringLiteral("vorma_pcp.producao_automatica"));

    // Read before the stop, so that the simulator can come back on the same port for the running
    // host.
    const quint16 porta = plc.port();
    plc.stop();
    // Keeps the reaction to the break out of the CPU measurement. With the 8 s window and the last
    // second it makes up the 10 s outage.
    QThread::msleep(1000);
    const double cpuAntes = tempoCpu(host.processId());
    QElapsedTimer janela;
    janela.start();
    QThread::msleep(8000);
    // Divides by the time really elapsed, not the nominal 8 s: 0.2 s of CPU in 8 s is 0.025 and
    // passes, 0.4 s is 0.05 and fails.
    const double cpu = (tempoCpu(host.processId()) - cpuAntes) / (janela.elapsed() / 1000.0);
    EXPECT_LT(cpu, 0.05) << "share of a core used during the outage";
    QThread::msleep(1000);

    ASSERT_TRUE(plc.start(porta)) << plc.errorString().toStdString();
    QElapsedTimer retorno;
    retorno.start();
    EXPECT_TRUE(produzir(302, 5000)) << "no box within 5 s of the PLC's return";
    // Besides the new box's row.
    EXPECT_LE(contar(QStringLiteral("vorma_pcp.producao_automatica")) - linhasAntes - 1, 3);

    // A second outage, so that SIGTERM arrives while the PLC is away.
    plc.stop();
    QThread::msleep(3000);
    QElapsedTimer fim;
    fim.start();
    host.terminate();
    // Waits well beyond the 3 s limit, so a slow end is still measured and its exit status known.
    ASSERT_TRUE(host.waitForFinished(30000));
    EXPECT_LT(fim.elapsed(), 3000) << "erp-host did not end within 3 s of SIGTERM";
    // A process that SIGTERM itself had killed would report CrashExit.
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(host.exitCode(), 0);
}

} // namespace
