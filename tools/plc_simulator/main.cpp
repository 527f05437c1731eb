// plc-simulator: the conveyor's PLC as a Modbus TCP server on loopback, with the station's items on
// the registers of the demo plant's tag map. Each line on standard input is a box's identification
// string, presented on the data items.
#include "program/ProgramLog.h"
#include "tools/command_line/ToolCommandLine.h"
#include "tools/plc_simulator/PlcSimulator.h"

#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

// Three threads share the work: this one runs the event loop, the simulator serves Modbus on its
// own, and a reader takes boxes from standard input. Exit code 2 means a bad port argument, 1 a
// failure to start or to write the map.
int main(int argc, char** argv)
{
    InstallProgramLog();
    QCoreApplication app(argc, argv);

    const QCommandLineOption portOption = ToolCommandLine::portOption(QStringLiteral("1502"));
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
    ToolCommandLine commandLine(
        QStringLiteral("plc-simulator"),
        QStringLiteral(
            "A conveyor PLC for WTClient.DLL, over Modbus TCP. Each line read from standard input is "
            "a box's identification string (at most 32 characters)."),
        {portOption, serverOption, writeOption, readyOption, dataOption, mapOption});
    commandLine.process(app);

    quint16 port = 0;
    if (!commandLine.port(portOption, port))
        return commandLine.fail(QStringLiteral("invalid port ") + commandLine.value(portOption), 2);

    PlcSimulator plc(commandLine.value(serverOption));
    // The items are defined before the server starts, because a register without an item is
    // answered with an exception; a station that connects at once finds them all.
    plc.defineStationItems(commandLine.value(writeOption), commandLine.value(readyOption),
                           commandLine.value(dataOption));
    // Runs on the simulator's thread, so it captures nothing and only prints. The flush matters
    // when stdout is a pipe or a file, where lines would otherwise stay in the buffer.
    plc.setWriteObserver([](const PlcSimulator::Write& write) {
        std::printf("write %s = %s\n", qPrintable(write.item), qPrintable(write.value));
        std::fflush(stdout);
    });
    if (!plc.start(port))
        return commandLine.fail(plc.errorString(), 1);
    // The map has to be written after start(), since it describes how to reach the running server.
    if (commandLine.isSet(mapOption) && !plc.writeTagMap(commandLine.value(mapOption)))
        return commandLine.fail(QStringLiteral("cannot write ") + commandLine.value(mapOption), 1);
    std::printf("listening on %u as %s\n", plc.port(), qPrintable(plc.serverName()));
    std::fflush(stdout);

    // The thread is detached because it may be blocked in getline, and joining it would hold up
    // the exit until more input came. End of input ends just this loop; the server keeps running.
    std::thread([&plc] {
        std::string line;
        while (std::getline(std::cin, line)) {
            // Trimming also drops the "\r" of a line with Windows line ends, which would otherwise
            // count as a character of the box.
            const QString box = QString::fromStdString(line).trimmed();
            if (box.isEmpty())
                continue;
            // The station items exist by now, so a refusal here means the string is too long: 32
            // characters pass, 33 do not, and the items keep their earlier values.
            if (plc.presentBox(box))
                std::printf("box %s ready\n", qPrintable(box));
            else
                std::fprintf(stderr, "plc-simulator: more than %d characters\n", PlcSimulator::DataItems);
            std::fflush(stdout);
        }
    }).detach();
    return app.exec();
}
