// demo-line feeding the Torfresma station of erp-host: one printed line per cycle-log row, the
// counts at the end, and good boxes on fresh pre-labels even when the item's quantity is reached.
#include "harness/PortaLivre.h"
#include "harness/TempErpDatabase.h"
#include "tests/support/ErpHostProcess.h"
#include "tests/support/MapaTagsDemo.h"
#include "tools/zpl_printer/ZplPrinterSimulator.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <vector>

namespace {

// One turn in the form shared by both sources, the printed lines and the log table, so that they
// can be compared field by field.
struct LogRow
{
    QString preLabel;
    QString outcome;
    QString detail;
};

// Prepares a demo database and a printer simulator, then leaves each test to start the station
// itself. The constructor writes the ports into the tables first, so a station started by a test
// finds them already set.
class DemoLineTest : public ::testing::Test
{
protected:
    DemoLineTest()
    {
        EXPECT_TRUE(printer.start()) << printer.errorString().toStdString();
        exec(QStringLiteral(
                 "UPDATE vorma_pcp.linha_producao SET port_automatizacao = %1 WHERE id_linha_producao = 1")
                 .arg(portaLivre()));
        exec(
            QStringLiteral("UPDATE vorma_pcp.parametro_balanca SET porta_impressora_1 = 'tcp://127.0.0.1:%1'")
                .arg(printer.port()));
    }

    // A failed ASSERT leaves the test body early with the station still running. It gets 30
    // seconds to end by itself before it is killed, and this happens while the database and
    // printer members still exist.
    ~DemoLineTest() override
    {
        if (host.state() != QProcess::NotRunning) {
            host.terminate();
            if (!host.waitForFinished(30000))
                host.kill();
        }
    }

    // ASSERT_TRUE returns from this helper only. A caller goes on after a failed statement unless
    // it checks for fatal failures itself.
    void exec(const QString& sql)
    {
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(sql)) << sql.toStdString();
    }

    // A failed query, an empty result and a null value all come back as an empty string, so a
    // comparison with a non-empty text fails in each of these cases.
    QString value(const QString& sql)
    {
        QSqlQuery query(db);
        return query.exec(sql) && query.next() ? query.value(0).toString() : QString();
    }

    void startStation(int line = 1, const QProcessEnvironment& environment = {})
    {
        testsupport::IniciarErpHost(host, QStringLiteral(ERP_HOST_PATH), database.dir(), environment, line);
        // This confirms only that the process has started, not that the station is ready to take
        // connections.
        ASSERT_TRUE(host.waitForStarted());
    }

    // The station's turns as demo-line prints them: pre-label, outcome, box number or error text.
    std::vector<LogRow> logRows()
    {
        // The left join keeps faulted turns, which may have no box. Ordering by the row's id makes
        // index i the turn i + 1, which the comparison with the printed lines relies on.
        QSqlQuery query(db);
        EXPECT_TRUE(query.exec(
            QStringLiteral("SELECT pa.id_pre_etiqueta, pa.mensagem_erro, le.numero_caixa FROM "
                           "vorma_pcp.producao_automatica pa "
                           "LEFT JOIN vorma_pcp.lote_entrada le ON le.id_lote_entrada = pa.id_lote_entrada "
                           "WHERE pa.origem_automatica = 1 ORDER BY pa.id_producao_automatica")));
        std::vector<LogRow> rows;
        // A message such as "ERROR_9996: text" splits into the outcome "ERROR_9996" and the detail
        // "text".
        static const QRegularExpression code(QStringLiteral("^(ERROR_\\d+): (.*)$"));
        while (query.next()) {
            LogRow row;
            row.preLabel = query.value(0).isNull() ? QStringLiteral("-") : query.value(0).toString();
            const QString message = query.value(1).toString();
            if (message == QStringLiteral("Gerado Lote Entrada")) {
                row.outcome = QStringLiteral("OK");
                row.detail = QStringLiteral("box ") + query.value(2).toString();
            } else {
                // A message in neither known form leaves outcome and detail empty. It then cannot
                // equal a printed turn, whose pattern demands a non-empty outcome.
                const QRegularExpressionMatch match = code.match(message);
                row.outcome = match.captured(1);
                row.detail = match.captured(2);
            }
            rows.push_back(row);
        }
        return rows;
    }

    // Members are built in this order and destroyed in reverse: the connection needs the database
    // to exist, and the process object goes first at the end.
    testsupport::TempErpDatabase database{testsupport::TempErpDatabase::DemoPlant};
    QSqlDatabase db = database.open(QStringLiteral("test"));
    ZplPrinterSimulator printer;
    QProcess host;
};

TEST_F(DemoLineTest, printsEveryTurnOfTheLogAndTheCountsAndKeepsTheItemOpen)
{
    // The item would be closed by its first box.
    exec(QStringLiteral(
        "UPDATE vorma_pcp.item_tabela_pcp SET quantidade_produzir = 1 WHERE id_item_tabela_pcp = 1001"));
    ASSERT_NO_FATAL_FAILURE(startStation());

    QProcess demo;
    // Standard output is parsed line by line below, so error text is kept apart and shown only if
    // the exit code is wrong.
    demo.setProcessChannelMode(QProcess::SeparateChannels);
    demo.start(QStringLiteral(DEMO_LINE_PATH),
               {QStringLiteral("--database"), database.dir(), QStringLiteral("--line"),
                QStringLiteral("torfresma"), QStringLiteral("--boxes"), QStringLiteral("6"),
                QStringLiteral("--fault-every"), QStringLiteral("3"), QStringLiteral("--interval"),
                QStringLiteral("200")});
    ASSERT_TRUE(demo.waitForFinished(120000)) << "demo-line did not end after its turns";
    EXPECT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().toStdString();
    const QStringList output = QString::fromUtf8(demo.readAllStandardOutput()).split(QLatin1Char('\n'));

    // A line like "10:15:02  pre-label 1001  OK  box 7" gives "1001", "OK" and "box 7", the same
    // shape logRows builds.
    static const QRegularExpression turnLine(
        QStringLiteral("^\\d\\d:\\d\\d:\\d\\d  pre-label (\\S+)\\s+(\\S+)\\s+(.*)$"));
    std::vector<LogRow> printed;
    QMap<QString, int> counted;
    for (const QString& line : output) {
        if (const QRegularExpressionMatch match = turnLine.match(line); match.hasMatch())
            printed.push_back({match.captured(1), match.captured(2), match.captured(3)});
        // The two leading spaces tell a count such as "  OK  4" from a turn line, which starts
        // with digits, and from the "Turns: 6" line.
        static const QRegularExpression countLine(QStringLiteral("^  (\\S+)\\s+(\\d+)$"));
        if (const QRegularExpressionMatch match = countLine.match(line); match.hasMatch())
            counted[match.captured(1)] = match.captured(2).toInt();
    }

    const std::vector<LogRow> rows = logRows();
    // Both size checks are fatal because the loop indexes printed by the positions of rows, and
    // later checks read rows up to index 4.
    ASSERT_EQ(rows.size(), 6u) << output.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(printed.size(), rows.size()) << output.join(QLatin1Char('\n')).toStdString();
    QMap<QString, int> expectedCounts;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(printed[i].preLabel, rows[i].preLabel);
        EXPECT_EQ(printed[i].outcome, rows[i].outcome);
        EXPECT_EQ(printed[i].detail, rows[i].detail);
        ++expectedCounts[rows[i].outcome];
    }
    EXPECT_TRUE(output.contains(QStringLiteral("Turns: 6")));
    // The maps must hold the same outcomes as well as the same numbers, so an outcome printed but
    // not logged, or logged but not printed, fails too.
    EXPECT_EQ(counted, expectedCounts);

    // Turns 1, 2, 4 and 5 are good boxes on fresh pre-labels; 3 and 6 faults.
    EXPECT_EQ(expectedCounts.value(QStringLiteral("OK")), 4) << output.join(QLatin1Char('\n')).toStdString();
    // Indexes count from 0, so these are turns 1, 2, 4 and 5. A missing pre-label, "-", converts
    // to 0 and fails the check.
    for (std::size_t i : {0u, 1u, 3u, 4u})
        EXPECT_GE(rows[i].preLabel.toLongLong(), 1001);
    EXPECT_EQ(
        value(QStringLiteral("SELECT count(*) FROM vorma_pcp.producao_automatica pa "
                             "JOIN vorma_pcp.pre_etiqueta pe ON pe.id_pre_etiqueta = pa.id_pre_etiqueta "
                             "WHERE pa.mensagem_erro = 'Gerado Lote Entrada' "
                             "AND substr(pa.string_plc, 1, 25) = pe.codigo_barras")),
        QStringLiteral("4"))
        << "the new pre-labels carry the bar code the conveyor sends";
    // Four good boxes were made against a quantity of 1, and the item must still have the status
    // "A".
    EXPECT_EQ(value(QStringLiteral(
                  "SELECT situacao FROM vorma_pcp.item_tabela_pcp WHERE id_item_tabela_pcp = 1001")),
              QStringLiteral("A"));
    // Labels may arrive after demo-line has ended, so the check waits up to 10 seconds for the
    // four jobs.
    EXPECT_TRUE(printer.waitForJobs(4, 10000)) << "the good boxes are labelled";
}

// The Asuan line with its PLC stopped for 3 s: the terminal shows the stop, the outage's one row,
// the start, the row of the return, and the boxes go on.
TEST_F(DemoLineTest, asuanLineShowsAPlcOutageAndItsEnd)
{
    // The same port goes to demo-line as its PLC port and into the station's tag map, which is how
    // the two meet.
    const quint16 plcPort = portaLivre();
    QTemporaryDir pidFolder;
    // The path is handed to demo-line before the file exists, because the station's process id is
    // known only once startStation has run further down.
    const QString pidFile = pidFolder.filePath(QStringLiteral("station.pid"));
    QProcess demo;
    demo.setProcessChannelMode(QProcess::SeparateChannels);
    demo.start(QStringLiteral(DEMO_LINE_PATH),
               {QStringLiteral("--database"), database.dir(), QStringLiteral("--line"),
                QStringLiteral("asuan"), QStringLiteral("--plc-port"), QString::number(plcPort),
                QStringLiteral("--plc-outage"), QStringLiteral("3"), QStringLiteral("--boxes"),
                QStringLiteral("4"), QStringLiteral("--fault-every"), QStringLiteral("0"),
                QStringLiteral("--interval"), QStringLiteral("200"), QStringLiteral("--station-pid-file"),
                pidFile});
    ASSERT_TRUE(demo.waitForStarted());
    // The map that ships with the library, on the PLC's port.
    QTemporaryDir mapFolder;
    const QString map = mapFolder.filePath(QStringLiteral("wtclient.ini"));
    ASSERT_TRUE(gravarMapaTagsDemo(QStringLiteral(WTCLIENT_DIR), plcPort, map));
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("WTCLIENT_TAG_MAP"), map);
    ASSERT_NO_FATAL_FAILURE(startStation(3, environment));
    {
        // The inner scope closes the file, which flushes the id to disk before the long wait for
        // demo-line begins.
        QFile pid(pidFile);
        ASSERT_TRUE(pid.open(QIODevice::WriteOnly));
        pid.write(QByteArray::number(host.processId()));
    }
    ASSERT_TRUE(demo.waitForFinished(120000)) << "demo-line did not end after its turns";
    const QString output = QString::fromUtf8(demo.readAllStandardOutput());
    // The station ended before its PLC: no outage turn after the last box.
    EXPECT_TRUE(host.waitForFinished(5000)) << "demo-line left the station running";
    // Reached only when the check above has already failed. Ending the station here lets the exit
    // code be read from a finished process.
    if (host.state() != QProcess::NotRunning) {
        QThread::msleep(3000);
        host.terminate();
        host.waitForFinished(30000);
    }
    EXPECT_EQ(host.exitCode(), 0);
    // Counted once the station has been waited for. A second row would mean that the outage was
    // logged again, during the stop or after the last box.
    EXPECT_EQ(value(QStringLiteral("select count(*) from vorma_pcp.producao_automatica "
                                   "where mensagem_erro like 'ERROR_9996%'")),
              QStringLiteral("1"))
        << "the outage's row only";

    // The dot does not match a line break, so each piece stays on its own line and the lines must
    // follow one another directly. An extra turn printed between the stop and the start would
    // break the match.
    static const QRegularExpression outage(
        QStringLiteral("\\n[0-9:]+  pre-label 1002 +OK .*\\n[0-9:]+  PLC stopped for 3 s\\n"
                       "[0-9:]+  pre-label - +ERROR_9996 .*\\n[0-9:]+  PLC started\\n"
                       "[0-9:]+  pre-label - +INFO +Comunicação com o PLC restabelecida\\n"
                       "[0-9:]+  pre-label 1003 +OK .*\\nTurns: 4\\n"));
    EXPECT_TRUE(outage.match(output).hasMatch()) << output.toStdString();
}

} // namespace
