#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class QDateTime;
class QMessageLogContext;

// The log of a program: every message one line on standard error with its date and time, level and
// category ("2027-01-03 16:48:49.123 warning station.cycle: ..."; QT_MESSAGE_PATTERN replaces that
// form). Run by systemd, standard error is the journal's stream (JOURNAL_STREAM): each line then
// starts with its syslog priority ("<4>"), which the journal keeps as the entry's level. Qt's notes
// of a screenless run (propagateSizeHints, XDG_RUNTIME_DIR) are left out.
void InstallProgramLog();

// The text written for one message, ending in a line break; empty for the notes left out.
QByteArray ProgramLogLine(QtMsgType type, const char* category, const QString& message, const QDateTime& when,
                          bool journal);

// True when `fd` is the stream that `journalStream` names ("device:inode", as systemd sets it).
bool IsJournalStream(int fd, const QByteArray& journalStream);
