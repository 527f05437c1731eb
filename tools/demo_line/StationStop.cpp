/*
 * Asks the process named in a pid file to terminate, then polls until it is gone or the time runs
 * out.
 */
#include "tools/demo_line/StationStop.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <csignal>
#include <sys/types.h>

namespace {

// Gone, or a zombie its parent has not reaped yet.
bool ended(pid_t pid)
{
    if (::kill(pid, 0) != 0)
        return true;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    // The process name sits in parentheses and may itself contain ")" or spaces, so the state is
    // sought after the last one: "71 (a) b) Z 1" gives "Z".
    const qsizetype name = text.lastIndexOf(')');
    return name >= 0 && text.mid(name + 2, 1) == "Z";
}

} // namespace

bool stopStation(const QString& pidFile, int msecs)
{
    QFile file(pidFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bool number = false;
    const qint64 pid = file.readAll().trimmed().toLongLong(&number);
    // To kill(), zero and negative numbers mean groups of processes, and 1 is init.
    if (!number || pid <= 1)
        return false;
    if (::kill(pid_t(pid), SIGTERM) != 0)
        return false;
    const QDeadlineTimer deadline(msecs);
    while (!ended(pid_t(pid))) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}
