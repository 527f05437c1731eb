// The log lines of a program: date and time, level and category on each line, the journal's
// priority when standard error is the journal, and Qt's screenless notes left out.
#include "program/ProgramLog.h"

#include <QDateTime>
#include <QTemporaryFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// A fixed moment with a millisecond part, so whole lines can be compared and the three digits
// after the seconds are checked too.
const QDateTime kWhen(QDate(2027, 1, 3), QTime(16, 48, 49, 123));

TEST(ProgramLog, line_carriesDateTimeLevelAndCategory)
{
    EXPECT_EQ(
        ProgramLogLine(QtWarningMsg, "station.cycle", QStringLiteral("Caixa já utilizada"), kWhen, false),
        QStringLiteral("2027-01-03 16:48:49.123 warning station.cycle: Caixa já utilizada\n").toUtf8());
    // A null category is written as "default".
    EXPECT_EQ(ProgramLogLine(QtInfoMsg, nullptr, QStringLiteral("x"), kWhen, false),
              "2027-01-03 16:48:49.123 info default: x\n");
}

TEST(ProgramLog, journalLine_everyLineOfAMessageStartsWithItsPriority)
{
    // The second line of the message repeats the priority and has four spaces in place of date,
    // level and category. Without its own "<3>" the journal would file it apart from the first
    // line's level.
    EXPECT_EQ(ProgramLogLine(QtCriticalMsg, "labels.print", QStringLiteral("one\ntwo"), kWhen, true),
              "<3>2027-01-03 16:48:49.123 critical labels.print: one\n<3>    two\n");
    EXPECT_TRUE(ProgramLogLine(QtDebugMsg, "a", QStringLiteral("b"), kWhen, true).startsWith("<7>"));
}

TEST(ProgramLog, platformNotesOfAScreenlessRun_areLeftOut)
{
    // An empty result means there is nothing to write. Both notes arrive as ordinary warnings of
    // the default category.
    EXPECT_TRUE(ProgramLogLine(QtWarningMsg, "default",
                               QStringLiteral("This plugin does not support propagateSizeHints()"), kWhen,
                               false)
                    .isEmpty());
    EXPECT_TRUE(ProgramLogLine(QtWarningMsg, "default",
                               QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to "
                                              "'/tmp/runtime-root'"),
                               kWhen, false)
                    .isEmpty());
}

TEST(ProgramLog, journalStream_isTheFileItNamesOnly)
{
    QTemporaryFile named;
    QTemporaryFile other;
    ASSERT_TRUE(named.open());
    ASSERT_TRUE(other.open());
    struct stat status
    {
    };
    ASSERT_EQ(::fstat(named.handle(), &status), 0);
    // The stream is named by device and inode in decimal, joined by a colon: device 12 and inode
    // 34 give "12:34".
    const QByteArray stream =
        QByteArray::number(qulonglong(status.st_dev)) + ':' + QByteArray::number(qulonglong(status.st_ino));
    EXPECT_TRUE(IsJournalStream(named.handle(), stream));
    EXPECT_FALSE(IsJournalStream(other.handle(), stream));
    // With no stream named, no descriptor counts as the journal.
    EXPECT_FALSE(IsJournalStream(named.handle(), QByteArray()));
    // An inode that is not a number must give false as well.
    EXPECT_FALSE(IsJournalStream(named.handle(), "12:x"));
}

} // namespace
