// The station's benchmarks: the scale and template routines under Google Benchmark, then whole
// turns on the Torfresma line of a fresh demo plant. Prints the figures beside their goals;
// nothing here fails on a figure.
//
//   bench_station [--boxes N] [--polling-boxes N] [--idle-seconds N] [--screens-boxes N]
//                 [--history DAYS] [--item-boxes N] [--benchmark_... flags]
//
// --boxes: the long run (label wait on completion); --polling-boxes: each of the two short runs
// that set that wait beside the 100 ms polling one; --history: the long run, statements and idle
// station on a fresh plant and on one with DAYS past days of production, side by side (instead
// of the short runs); --screens-boxes: each of the two runs alone and beside four ERP readers and
// one writer (0: neither); --item-boxes: instead of the station runs above, one order item of N
// boxes, its first and last thousand side by side.
#include "bench/Figures.h"
#include "bench/ItemBoxesBench.h"
#include "bench/TorfresmaBench.h"
#include "harness/ErpScreenLoad.h"
#include "harness/LargestLog.h"
#include "station/TThreadLeitura.h"

#include <QApplication>
#include <QLoggingCategory>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace {

// Keeps each micro benchmark's rate while printing as usual.
class RateReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto rate = run.counters.find("items_per_second");
            if (rate != run.counters.end())
                itemsPerSecond[run.run_name.function_name] = rate->second.value;
        }
    }
    std::map<std::string, double> itemsPerSecond;
};

struct Options
{
    int boxes = 1000;
    int pollingBoxes = 50;
    int idleSeconds = 10;
    int screensBoxes = 500;
    int historyDays = -1; // none
    int itemBoxes = 0;    // none
};

Options parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--boxes") == 0)
            options.boxes = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--polling-boxes") == 0)
            options.pollingBoxes = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--idle-seconds") == 0)
            options.idleSeconds = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--screens-boxes") == 0)
            options.screensBoxes = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--history") == 0)
            options.historyDays = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--item-boxes") == 0)
            options.itemBoxes = std::atoi(argv[++i]);
    }
    return options;
}

QString summary(const QString& mode, const TurnosMedidos& turns)
{
    return QStringLiteral("%1: %2 boxes in %3 s, %4 failed replies, %5 labels matched to box records")
        .arg(mode)
        .arg(turns.caixas)
        .arg(turns.segundos, 0, 'f', 2)
        .arg(turns.falhas)
        .arg(turns.registroEtiquetaMs.size());
}

// A figure without a goal.
Figure plain(const QString& name, double value, const QString& unit)
{
    return {name, value, unit, {}, true, 0};
}

// The figures of a run of turns, named without their mode.
std::vector<Figure> turnFigures(const TurnosMedidos& turns)
{
    const QString ms = QStringLiteral("ms");
    return {
        {QStringLiteral("throughput"), turns.segundos > 0 ? turns.caixas / turns.segundos : 0,
         QStringLiteral("boxes/s"), QStringLiteral(">= 100"), true, 100},
        plain(QStringLiteral("message -> reply, median"), percentile(turns.respostaMs, 50), ms),
        plain(QStringLiteral("message -> reply, p99"), percentile(turns.respostaMs, 99), ms),
        plain(QStringLiteral("box record -> label bytes, median"), percentile(turns.registroEtiquetaMs, 50),
              ms),
        {QStringLiteral("box record -> label bytes, p99"), percentile(turns.registroEtiquetaMs, 99), ms,
         QStringLiteral("<= 5"), false, 5},
        plain(QStringLiteral("process CPU per box"), turns.cpuMsPorCaixa, ms),
    };
}

void addTurns(FigureTable& table, const QString& mode, const TurnosMedidos& turns)
{
    for (Figure figure : turnFigures(turns)) {
        figure.name = mode + QStringLiteral(": ") + figure.name;
        table.add(figure);
    }
    table.note(summary(mode, turns));
}

int total(const QMap<QString, int>& byThread)
{
    int sum = 0;
    for (int n : byThread)
        sum += n;
    return sum;
}

QString breakdown(const QMap<QString, int>& byThread, int boxes)
{
    QStringList parts;
    for (auto it = byThread.begin(); it != byThread.end(); ++it)
        parts << QStringLiteral("%1 %2").arg(it.key()).arg(double(it.value()) / boxes, 0, 'f', 1);
    return parts.join(QStringLiteral(", "));
}

// One plant's turns: warm-up, the long run, the counted boxes and the idle station.
struct PlantRun
{
    bool started = false;
    TurnosMedidos turns;
    ComandosContados commands;
    double idleCpu = 0;
    double fillSeconds = 0;
    std::vector<std::pair<QString, qint64>> rows;
    double largestLogMb = 0;
};

PlantRun runPlant(const Options& options, const std::optional<erp::DemoHistory>& history,
                  const QString& plant)
{
    const int warmUp = 10;
    const int counted = 20;
    std::printf("station%s: %d boxes, label wait on the job's completion...\n", plant.toUtf8().constData(),
                options.boxes);
    std::fflush(stdout);
    TThreadLeitura::SetEsperaEtiqueta(TThreadLeitura::EsperaEtiqueta::Conclusao);
    BancadaTorfresma bench(warmUp + options.boxes + counted, history);
    PlantRun run;
    run.fillSeconds = bench.segundosHistoria();
    if (history)
        run.rows = bench.linhasDasTabelas();
    if (!bench.iniciar())
        return run;
    run.started = true;
    bench.produzir(warmUp);
    {
        const LargestLog log(bench.pastaBanco());
        run.turns = bench.produzir(options.boxes);
        run.largestLogMb = log.megabytes();
    }
    run.commands = bench.contarComandos(counted);
    std::printf("station%s: idle for %d s...\n", plant.toUtf8().constData(), options.idleSeconds);
    std::fflush(stdout);
    run.idleCpu = bench.cpuParado(options.idleSeconds);
    return run;
}

double perBox(const QMap<QString, int>& byThread, int boxes)
{
    return boxes > 0 ? double(total(byThread)) / boxes : 0;
}

// Counted after the warm-up and the long run, when the kept statements are all there.
double compilesPerBox(const ComandosContados& commands)
{
    return commands.caixas > 0 ? double(commands.compilacoes) / commands.caixas : 0;
}

Figure largestLog(const PlantRun& run)
{
    return {QStringLiteral("largest write-ahead log during the run"),
            run.largestLogMb,
            QStringLiteral("MB"),
            QStringLiteral("< 64"),
            false,
            64};
}

// The same turns on a fresh plant alone and beside the ERP's screens: four processes reading and
// one writing on the same database.
void screensFigures(FigureTable& table, const Options& options)
{
    if (options.screensBoxes <= 0)
        return;
    const QString erpDb = QCoreApplication::applicationDirPath() + QStringLiteral("/erp-db");
    double alone = 0;
    for (const bool loaded : {false, true}) {
        const QString mode =
            loaded ? QStringLiteral("beside 4 ERP readers and 1 writer") : QStringLiteral("alone, same run");
        std::printf("station: %d boxes, %s...\n", options.screensBoxes, mode.toUtf8().constData());
        std::fflush(stdout);
        BancadaTorfresma bench(3 + options.screensBoxes);
        if (!bench.iniciar()) {
            table.note(QStringLiteral("the station did not start %1").arg(mode));
            continue;
        }
        bench.produzir(3);
        ErpScreenLoad load(erpDb, bench.pastaBanco(), loaded ? 4 : 0, loaded ? 1 : 0);
        const LargestLog log(bench.pastaBanco());
        load.start();
        const TurnosMedidos turns = bench.produzir(options.screensBoxes);
        load.stop();
        table.add({mode + QStringLiteral(": largest write-ahead log"), log.megabytes(), QStringLiteral("MB"),
                   QStringLiteral("< 64"), false, 64});
        addTurns(table, mode, turns);
        const double rate = turns.segundos > 0 ? turns.caixas / turns.segundos : 0;
        if (!loaded) {
            alone = rate;
            continue;
        }
        table.add({QStringLiteral("throughput beside the screens / alone"), alone > 0 ? rate / alone : 0,
                   QStringLiteral("x"), QStringLiteral(">= 0.5"), true, 0.5});
        const QStringList failures = load.failures();
        table.note(QStringLiteral("ERP screens: %1 erp-db runs, %2 failed or locked%3")
                       .arg(load.runs())
                       .arg(failures.size())
                       .arg(failures.isEmpty() ? QString() : QStringLiteral(", first: ") + failures.first()));
    }
}

void stationFigures(FigureTable& table, const Options& options)
{
    const PlantRun run = runPlant(options, std::nullopt, QString());
    if (!run.started) {
        table.note(QStringLiteral("the station did not start on the Torfresma line"));
        return;
    }
    addTurns(table, QStringLiteral("wait on completion"), run.turns);
    table.add(largestLog(run));
    const ComandosContados& commands = run.commands;
    if (commands.caixas > 0) {
        table.add(QStringLiteral("statements sent per box"), perBox(commands.enviados, commands.caixas),
                  QStringLiteral("stmts"));
        table.add(QStringLiteral("SQLite statements per box"), perBox(commands.sqlite, commands.caixas),
                  QStringLiteral("stmts"));
        table.add(QStringLiteral("SQLite compiles per box"), compilesPerBox(commands),
                  QStringLiteral("stmts"));
        table.note(QStringLiteral("statements sent per box by thread: ") +
                   breakdown(commands.enviados, commands.caixas));
        table.note(QStringLiteral("SQLite statements per box by thread: ") +
                   breakdown(commands.sqlite, commands.caixas));
        table.note(QStringLiteral("database connections opened per box: %1")
                       .arg(double(commands.conexoesAbertas) / commands.caixas, 0, 'f', 1));
    }
    table.add({QStringLiteral("idle station CPU"), run.idleCpu, QStringLiteral("% core"),
               QStringLiteral("< 1"), false, 1});

    // Side by side: both waits on a fresh plant over the same number of boxes, since the day's
    // log the screen reloads after each box grows with the run.
    using Espera = TThreadLeitura::EsperaEtiqueta;
    for (const auto& [espera, mode] :
         {std::pair{Espera::Conclusao, QStringLiteral("short run, wait on completion")},
          std::pair{Espera::Sondagem100ms, QStringLiteral("short run, 100 ms polling")}}) {
        std::printf("station: %d boxes, %s...\n", options.pollingBoxes, mode.toUtf8().constData());
        std::fflush(stdout);
        TThreadLeitura::SetEsperaEtiqueta(espera);
        BancadaTorfresma bench(3 + options.pollingBoxes);
        if (bench.iniciar()) {
            bench.produzir(3);
            addTurns(table, mode, bench.produzir(options.pollingBoxes));
        } else {
            table.note(QStringLiteral("the station did not start for the %1").arg(mode));
        }
    }
    TThreadLeitura::SetEsperaEtiqueta(Espera::Conclusao);
    screensFigures(table, options);
}

// A plant's turns, statements and idle station, named without the plant.
std::vector<Figure> plantFigures(const PlantRun& run)
{
    std::vector<Figure> figures = turnFigures(run.turns);
    figures.push_back(plain(QStringLiteral("statements sent per box"),
                            perBox(run.commands.enviados, run.commands.caixas), QStringLiteral("stmts")));
    figures.push_back(plain(QStringLiteral("SQLite statements per box"),
                            perBox(run.commands.sqlite, run.commands.caixas), QStringLiteral("stmts")));
    figures.push_back(plain(QStringLiteral("SQLite compiles per box"), compilesPerBox(run.commands),
                            QStringLiteral("stmts")));
    figures.push_back({QStringLiteral("idle station CPU"), run.idleCpu, QStringLiteral("% core"),
                       QStringLiteral("< 1"), false, 1});
    figures.push_back(largestLog(run));
    return figures;
}

// The same turns on a fresh plant and on one with past production.
ComparisonTable historyFigures(const Options& options)
{
    erp::DemoHistory history;
    history.days = options.historyDays;
    const QString title = QStringLiteral("%1 days").arg(history.days);
    const PlantRun fresh = runPlant(options, std::nullopt, QStringLiteral(" (fresh plant)"));
    std::printf("station: writing %d days x %d boxes and %d log rows today...\n", history.days,
                history.boxesPerDay, history.logRowsToday);
    std::fflush(stdout);
    const PlantRun past = runPlant(options, history, QStringLiteral(" (%1 of history)").arg(title));

    ComparisonTable table(QStringLiteral("fresh"), title);
    const std::vector<Figure> before = plantFigures(fresh);
    const std::vector<Figure> after = plantFigures(past);
    for (std::size_t i = 0; i < before.size(); ++i) {
        const Figure& f = before[i];
        Comparison row{f.name, f.value, after[i].value, f.unit, f.goal, f.higherIsBetter, f.target, false};
        // Past production may slow a reply by half at most.
        if (f.name == QStringLiteral("message -> reply, p99")) {
            row.goal = QStringLiteral("<= 1.5 x fresh");
            row.higherIsBetter = false;
            row.target = 1.5;
            row.relative = true;
        }
        table.add(row);
    }
    for (const auto& [run, name] : {std::pair{&fresh, QStringLiteral("fresh")}, std::pair{&past, title}})
        table.note(run->started
                       ? summary(name, run->turns)
                       : QStringLiteral("%1: the station did not start on the Torfresma line").arg(name));
    table.note(QStringLiteral("history: %1 days x %2 boxes, %3 log rows today on line %4, written in %5 s")
                   .arg(history.days)
                   .arg(history.boxesPerDay)
                   .arg(history.logRowsToday)
                   .arg(history.line)
                   .arg(past.fillSeconds, 0, 'f', 1));
    QStringList rows;
    for (const auto& [name, count] : past.rows)
        rows << QStringLiteral("%1 %2").arg(name).arg(count);
    table.note(QStringLiteral("rows of the plant with history: ") + rows.join(QStringLiteral(", ")));
    return table;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // One log line per box would drown the figures.
    QLoggingCategory::setFilterRules(QStringLiteral("station.*.info=false"));
    benchmark::Initialize(&argc, argv);
    const Options options = parse(argc, argv);

    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    FigureTable table;
    // A benchmark left out by --benchmark_filter has no figure.
    struct Micro
    {
        const char* benchmark;
        QString name;
        QString unit;
        QString goal;
        double target;
    };
    const Micro micros[] = {
        {"BM_BalancaProcessarString", QStringLiteral("TBalanca frames"), QStringLiteral("frames/s"),
         QStringLiteral(">= 5000000"), 5e6},
        {"BM_PreencherLayoutZPL", QStringLiteral("ZPL template fills (2 KB, 30 fields)"),
         QStringLiteral("fills/s"), QStringLiteral(">= 50000"), 5e4},
    };
    for (const Micro& micro : micros) {
        const auto rate = reporter.itemsPerSecond.find(micro.benchmark);
        if (rate != reporter.itemsPerSecond.end())
            table.add({micro.name, rate->second, micro.unit, micro.goal, true, micro.target});
    }
    if (options.itemBoxes > 0) {
        const ComparisonTable item = itemBoxesFigures(table, options.itemBoxes);
        table.print();
        item.print();
    } else if (options.historyDays >= 0) {
        const ComparisonTable history = historyFigures(options);
        table.print();
        history.print();
    } else {
        stationFigures(table, options);
        table.print();
    }
    benchmark::Shutdown();
    return 0;
}
