/*
 * Turns Qt's messages into lines on standard error, with syslog priorities when that stream is the
 * journal's. Installation decides about the journal once, then registers the handler. For each
 * message the handler builds the whole text, in Qt's pattern form or the program's own, and writes
 * it out. Both forms drop the platform notes and share the splitting of multi-line messages.
 */
#include "program/ProgramLog.h"

#include <QDateTime>
#include <QStringList>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "debug";
    case QtInfoMsg:
        return "info";
    case QtWarningMsg:
        return "warning";
    case QtCriticalMsg:
        return "critical";
    case QtFatalMsg:
        return "fatal";
    }
    return "info";
}

// syslog(3) priorities.
int priority(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return 7;
    case QtInfoMsg:
        return 6;
    case QtWarningMsg:
        return 4;
    case QtCriticalMsg:
        return 3;
    case QtFatalMsg:
        return 2;
    }
    return 6;
}

// Qt's own notes that say nothing about the program: the offscreen platform's missing window
// feature, and the runtime folder it makes for a user without one.
bool isPlatformNoise(const QString& message)
{
    return message.startsWith(QLatin1String("This plugin does not support propagateSizeHints()")) ||
           message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"));
}

// Each line of the message gets the prefix, but only the first gets the head: "a\nb" with prefix
// "<4>" and head "H: " gives "<4>H: a" and "<4>    b".
QByteArray lines(const QString& head, const QString& message, const QByteArray& prefix)
{
    QByteArray text;
    const QStringList parts = message.split(u'\n');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // Continued lines keep their priority in the journal, and stand out elsewhere.
        text += prefix + (i == 0 ? head : QStringLiteral("    ")).toUtf8() + parts.at(i).toUtf8() + '\n';
    }
    return text;
}

// Set before the handler is installed and only read afterwards, so the handler reads it without a
// lock from whichever thread logs.
bool journal = false;

void writeMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    QByteArray text;
    // A pattern may put text before the message, so the notes are recognised on the raw message,
    // before formatting.
    if (qEnvironmentVariableIsSet("QT_MESSAGE_PATTERN")) {
        if (!isPlatformNoise(message))
            text = lines({}, qFormatLogMessage(type, context, message),
                         journal ? '<' + QByteArray::number(priority(type)) + '>' : QByteArray());
    } else {
        text = ProgramLogLine(type, context.category, message, QDateTime::currentDateTime(), journal);
    }
    // One write per message, so that lines of several threads never mix.
    for (qsizetype written = 0; written < text.size();) {
        // write may take only part of the text; the loop goes on from the first byte not yet
        // written. An error ends it, and the rest of this message is dropped.
        const ssize_t n = ::write(STDERR_FILENO, text.constData() + written, size_t(text.size() - written));
        if (n <= 0)
            break;
        written += n;
    }
}

} // namespace

QByteArray ProgramLogLine(QtMsgType type, const char* category, const QString& message, const QDateTime& when,
                          bool journal)
{
    if (isPlatformNoise(message))
        return {};
    const QString head = when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz ")) +
                         QLatin1String(levelName(type)) + u' ' +
                         QLatin1String(category && *category ? category : "default") + QStringLiteral(": ");
    return lines(head, message, journal ? '<' + QByteArray::number(priority(type)) + '>' : QByteArray());
}

bool IsJournalStream(int fd, const QByteArray& journalStream)
{
    const QList<QByteArray> parts = journalStream.split(':');
    struct stat status
    {
    };
    // An unset variable splits into one empty part and gives false here, before fstat is called.
    if (parts.size() != 2 || ::fstat(fd, &status) != 0)
        return false;
    bool deviceOk = false;
    bool inodeOk = false;
    const qulonglong device = parts.at(0).toULongLong(&deviceOk);
    const qulonglong inode = parts.at(1).toULongLong(&inodeOk);
    // The variable is inherited even by a process whose standard error was redirected, so its
    // presence proves nothing: device and inode must both match the open descriptor.
    return deviceOk && inodeOk && device == qulonglong(status.st_dev) && inode == qulonglong(status.st_ino);
}

void InstallProgramLog()
{
    journal = IsJournalStream(STDERR_FILENO, qgetenv("JOURNAL_STREAM"));
    qInstallMessageHandler(writeMessage);
}
