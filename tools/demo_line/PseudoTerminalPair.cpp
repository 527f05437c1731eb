/*
 * Runs socat to link two pseudo-terminals, so that what is written at one end can be read at the
 * other. start() blocks until both links exist or a time limit passes, and leaves the reason in
 * `error` on failure. stationHoldsIt() searches /proc, which ties it to Linux.
 */
#include "tools/demo_line/PseudoTerminalPair.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>

PseudoTerminalPair::PseudoTerminalPair(const QString& stationEnd) : station(stationEnd) {}

PseudoTerminalPair::~PseudoTerminalPair()
{
    if (socat.state() != QProcess::NotRunning) {
        socat.terminate();
        // socat gets 3 seconds to end by itself before it is killed.
        if (!socat.waitForFinished(3000))
            socat.kill();
    }
}

bool PseudoTerminalPair::start()
{
    QDir().mkpath(QFileInfo(station).absolutePath());
    // Links left behind by an earlier run would make the pair look ready at once.
    QFile::remove(station);
    QFile::remove(simulatorEnd());
    socat.setStandardOutputFile(QProcess::nullDevice());
    socat.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + station,
                                          QStringLiteral("pty,raw,echo=0,link=") + simulatorEnd()});
    if (!socat.waitForStarted(3000)) {
        error = QStringLiteral("socat: ") + socat.errorString();
        return false;
    }
    // A started process is not enough, as socat makes the links a little later.
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired() && !(QFileInfo::exists(station) && QFileInfo::exists(simulatorEnd())))
        QThread::msleep(10);
    if (QFileInfo::exists(station) && QFileInfo::exists(simulatorEnd()))
        return true;
    error = QStringLiteral("socat made no pseudo-terminals at ") + station;
    return false;
}

bool PseudoTerminalPair::stationHoldsIt() const
{
    // The descriptors in /proc point to the real device, not to the link, so the link is resolved
    // before comparing.
    const QString device = QFileInfo(station).canonicalFilePath();
    if (device.isEmpty())
        return false;
    const QString own = QString::number(QCoreApplication::applicationPid());
    const QString socatPid = QString::number(socat.processId());
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // The driver and socat may have the device open themselves and do not count.
        if (pid == own || pid == socatPid || !pid.front().isDigit())
            continue;
        const QDir fds(proc.filePath(pid + QStringLiteral("/fd")));
        // A folder that cannot be read lists nothing, so that process counts as not holding the
        // device.
        for (const QFileInfo& fd : fds.entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
            if (fd.symLinkTarget() == device)
                return true;
        }
    }
    return false;
}
