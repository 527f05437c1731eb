// aplipack-server: the Aplipack applicator's server. Every line read from stdin is sent to the
// connected stations as one box message ("/restart" drops them and listens again on the same
// port); with --script, the file's lines are sent in turn once a station has connected.
#include "tools/aplipack_server/AplipackServerSimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

namespace {

void sendLine(AplipackServerSimulator& server, const QString& line)
{
    if (line == QStringLiteral("/restart")) {
        const bool ok = server.restart();
        std::printf(ok ? "restarted on %u\n" : "restart failed on %u\n", server.port());
    } else if (!line.isEmpty()) {
        std::printf("sent to %d: %s\n", server.send(line), qPrintable(line));
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("aplipack-server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The Aplipack applicator's server: sends box messages "
                                                    "to the stations connected to it."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("TCP port on 127.0.0.1 (0: any free port)."),
                                        QStringLiteral("port"), QStringLiteral("9202"));
    const QCommandLineOption scriptOption(QStringLiteral("script"),
                                          QStringLiteral("File of messages, one a line, sent in turn."),
                                          QStringLiteral("file"));
    const QCommandLineOption intervalOption(QStringLiteral("interval"),
                                            QStringLiteral("Milliseconds between scripted messages."),
                                            QStringLiteral("ms"), QStringLiteral("5000"));
    parser.addOption(portOption);
    parser.addOption(scriptOption);
    parser.addOption(intervalOption);
    parser.process(app);

    bool validPort = false;
    const uint port = parser.value(portOption).toUInt(&validPort);
    bool validInterval = false;
    const int interval = parser.value(intervalOption).toInt(&validInterval);
    if (!validPort || port > 65535 || !validInterval || interval < 0) {
        std::fprintf(stderr, "aplipack-server: invalid port or interval\n");
        return 2;
    }

    QStringList script;
    if (parser.isSet(scriptOption)) {
        QFile file(parser.value(scriptOption));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            std::fprintf(stderr, "aplipack-server: %s\n", qPrintable(file.errorString()));
            return 2;
        }
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            if (!line.isEmpty())
                script.append(line);
        }
    }

    AplipackServerSimulator server;
    if (!server.start(static_cast<quint16>(port))) {
        std::fprintf(stderr, "aplipack-server: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    std::printf("listening on %u\n", server.port());
    std::fflush(stdout);

    QTimer scripted;
    scripted.setInterval(interval);
    qsizetype next = 0;
    QObject::connect(&scripted, &QTimer::timeout, &app, [&] {
        if (server.clientCount() == 0)
            return; // waits for a station before going on
        sendLine(server, script.at(next++));
        if (next == script.size())
            scripted.stop();
    });
    if (!script.isEmpty())
        scripted.start();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char chunk[4096];
        const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (count <= 0) {
            input.setEnabled(false); // end of input: keep serving until killed
            return;
        }
        pending.append(chunk, count);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            sendLine(server, QString::fromLocal8Bit(pending.left(end)).trimmed());
            pending.remove(0, end + 1);
        }
    });
    return app.exec();
}
