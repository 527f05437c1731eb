/*
 * Turns the command line of the demo driver into a DemoOptions, reporting by returned text instead
 * of ending the process. Values already in the struct serve as defaults for the options that have
 * one. parse() settles help and version first, then the required database, the line and the
 * numbers, and returns at the first problem. A non-empty result with `help` unset is an error, and
 * the struct may be partly filled by then. wantsScreenshot() looks at the raw arguments, so it can
 * run before an application object exists.
 */
#include "tools/demo_line/DemoOptions.h"

#include "tools/command_line/ToolCommandLine.h"

#include <QCoreApplication>
#include <cstring>

namespace {

struct LineKind
{
    const char* name;
    int line;
};

// The demo plant's lines, one per conveyor kind.
constexpr LineKind LineKinds[] = {{"torfresma", 1}, {"aplipack", 2}, {"asuan", 3}, {"serial", 4}};

// Zero passes too, as --fault-every 0 means no faults. `value` is written even on failure: 0 for
// text that is no number, the negative number itself for one below zero.
bool positive(const QString& text, int& value)
{
    bool ok = false;
    value = text.toInt(&ok);
    return ok && value >= 0;
}

} // namespace

QString DemoOptions::parse(const QStringList& arguments, DemoOptions& options)
{
    const QCommandLineOption database(QStringLiteral("database"),
                                      QStringLiteral("Development database folder."), QStringLiteral("dir"));
    const QCommandLineOption line(QStringLiteral("line"),
                                  QStringLiteral("torfresma (1), aplipack (2), asuan (3) or serial (4)."),
                                  QStringLiteral("kind"), options.lineKind);
    const QCommandLineOption station(QStringLiteral("station"), QStringLiteral("Station name."),
                                     QStringLiteral("name"), options.station);
    const QCommandLineOption interval(QStringLiteral("interval"), QStringLiteral("Pause between turns, ms."),
                                      QStringLiteral("ms"), QString::number(options.intervalMs));
    const QCommandLineOption faultEvery(QStringLiteral("fault-every"),
                                        QStringLiteral("Every Nth box is a fault (0: none)."),
                                        QStringLiteral("n"), QString::number(options.faultEvery));
    // No default here: without --boxes the value is empty and would fail as a number, so it is
    // converted below only when set. --seconds and --plc-outage work the same way.
    const QCommandLineOption boxes(QStringLiteral("boxes"), QStringLiteral("Stop after N turns."),
                                   QStringLiteral("n"));
    const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("Stop after N seconds."),
                                     QStringLiteral("n"));
    const QCommandLineOption plcPort(
        QStringLiteral("plc-port"),
        QStringLiteral("Modbus TCP port of the Asuan PLC (the station's tag map must name it)."),
        QStringLiteral("port"), QString::number(options.plcPort));
    const QCommandLineOption plcOutage(
        QStringLiteral("plc-outage"),
        QStringLiteral("Asuan line: stop the PLC after the second turn for N seconds, then start it again."),
        QStringLiteral("seconds"));
    const QCommandLineOption readyFile(QStringLiteral("ready-file"),
                                       QStringLiteral("File created once the devices are up."),
                                       QStringLiteral("file"));
    const QCommandLineOption stationPidFile(
        QStringLiteral("station-pid-file"),
        QStringLiteral("At the end, stop the station whose process id this file holds before the devices."),
        QStringLiteral("file"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Save the screen (X display) as PNG during the run."),
                                        QStringLiteral("file"));
    const QCommandLineOption screenshotAfter(QStringLiteral("screenshot-after"),
                                             QStringLiteral("Turns before the screenshot."),
                                             QStringLiteral("n"), QString::number(options.screenshotAfter));
    // The constructor also names the application, which the --version text below relies on.
    ToolCommandLine parser(QStringLiteral("demo-line"),
                           QStringLiteral("Feeds boxes to the demo station and prints its turns."),
                           {database, line, station, interval, faultEvery, boxes, seconds, plcPort, plcOutage,
                            readyFile, stationPidFile, screenshot, screenshotAfter});
    // parse() only records errors, where process() would print them and exit. It takes the first
    // argument for the program's name and skips it.
    if (!parser.parse(arguments))
        return parser.errorText() + QLatin1Char('\n') + parser.helpText();
    // Comes before the check for --database, so that --help works alone.
    if (parser.isSet(QStringLiteral("help"))) {
        options.help = true;
        return parser.helpText();
    }
    if (parser.isSet(QStringLiteral("version"))) {
        // `help` marks a returned text that is no error, so it is set for --version too.
        options.help = true;
        return QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion() + u'\n';
    }
    if (!parser.isSet(database))
        return QStringLiteral("--database is required\n") + parser.helpText();
    options.database = parser.value(database);

    const QString kind = parser.value(line).toLower();
    options.line = 0;
    for (const LineKind& known : LineKinds) {
        if (kind == QLatin1String(known.name) || kind == QString::number(known.line)) {
            options.lineKind = QString::fromLatin1(known.name);
            options.line = known.line;
        }
    }
    if (options.line == 0)
        return QStringLiteral("unknown line \"%1\"\n").arg(kind) + parser.helpText();

    options.station = parser.value(station);
    // The chain stops at the first bad number and leaves the later fields as they were. port()
    // does its own range check, 0 to 65535.
    const bool numbers =
        positive(parser.value(interval), options.intervalMs) &&
        positive(parser.value(faultEvery), options.faultEvery) &&
        (!parser.isSet(boxes) || positive(parser.value(boxes), options.boxes)) &&
        (!parser.isSet(seconds) || positive(parser.value(seconds), options.seconds)) &&
        parser.port(plcPort, options.plcPort) &&
        (!parser.isSet(plcOutage) || positive(parser.value(plcOutage), options.plcOutageSeconds)) &&
        positive(parser.value(screenshotAfter), options.screenshotAfter);
    if (!numbers)
        return QStringLiteral("numbers must be whole and not negative\n") + parser.helpText();
    // Without a default, an option not given yields an empty string here and replaces what the
    // struct held.
    options.readyFile = parser.value(readyFile);
    options.stationPidFile = parser.value(stationPidFile);
    options.screenshot = parser.value(screenshot);
    return {};
}

bool DemoOptions::wantsScreenshot(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        // 12 and 18 are the lengths of the two names. Comparing only the start also accepts
        // "--screenshot=run.png"; the second test is needed because "--screenshot-after" begins
        // with the first name.
        if (std::strncmp(argv[i], "--screenshot", 12) == 0 &&
            std::strncmp(argv[i], "--screenshot-after", 18) != 0)
            return true;
    }
    return false;
}
