// plc-simulator: the conveyor's PLC as a Modbus TCP server on loopback, with the station's items on
// the registers of the demo plant's tag map. Each line on standard input is a box's identification
// string, presented on the data items.
#include "tools/plc_simulator/PlcSimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("plc-simulator"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A conveyor PLC for WTClient.DLL, over Modbus TCP. Each line read from standard input is "
        "a box's identification string (at most 32 characters)."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("TCP port on 127.0.0.1 (0: any free port)."),
                                        QStringLiteral("port"), QStringLiteral("1502"));
    const QCommandLineOption serverOption(QStringLiteral("server"), QStringLiteral("OPC server name served."),
                                          QStringLiteral("name"), QStringLiteral("DEMO.OPC.Server"));
    const QCommandLineOption writeOption(QStringLiteral("write-item"),
                                         QStringLiteral("Item the station writes \"1\"/\"0\" to."),
                                         QStringLiteral("name"), QStringLiteral("Esteira.Pronto"));
    const QCommandLineOption readyOption(QStringLiteral("ready-item"),
                                         QStringLiteral("Item that is \"1\" while a box is ready."),
                                         QStringLiteral("name"), QStringLiteral("Esteira.Identificador"));
    const QCommandLineOption dataOption(QStringLiteral("data-item"),
                                        QStringLiteral("Base name of the data items name[0..31]."),
                                        QStringLiteral("name"), QStringLiteral("Esteira.Dados"));
    const QCommandLineOption mapOption(QStringLiteral("tag-map"),
                                       QStringLiteral("Write the tag map that reaches this PLC to this file "
                                                      "(for WTCLIENT_TAG_MAP)."),
                                       QStringLiteral("file"));
    parser.addOptions({portOption, serverOption, writeOption, readyOption, dataOption, mapOption});
    parser.process(app);

    bool validPort = false;
    const uint port = parser.value(portOption).toUInt(&validPort);
    if (!validPort || port > 65535) {
        std::fprintf(stderr, "plc-simulator: invalid port %s\n", qPrintable(parser.value(portOption)));
        return 2;
    }

    PlcSimulator plc(parser.value(serverOption));
    plc.defineStationItems(parser.value(writeOption), parser.value(readyOption), parser.value(dataOption));
    plc.setWriteObserver([](const PlcSimulator::Write& write) {
        std::printf("write %s = %s\n", qPrintable(write.item), qPrintable(write.value));
        std::fflush(stdout);
    });
    if (!plc.start(static_cast<quint16>(port))) {
        std::fprintf(stderr, "plc-simulator: %s\n", qPrintable(plc.errorString()));
        return 1;
    }
    if (parser.isSet(mapOption) && !plc.writeTagMap(parser.value(mapOption))) {
        std::fprintf(stderr, "plc-simulator: cannot write %s\n", qPrintable(parser.value(mapOption)));
        return 1;
    }
    std::printf("listening on %u as %s\n", plc.port(), qPrintable(plc.serverName()));
    std::fflush(stdout);

    std::thread([&plc] {
        std::string line;
        while (std::getline(std::cin, line)) {
            const QString box = QString::fromStdString(line).trimmed();
            if (box.isEmpty())
                continue;
            if (plc.presentBox(box))
                std::printf("box %s ready\n", qPrintable(box));
            else
                std::fprintf(stderr, "plc-simulator: more than %d characters\n", PlcSimulator::DataItems);
            std::fflush(stdout);
        }
    }).detach();
    return app.exec();
}
