// zpl-printer: stores every job sent to a loopback TCP port as a file.
#include "program/ProgramLog.h"
#include "tools/command_line/ToolCommandLine.h"
#include "tools/zpl_printer/ZplPrinterSimulator.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv)
{
    InstallProgramLog();
    QCoreApplication app(argc, argv);

    const QCommandLineOption portOption = ToolCommandLine::portOption(QStringLiteral("9100"));
    const QCommandLineOption dirOption(
        QStringLiteral("dir"),
        QStringLiteral(
            "Folder for the jobs: box-NUMBER.zpl, rejected-ROW.zpl, job-NNNN.zpl; earlier ones are kept."),
        QStringLiteral("dir"), QDir::currentPath());
    ToolCommandLine commandLine(QStringLiteral("zpl-printer"),
                                QStringLiteral("A ZPL label printer on TCP: one connection is one job."),
                                {portOption, dirOption});
    commandLine.process(app);

    quint16 port = 0;
    // Exit code 2 marks an unusable port argument, 1 a printer that could not start.
    if (!commandLine.port(portOption, port))
        return commandLine.fail(QStringLiteral("invalid port ") + commandLine.value(portOption), 2);

    // Declared after `app`, so it is destroyed first and its thread ends while the application
    // object still exists.
    ZplPrinterSimulator printer(commandLine.value(dirOption));
    if (!printer.start(port))
        return commandLine.fail(printer.errorString(), 1);
    // The port comes from the listening server, not from the command line.
    std::printf("listening on %u\n", printer.port());
    // Output to a pipe is buffered, and exec() does not return while the printer runs; without the
    // flush a waiting parent process would not see the line.
    std::fflush(stdout);
    return app.exec();
}
