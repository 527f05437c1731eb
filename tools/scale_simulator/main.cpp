// scale-simulator: streams weight frames to a serial device or to TCP clients; every line read
// from stdin is a new weight in grams.
#include "tools/scale_simulator/ScaleSimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

namespace {

int intOption(const QCommandLineParser& parser, const QCommandLineOption& option, bool& ok)
{
    bool valid = false;
    const int value = parser.value(option).toInt(&valid);
    if (!valid) {
        std::fprintf(stderr, "scale-simulator: invalid --%s %s\n", qPrintable(option.names().constFirst()),
                     qPrintable(parser.value(option)));
        ok = false;
    }
    return value;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("scale-simulator"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A scale streaming weight frames to a serial device or to TCP clients on 127.0.0.1.\n"
        "Each line read from stdin sets a new weight in grams."));
    parser.addHelpOption();
    const QCommandLineOption serialOption(QStringLiteral("serial"), QStringLiteral("Serial device to write to."),
                                          QStringLiteral("path"));
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("TCP port on 127.0.0.1 (0: any free port)."),
                                        QStringLiteral("port"));
    const QCommandLineOption weightOption(QStringLiteral("weight"), QStringLiteral("Initial weight in grams."),
                                          QStringLiteral("grams"), QStringLiteral("0"));
    const QCommandLineOption startOption(QStringLiteral("start-code"),
                                         QStringLiteral("Start character code (-1: none)."),
                                         QStringLiteral("code"), QStringLiteral("2"));
    const QCommandLineOption stopOption(QStringLiteral("stop-code"),
                                        QStringLiteral("Stop character code (-1: none)."),
                                        QStringLiteral("code"), QStringLiteral("3"));
    const QCommandLineOption patternOption(QStringLiteral("pattern"),
                                           QStringLiteral("Frame text; %d or %0Nd is the weight in grams."),
                                           QStringLiteral("pattern"), QStringLiteral("S %06d"));
    const QCommandLineOption periodOption(QStringLiteral("period"), QStringLiteral("Milliseconds between frames."),
                                          QStringLiteral("ms"), QStringLiteral("200"));
    const QCommandLineOption chunkOption(QStringLiteral("chunk"),
                                         QStringLiteral("Send each frame in pieces of this many bytes (0: whole)."),
                                         QStringLiteral("bytes"), QStringLiteral("0"));
    const QCommandLineOption gapOption(QStringLiteral("chunk-gap"), QStringLiteral("Milliseconds between pieces."),
                                       QStringLiteral("ms"), QStringLiteral("20"));
    parser.addOptions({serialOption, portOption, weightOption, startOption, stopOption, patternOption, periodOption,
                       chunkOption, gapOption});
    parser.process(app);

    if (parser.isSet(serialOption) == parser.isSet(portOption)) {
        std::fprintf(stderr, "scale-simulator: give either --serial or --port\n");
        return 2;
    }
    bool ok = true;
    ScaleSimulatorSettings settings;
    settings.format.startCode = intOption(parser, startOption, ok);
    settings.format.stopCode = intOption(parser, stopOption, ok);
    settings.format.pattern = parser.value(patternOption);
    settings.periodMs = intOption(parser, periodOption, ok);
    settings.chunkSize = intOption(parser, chunkOption, ok);
    settings.chunkGapMs = intOption(parser, gapOption, ok);
    const int grams = intOption(parser, weightOption, ok);
    const int port = parser.isSet(portOption) ? intOption(parser, portOption, ok) : 0;
    if (!ok || port < 0 || port > 65535) {
        if (ok)
            std::fprintf(stderr, "scale-simulator: invalid port %d\n", port);
        return 2;
    }

    ScaleSimulator scale(settings);
    scale.setWeight(grams);
    const bool started = parser.isSet(serialOption) ? scale.startSerial(parser.value(serialOption))
                                                    : scale.startTcp(static_cast<quint16>(port));
    if (!started) {
        std::fprintf(stderr, "scale-simulator: %s\n", qPrintable(scale.errorString()));
        return 1;
    }
    if (parser.isSet(portOption))
        std::printf("listening on %u\n", scale.port());
    std::fflush(stdout);

    // The weight only changes through an atomic, so a plain reader thread will do; it is left
    // blocked in stdin when the program ends.
    std::thread([&scale] {
        std::string line;
        while (std::getline(std::cin, line)) {
            bool valid = false;
            const qint64 value = QString::fromStdString(line).trimmed().toLongLong(&valid);
            if (valid)
                scale.setWeight(value);
            else if (!QString::fromStdString(line).trimmed().isEmpty())
                std::fprintf(stderr, "scale-simulator: not a weight in grams: %s\n", line.c_str());
        }
    }).detach();
    return app.exec();
}
