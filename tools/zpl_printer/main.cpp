// zpl-printer: stores every job sent to a loopback TCP port as a file.
#include "tools/zpl_printer/ZplPrinterSimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zpl-printer"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A ZPL label printer on TCP: one connection is one job."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("TCP port on 127.0.0.1 (0: any free port)."),
                                        QStringLiteral("port"), QStringLiteral("9100"));
    const QCommandLineOption dirOption(QStringLiteral("dir"),
                                       QStringLiteral("Folder for the jobs (job-0001.zpl, ...)."),
                                       QStringLiteral("dir"), QDir::currentPath());
    parser.addOption(portOption);
    parser.addOption(dirOption);
    parser.process(app);

    bool validPort = false;
    const uint port = parser.value(portOption).toUInt(&validPort);
    if (!validPort || port > 65535) {
        std::fprintf(stderr, "zpl-printer: invalid port %s\n", qPrintable(parser.value(portOption)));
        return 2;
    }

    ZplPrinterSimulator printer(parser.value(dirOption));
    if (!printer.start(static_cast<quint16>(port))) {
        std::fprintf(stderr, "zpl-printer: %s\n", qPrintable(printer.errorString()));
        return 1;
    }
    std::printf("listening on %u\n", printer.port());
    std::fflush(stdout);
    return app.exec();
}
