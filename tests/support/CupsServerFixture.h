#pragma once

#include "labels/FilasEtiquetas.h"
#include "labels/Spool.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cups/cups.h>
#include <gtest/gtest.h>

// A CUPS server of the test's own, on a socket in a temporary folder: file devices allowed, no
// authentication, no queue until one is added. CUPS_SERVER points libcups (and lpadmin) at it
// while it runs; the server is stopped and its folder removed at the end. Label jobs run on
// workers started after it, since libcups keeps per thread the server it first used.
class CupsTestServer
{
public:
    CupsTestServer()
    {
        havia = qEnvironmentVariableIsSet("CUPS_SERVER");
        servidorAnterior = qgetenv("CUPS_SERVER");
        // The backends run as the "lp" user and must reach the spool folder.
        QFile::setPermissions(pasta.path(), QFile::permissions(pasta.path()) | QFile::ReadGroup |
                                                QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        for (const char* sub : {"spool/tmp", "cache", "state", "log", "ppd"})
            QDir(pasta.path()).mkpath(QLatin1String(sub));
        socket = pasta.filePath(QStringLiteral("cups.sock"));
        escrever(
            QStringLiteral("cups-files.conf"),
            QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nTempDir %1/spool/tmp\nCacheDir %1/cache\n"
                           "StateDir %1/state\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                           "PageLog %1/log/page_log\nPrintcap %1/printcap\nDataDir /usr/share/cups\n"
                           "ServerBin /usr/lib/cups\nFileDevice Yes\nSystemGroup root\n")
                .arg(pasta.path()));
        escrever(
            QStringLiteral("cupsd.conf"),
            QStringLiteral("Listen %1\nLogLevel warn\nBrowsing Off\nDefaultAuthType None\nWebInterface No\n"
                           "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                           "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                .arg(socket));

        cupsd.setProgram(QStringLiteral("/usr/sbin/cupsd"));
        cupsd.setArguments({QStringLiteral("-f"), QStringLiteral("-c"),
                            pasta.filePath(QStringLiteral("cupsd.conf")), QStringLiteral("-s"),
                            pasta.filePath(QStringLiteral("cups-files.conf"))});
        cupsd.setProcessChannelMode(QProcess::ForwardedChannels);
        cupsd.start();
        if (!cupsd.waitForStarted(5000))
            return;

        qputenv("CUPS_SERVER", socket.toUtf8());
        cupsSetServer(socket.toUtf8().constData());
        pronto = aguardarServidor();
        SelecionarImpressoraAtual({});
        EncerrarFilasEtiquetas();
    }

    ~CupsTestServer()
    {
        SelecionarImpressoraAtual({});
        Parar();
        if (havia)
            qputenv("CUPS_SERVER", servidorAnterior);
        else
            qunsetenv("CUPS_SERVER");
        cupsSetServer(nullptr);
    }

    bool Pronto() const { return pronto; }

    // Stops the server; its queues and jobs are gone with it.
    void Parar()
    {
        if (cupsd.state() == QProcess::NotRunning)
            return;
        cupsd.terminate();
        if (!cupsd.waitForFinished(5000)) {
            cupsd.kill();
            cupsd.waitForFinished(5000);
        }
    }

    // A raw queue (no filters), enabled and accepting jobs.
    bool AdicionarFilaRaw(const QString& nome, const QString& dispositivo)
    {
        QProcess lpadmin;
        lpadmin.start(QStringLiteral("lpadmin"),
                      {QStringLiteral("-h"), socket, QStringLiteral("-p"), nome, QStringLiteral("-E"),
                       QStringLiteral("-v"), dispositivo, QStringLiteral("-m"), QStringLiteral("raw")});
        return lpadmin.waitForFinished(15000) && lpadmin.exitStatus() == QProcess::NormalExit &&
               lpadmin.exitCode() == 0;
    }

    // The queue stays but refuses new jobs.
    bool RecusarTrabalhos(const QString& nome)
    {
        QProcess cupsreject;
        cupsreject.start(QStringLiteral("cupsreject"), {QStringLiteral("-h"), socket, nome});
        return cupsreject.waitForFinished(15000) && cupsreject.exitStatus() == QProcess::NormalExit &&
               cupsreject.exitCode() == 0;
    }

    QString LogErros() const
    {
        QFile log(pasta.filePath(QStringLiteral("log/error_log")));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

private:
    void escrever(const QString& nome, const QString& conteudo)
    {
        QFile arquivo(pasta.filePath(nome));
        if (arquivo.open(QIODevice::WriteOnly))
            arquivo.write(conteudo.toUtf8());
    }

    bool aguardarServidor()
    {
        const QDeadlineTimer prazo(10000);
        while (!prazo.hasExpired()) {
            if (http_t* http = httpConnect2(socket.toUtf8().constData(), ippPort(), nullptr, AF_UNSPEC,
                                            HTTP_ENCRYPTION_NEVER, 1, 1000, nullptr)) {
                httpClose(http);
                return true;
            }
            if (cupsd.state() == QProcess::NotRunning)
                return false;
            QThread::msleep(50);
        }
        return false;
    }

    QTemporaryDir pasta{QDir::tempPath() + QStringLiteral("/cups-XXXXXX")};
    QString socket;
    QProcess cupsd;
    bool havia = false;
    QByteArray servidorAnterior;
    bool pronto = false;
};
