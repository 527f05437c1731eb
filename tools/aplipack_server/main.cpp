// aplipack-server: the Aplipack applicator's server. Every line read from stdin is sent to the
// connected stations as one box message ("/restart" drops them and listens again on the same
// port); with --script, the file's lines are sent in turn once a station has connected.
#include "program/ProgramLog.h"
#include "tools/aplipack_server/AplipackServerSimulator.h"
#include "tools/command_line/ToolCommandLine.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

namespace {

// Shared by stdin and the script, so "/restart" works as a script line too. Empty lines are
// dropped without a message.
void sendLine(AplipackServerSimulator& server, const QString& line)
{
    if (line == QStringLiteral("/restart")) {
        const bool ok = server.restart();
        std::printf(ok ? "restarted on %u\n" : "restart failed on %u\n", server.port());
    } else if (!line.isEmpty()) {
        std::printf("sent to %d: %s\n", server.send(line), qPrintable(line));
    }
    // Output to a pipe is buffered in blocks, so without the flush a process reading it would see
    // these lines late.
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    InstallProgramLog();
    QCoreApplication app(argc, argv);

    const QCommandLineOption portOption = ToolCommandLine::portOption(QStringLiteral("9202"));
    const QCommandLineOption scriptOption(QStringLiteral("script"),
                                          QStringLiteral("File of messages, one a line, sent in turn."),
                                          QStringLiteral("file"));
    const QCommandLineOption intervalOption(QStringLiteral("interval"),
                                            QStringLiteral("Milliseconds between scripted messages."),
                                            QStringLiteral("ms"), QStringLiteral("5000"));
    ToolCommandLine commandLine(QStringLiteral("aplipack-server"),
                                QStringLiteral("The Aplipack applicator's server: sends box messages "
                                               "to the stations connected to it."),
                                {portOption, scriptOption, intervalOption});
    commandLine.process(app);

    quint16 port = 0;
    bool validInterval = false;
    const int interval = commandLine.value(intervalOption).toInt(&validInterval);
    // toInt() yields 0 for text that is not a number, so the flag is needed to tell that from a
    // real interval of 0.
    if (!commandLine.port(portOption, port) || !validInterval || interval < 0)
        return commandLine.fail(QStringLiteral("invalid port or interval"), 2);

    QStringList script;
    if (commandLine.isSet(scriptOption)) {
        QFile file(commandLine.value(scriptOption));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return commandLine.fail(file.errorString(), 2);
        QTextStream in(&file);
        while (!in.atEnd()) {
            // Trimmed and blank lines are left out here, so each tick of the timer has a message
            // to send.
            const QString line = in.readLine().trimmed();
            if (!line.isEmpty())
                script.append(line);
        }
    }

    AplipackServerSimulator server;
    if (!server.start(port))
        return commandLine.fail(server.errorString(), 1);
    // Reports the server's own port rather than the requested one, since start() picks a free port
    // when given 0.
    std::printf("listening on %u\n", server.port());
    std::fflush(stdout);

    QTimer scripted;
    scripted.setInterval(interval);
    qsizetype next = 0;
    // The captured locals of main outlive the callbacks, which run inside app.exec(). A tick
    // without a station leaves next where it is, so no message is skipped, and after a "/restart"
    // line the script waits for a station to come back.
    QObject::connect(&scripted, &QTimer::timeout, &app, [&] {
        if (server.clientCount() == 0)
            return; // waits for a station before going on
        sendLine(server, script.at(next++));
        // Stopping at the last line keeps next within the list: with three lines, the third tick
        // that sends makes next 3 and ends the timer.
        if (next == script.size())
            scripted.stop();
    });
    // An empty script must not start the timer, as the first tick with a station would read past
    // the end of the list.
    if (!script.isEmpty())
        scripted.start();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char chunk[4096];
        const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (count <= 0) {
            // At end of input the descriptor stays readable, so an enabled notifier would fire
            // again and again.
            input.setEnabled(false); // end of input: keep serving until killed
            return;
        }
        // A read may end in the middle of a line, so bytes are collected and decoded a whole line
        // at a time, which also keeps multi-byte characters intact. If "A\nB" arrives, "A" is sent
        // and "B" stays until its newline comes.
        pending.append(chunk, count);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            sendLine(server, QString::fromLocal8Bit(pending.left(end)).trimmed());
            pending.remove(0, end + 1);
        }
    });
    return app.exec();
}
