// demo-line: feeds boxes to the demo station on one line kind, through the simulated devices, and
// prints one line per turn of the station's cycle log; the counts per outcome at the end.
#include "erp/ErpDatabase.h"
#include "erp/OracleRows.h"
#include "harness/TerminationSignal.h"
#include "program/ProgramLog.h"
#include "tools/demo_line/AplipackConveyor.h"
#include "tools/demo_line/AsuanConveyor.h"
#include "tools/demo_line/BoxPlanner.h"
#include "tools/demo_line/CycleLogWatcher.h"
#include "tools/demo_line/DemoOptions.h"
#include "tools/demo_line/DemoPlant.h"
#include "tools/demo_line/DemoRun.h"
#include "tools/demo_line/PlcOutage.h"
#include "tools/demo_line/ScreenCapture.h"
#include "tools/demo_line/SerialConveyor.h"
#include "tools/demo_line/StationStop.h"
#include "tools/demo_line/TorfresmaConveyor.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QTimer>
#include <exception>
#include <memory>

namespace {

// Any line kind other than the three tested gets the Torfresma conveyor. The conveyor port is read
// first for every kind, though the serial and asuan branches do not use it. What is thrown here
// reaches main(), which prints it and exits with 1.
std::unique_ptr<Conveyor> conveyorFor(const DemoOptions& options, DemoPlant& plant, const QSqlDatabase& db)
{
    const auto port = static_cast<quint16>(plant.conveyorPort());
    if (options.lineKind == QStringLiteral("aplipack"))
        return std::make_unique<AplipackConveyor>(port);
    if (options.lineKind == QStringLiteral("serial"))
        return std::make_unique<SerialConveyor>(plant.readerDevice(), plant.scaleDevice());
    if (options.lineKind == QStringLiteral("asuan")) {
        const QList<QVariantList> tags = erp::oracleRows(
            db,
            QStringLiteral(
                "select plc_tag_server, plc_tag_write_item1, plc_tag_identificador, plc_tag_read_item1 "
                "  from vorma_pcp.parametro_balanca where estacao = :estacao"),
            {{QStringLiteral("estacao"), options.station}});
        if (tags.isEmpty())
            throw std::runtime_error("the station has no PLC tags");
        // The tags are taken by position, so the column order of the select must stay that of the
        // Tags fields. Only the first row counts.
        const QVariantList& tag = tags.first();
        return std::make_unique<AsuanConveyor>(
            options.plcPort, AsuanConveyor::Tags{tag.at(0).toString(), tag.at(1).toString(),
                                                 tag.at(2).toString(), tag.at(3).toString()});
    }
    return std::make_unique<TorfresmaConveyor>(port);
}

// Asuan and torfresma lines get just the four common faults; aplipack and serial lines get one
// more each.
QList<BoxFault> faultsFor(const QString& lineKind)
{
    QList<BoxFault> faults = {BoxFault::UnknownPreLabel, BoxFault::WeightOutOfRange,
                              BoxFault::AlreadyProduced, BoxFault::TooManyPieces};
    if (lineKind == QStringLiteral("aplipack"))
        faults.append(BoxFault::NotRead);
    if (lineKind == QStringLiteral("serial"))
        faults.append(BoxFault::WrongLength);
    return faults;
}

// Everything the callbacks refer to is a local of this function, and the event loop runs inside
// it, so those objects outlive each callback. Returns 1 when the conveyor does not start,
// otherwise 0 once the loop has ended and the station was asked to stop.
int run(const DemoOptions& options)
{
    QTextStream out(stdout);
    QSqlDatabase db =
        erp::openConnection(options.database, QStringLiteral("demo-line"), QStringLiteral("VORMA_DEMO"));
    DemoPlant plant(db, options.line, options.station);
    plant.load();
    std::unique_ptr<Conveyor> conveyor = conveyorFor(options, plant, db);
    QString error;
    if (!conveyor->start(&error)) {
        out << "demo-line: " << error << Qt::endl;
        return 1;
    }
    // The empty file appears only after the conveyor has started, so its existence can serve as a
    // sign that the devices are up. It is removed at the end of the run.
    if (!options.readyFile.isEmpty()) {
        QFile ready(options.readyFile);
        ready.open(QIODevice::WriteOnly);
    }

    const LineProduct& product = plant.product();
    out << "Demo line " << options.line << " (" << options.lineKind << "): product " << product.productCode
        << ", order " << product.order << ", item " << product.item << "; " << conveyor->describe() << '.'
        << Qt::endl;
    // Dividing by 1000.0 keeps the fraction: 1500 ms prints as 1.5, where integer division would
    // print 1.
    out << "A box every " << options.intervalMs / 1000.0 << " s after the last turn"
        << (options.faultEvery > 0 ? QStringLiteral(", one in %1 a fault").arg(options.faultEvery)
                                   : QString())
        << ". Ctrl+C stops." << Qt::endl;
    out << "time      pre-label             outcome     box / error" << Qt::endl;

    CycleLogWatcher watcher(db, out);
    // The last argument is the low 32 bits of the clock in milliseconds, so it differs from one
    // run to the next.
    BoxPlanner planner(plant, faultsFor(options.lineKind), options.faultEvery,
                       static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()));
    // The braces fill DemoRun::Pace by position: interval, turn timeout, turns, seconds. A serial
    // line waits up to 30 s for a turn, the others 20 s.
    DemoRun demo(*conveyor, planner, watcher,
                 {options.intervalMs, options.lineKind == QStringLiteral("serial") ? 30000 : 20000,
                  options.boxes, options.seconds});
    if (!options.screenshot.isEmpty()) {
        demo.setTurnObserver([&](const Turn&) {
            // Testing for equality, not for "at least", keeps later turns from saving the screen
            // again.
            if (watcher.turns() != options.screenshotAfter)
                return;
            // The station refreshes its grid after the turn.
            QTimer::singleShot(1000, [&] {
                out << (saveScreen(options.screenshot) ? "screenshot saved to " : "no screenshot saved to ")
                    << options.screenshot << Qt::endl;
            });
        });
    }
    std::unique_ptr<PlcOutage> outage;
    // The cast gives null for every other conveyor, so the outage option has no effect on them.
    // The outage object refers to the conveyor and the watcher, and being declared after both it
    // is destroyed before them.
    if (auto* asuan = dynamic_cast<AsuanConveyor*>(conveyor.get()); asuan && options.plcOutageSeconds > 0)
        outage = std::make_unique<PlcOutage>(*asuan, watcher, options.plcOutageSeconds, out);
    TerminationSignal termination;
    // A termination signal only leaves the event loop, so the shutdown steps after exec() still
    // run. The end of the demo takes the same path.
    QObject::connect(&termination, &TerminationSignal::received, QCoreApplication::instance(),
                     [] { QCoreApplication::quit(); });
    QObject::connect(&demo, &DemoRun::finished, QCoreApplication::instance(),
                     [] { QCoreApplication::quit(); });
    watcher.start();
    demo.start();
    QCoreApplication::exec();
    // The station first: without its devices it would log an outage turn.
    if (!options.stationPidFile.isEmpty() && !stopStation(options.stationPidFile, 10000))
        out << "demo-line: the station of " << options.stationPidFile << " did not end" << Qt::endl;
    // The event loop no longer runs, so turns logged since the last poll, including those written
    // while the station was ending, are collected by hand before the counts are printed.
    watcher.poll();
    watcher.printCounts();
    if (!options.readyFile.isEmpty())
        QFile::remove(options.readyFile);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    InstallProgramLog();
    std::unique_ptr<QCoreApplication> app;
    // Parsing needs QCoreApplication::arguments(), hence an application object, so the kind of
    // application has to be settled from the raw argv first. Without a screenshot no display is
    // needed.
    if (DemoOptions::wantsScreenshot(argc, argv))
        app = std::make_unique<QGuiApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    DemoOptions options;
    // The text returned may also be the help: that goes to stdout with exit code 0, while a real
    // mistake goes to stderr with 2.
    if (const QString problem = DemoOptions::parse(QCoreApplication::arguments(), options);
        !problem.isEmpty()) {
        QTextStream(options.help ? stdout : stderr) << problem;
        return options.help ? 0 : 2;
    }
    try {
        return run(options);
    } catch (const std::exception& error) {
        QTextStream(stderr) << "demo-line: " << error.what() << Qt::endl;
        return 1;
    }
}
