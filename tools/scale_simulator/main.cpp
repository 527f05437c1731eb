// scale-simulator: streams weight frames to a serial device or to TCP clients; every line read
// from stdin is a new weight in grams.
#include "program/ProgramLog.h"
#include "tools/command_line/ToolCommandLine.h"
#include "tools/scale_simulator/ScaleSimulator.h"

#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

// Options are checked first and give exit code 2, while a device or port that cannot be opened
// gives 1. After that the weight is the only setting that changes: the reader thread stores it and
// the simulator's own thread sends it.
int main(int argc, char** argv)
{
    InstallProgramLog();
    QCoreApplication app(argc, argv);

    const QCommandLineOption serialOption(QStringLiteral("serial"), QStringLiteral("Serial device to write to."),
                                          QStringLiteral("path"));
    const QCommandLineOption portOption = ToolCommandLine::portOption();
    const QCommandLineOption weightOption(QStringLiteral("weight"), QStringLiteral("Initial weight in grams."),
                                          QStringLiteral("grams"), QStringLiteral("0"));
    const QCommandLineOption startOption(QStringLiteral("start-code"),
                                         QStringLiteral("Start character code (-1: none)."),
                                         QStringLiteral("code"), QStringLiteral("2"));
    const QCommandLineOption stopOption(QStringLiteral("stop-code"),
                                        QStringLiteral("Stop character code (-1: none)."),
                                        QStringLiteral("code"), QStringLiteral("3"));
    // With the defaults, 1500 grams become "S 001500" between the start and stop characters, a
    // frame of 10 bytes.
    const QCommandLineOption patternOption(QStringLiteral("pattern"),
                                           QStringLiteral("Frame text; %d or %0Nd is the weight in grams."),
                                           QStringLiteral("pattern"), QStringLiteral("S %06d"));
    const QCommandLineOption periodOption(QStringLiteral("period"), QStringLiteral("Milliseconds between frames."),
                                          QStringLiteral("ms"), QStringLiteral("200"));
    // Pieces of 4 bytes would split that 10-byte frame into 4, 4 and 2, as a slow serial line
    // might deliver it.
    const QCommandLineOption chunkOption(QStringLiteral("chunk"),
                                         QStringLiteral("Send each frame in pieces of this many bytes (0: whole)."),
                                         QStringLiteral("bytes"), QStringLiteral("0"));
    const QCommandLineOption gapOption(QStringLiteral("chunk-gap"), QStringLiteral("Milliseconds between pieces."),
                                       QStringLiteral("ms"), QStringLiteral("20"));
    ToolCommandLine commandLine(
        QStringLiteral("scale-simulator"),
        QStringLiteral("A scale streaming weight frames to a serial device or to TCP clients on 127.0.0.1.\n"
                       "Each line read from stdin sets a new weight in grams."),
        {serialOption, portOption, weightOption, startOption, stopOption, patternOption, periodOption,
         chunkOption, gapOption});
    commandLine.process(app);

    // The two are equal when both options are given or neither is, so exactly one of them gets
    // past this test.
    if (commandLine.isSet(serialOption) == commandLine.isSet(portOption))
        return commandLine.fail(QStringLiteral("give either --serial or --port"), 2);
    // One flag is passed to all the numeric options and tested once after the last, before any of
    // the values is used.
    bool ok = true;
    ScaleSimulatorSettings settings;
    settings.format.startCode = commandLine.number(startOption, ok);
    settings.format.stopCode = commandLine.number(stopOption, ok);
    settings.format.pattern = commandLine.value(patternOption);
    settings.periodMs = commandLine.number(periodOption, ok);
    settings.chunkSize = commandLine.number(chunkOption, ok);
    settings.chunkGapMs = commandLine.number(gapOption, ok);
    const int grams = commandLine.number(weightOption, ok);
    // With --serial the port stays 0, which passes the range check below and is then not used.
    const int port = commandLine.isSet(portOption) ? commandLine.number(portOption, ok) : 0;
    if (!ok)
        return 2;
    // This must come before the cast to quint16, which would turn 65536 into 0, a request for any
    // free port.
    if (port < 0 || port > 65535)
        return commandLine.fail(QStringLiteral("invalid port %1").arg(port), 2);

    ScaleSimulator scale(settings);
    // Set before the start, so that the first frame already carries the initial weight instead of
    // 0.
    scale.setWeight(grams);
    // The frame format is checked inside the start call, so a bad pattern or character code also
    // ends the program here, with exit code 1.
    const bool started = commandLine.isSet(serialOption) ? scale.startSerial(commandLine.value(serialOption))
                                                         : scale.startTcp(static_cast<quint16>(port));
    if (!started)
        return commandLine.fail(scale.errorString(), 1);
    // Asks the simulator for the port instead of printing the option, because --port 0 lets the
    // system choose one.
    if (commandLine.isSet(portOption))
        std::printf("listening on %u\n", scale.port());
    std::fflush(stdout);

    // The weight only changes through an atomic, so a plain reader thread will do; it is left
    // blocked in stdin when the program ends.
    std::thread([&scale] {
        std::string line;
        while (std::getline(std::cin, line)) {
            bool valid = false;
            // " 1500 " sets 1500. Text such as "1.5" is not a whole number: it is reported and the
            // previous weight stays. A blank line is passed over silently.
            const qint64 value = QString::fromStdString(line).trimmed().toLongLong(&valid);
            if (valid)
                scale.setWeight(value);
            else if (!QString::fromStdString(line).trimmed().isEmpty())
                std::fprintf(stderr, "scale-simulator: not a weight in grams: %s\n", line.c_str());
        }
    }).detach();
    // End of input on stdin does not stop the program; the scale goes on sending the last weight.
    return app.exec();
}
