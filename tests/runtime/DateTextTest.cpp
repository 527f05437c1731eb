/*
 * Checks how dates and times become text and how text becomes a date again, with Delphi's rules
 * and Brazilian Portuguese names and order. Most cases are tables of parameters run against one
 * fixed moment, whose one-digit hour, minute and second show whether a mask pads with zeros.
 * Format settings are either passed in for one call or taken from a global that a test may change
 * and must put back. Parsing is tried in both forms, the one that returns false and the one that
 * throws.
 */
#include "runtime/DateText.h"

#include "runtime/ConvertError.h"

#include <gtest/gtest.h>

namespace {

// 2026-12-15 (a Tuesday) 08:05:03.007
const TDateTime sample = EncodeDate(2026, 12, 15) + EncodeTime(8, 5, 3, 7);

struct MaskCase
{
    const char* mask;
    const char* expected;
};

// Shows the mask in GoogleTest's output, in quotes so that blanks at its ends can be seen.
void PrintTo(const MaskCase& c, std::ostream* os)
{
    *os << '"' << c.mask << '"';
}

class FormatDateTimeCases : public ::testing::TestWithParam<MaskCase>
{
};

TEST_P(FormatDateTimeCases, matchesDelphi)
{
    // Both texts are read as UTF-8 because the expected day name "terça-feira" is not plain ASCII.
    EXPECT_EQ(FormatDateTime(QString::fromUtf8(GetParam().mask), sample),
              QString::fromUtf8(GetParam().expected));
}

// `mm` depends on what stands before it: after `hh` it means minutes, so "hh:mm" gives 08:05,
// while in "mm/yyyy hh" it is the month, 12. Capitals work like small letters, and text in single
// or double quotes is copied, so "\"hh\" hh" gives "hh 08".
INSTANTIATE_TEST_SUITE_P(
    Masks, FormatDateTimeCases,
    ::testing::Values(MaskCase{"dd/mm/yyyy", "15/12/2026"}, MaskCase{"d/m/yy", "15/12/26"},
                      MaskCase{"hh:nn:ss", "08:05:03"}, MaskCase{"h:n:s", "8:5:3"},
                      MaskCase{"hh:mm", "08:05"}, MaskCase{"mm/yyyy hh", "12/2026 08"}, MaskCase{"z", "7"},
                      MaskCase{"zzz", "007"}, MaskCase{"yyyymmddhhnnss", "20261215080503"},
                      MaskCase{"DD/MM/YYYY", "15/12/2026"}, MaskCase{"'Data: 'dd/mm", "Data: 15/12"},
                      MaskCase{"\"hh\" hh", "hh 08"}, MaskCase{"ddd dddd", "ter terça-feira"},
                      MaskCase{"mmm mmmm", "dez dezembro"}, MaskCase{"ddddd", "15/12/2026"},
                      MaskCase{"t", "08:05"}, MaskCase{"tt", "08:05:03"},
                      MaskCase{"c", "15/12/2026 08:05:03"}, MaskCase{"dd-mm-yyyy", "15-12-2026"}));

TEST(FormatDateTime, separatorsComeFromTheSettings)
{
    // In a mask `/` and `:` stand for the separators of the settings and are not copied. The same
    // mask therefore gives "15-12-2026 08.05" here.
    TFormatSettings settings;
    settings.DateSeparator = u'-';
    settings.TimeSeparator = u'.';
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", sample, settings), "15-12-2026 08.05");
}

TEST(DateToStr, shortDateFormat)
{
    EXPECT_EQ(DateToStr(sample), "15/12/2026");
    EXPECT_EQ(TimeToStr(sample), "08:05:03");
}

TEST(DateTimeToStr, leavesOutMidnight)
{
    // A value without a fraction is midnight, and its time is left out. Adding 0.5, half a day,
    // brings it back as 12:00:00.
    EXPECT_EQ(DateTimeToStr(EncodeDate(2026, 12, 15)), "15/12/2026");
    EXPECT_EQ(DateTimeToStr(EncodeDate(2026, 12, 15) + 0.5), "15/12/2026 12:00:00");
}

TEST(DateToStr, followsAChangedShortDateFormat)
{
    // The settings are global, so they are saved first and restored before the checks. Both
    // results are collected in between, while the changed format is in force.
    const TFormatSettings saved = FormatSettings();
    SetShortDateFormat("yyyy/mm/dd");
    const QString text = DateToStr(sample);
    TDateTime parsed = 0;
    // Reading must follow the changed order as well: this text starts with the year, where the
    // usual format has the day.
    const bool ok = TryStrToDate("2026/12/15", parsed);
    SetFormatSettings(saved);

    EXPECT_EQ(text, "2026/12/15");
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(parsed, EncodeDate(2026, 12, 15));
}

// A text and the day it must give, kept as a QDate so that a failure is easy to read.
struct DateTextCase
{
    const char* text;
    QDate expected;
};

void PrintTo(const DateTextCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class StrToDateAccepts : public ::testing::TestWithParam<DateTextCase>
{
};

TEST_P(StrToDateAccepts, dayMonthYear)
{
    EXPECT_EQ(DateTimeToQDate(StrToDate(QString::fromLatin1(GetParam().text))), GetParam().expected);
}

// Day and month may have one digit, blanks around the text are ignored, and 29 February is taken
// in a leap year. 31/12/1899 is day 1 of the TDateTime count, right beside its zero.
INSTANTIATE_TEST_SUITE_P(Texts, StrToDateAccepts,
                         ::testing::Values(DateTextCase{"15/12/2026", QDate(2026, 12, 15)},
                                           DateTextCase{"1/2/2024", QDate(2024, 2, 1)},
                                           DateTextCase{" 29/02/2024 ", QDate(2024, 2, 29)},
                                           DateTextCase{"31/12/1899", QDate(1899, 12, 31)}));

TEST(StrToDate, twoDigitAndMissingYears)
{
    // The expected year is worked out from today's date, so the test does not age. In 2026 the
    // short year is 26 and the text "01/01/26"; the padding to two digits matters for years such
    // as 2105.
    const int thisYear = QDate::currentDate().year();
    const int shortYear = thisYear % 100;
    EXPECT_EQ(
        DateTimeToQDate(StrToDate(QStringLiteral("01/01/%1").arg(shortYear, 2, 10, QChar(u'0')))).year(),
        thisYear);
    EXPECT_EQ(DateTimeToQDate(StrToDate("10/03")), QDate(thisYear, 3, 10));
}

class StrToDateRefuses : public ::testing::TestWithParam<const char*>
{
};

TEST_P(StrToDateRefuses, badText)
{
    // Starts at 1 so that a refused text which still wrote a result would be noticed: the caller's
    // value must stay as it was.
    TDateTime value = 1;
    EXPECT_FALSE(TryStrToDate(QString::fromLatin1(GetParam()), value));
    EXPECT_EQ(value, 1);
    EXPECT_THROW(StrToDate(QString::fromLatin1(GetParam())), EConvertError);
}

// Besides text that is no date, these are a day or month out of range, a separator other than the
// one in the settings, a time after the date and a fourth part. Nothing is corrected or cut off to
// make a text fit.
INSTANTIATE_TEST_SUITE_P(Texts, StrToDateRefuses,
                         ::testing::Values("", "15", "31/02/2026", "15/13/2026", "aa/12/2026", "15-12-2026",
                                           "15/12/2026 10:00", "1/2/3/4", "0/1/2026"));

} // namespace
