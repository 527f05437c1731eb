/*
 * Checks the conversions between TDateTime, a floating count of days whose fraction is the time of
 * day, and Qt's date and time types. Day 0 is 30 December 1899. The tests cover both directions,
 * rounding to milliseconds, splitting and encoding of parts, and the refusal of impossible dates
 * and times.
 */
#include "runtime/TDateTime.h"

#include "runtime/ConvertError.h"

#include <gtest/gtest.h>

namespace {

struct DayCase
{
    QDateTime moment;
    TDateTime value;
};

class TDateTimeDays : public ::testing::TestWithParam<DayCase>
{
};

TEST_P(TDateTimeDays, convertsBothWays)
{
    const DayCase& c = GetParam();
    EXPECT_DOUBLE_EQ(DateTimeFromQDateTime(c.moment), c.value);
    EXPECT_EQ(DateTimeToQDateTime(c.value), c.moment);
}

// Before day 0 the fraction still runs forward within the day: -1.25 is one day back, at 06:00,
// not 30 hours back.
INSTANTIATE_TEST_SUITE_P(Moments, TDateTimeDays,
                         ::testing::Values(DayCase{QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0},
                                           DayCase{QDateTime(QDate(2026, 12, 15), QTime(12, 0)), 46371.5},
                                           DayCase{QDateTime(QDate(2000, 1, 1), QTime(6, 0)), 36526.25},
                                           DayCase{QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},
                                           DayCase{QDateTime(QDate(2026, 3, 1), QTime(23, 59, 59, 999)),
                                                   46082 + 86399999 / MSecsPerDay}));

TEST(TDateTime, halfDayIsExactlyNoon)
{
    EXPECT_EQ(DateTimeToQTime(46371.5), QTime(12, 0, 0, 0));
}

TEST(TDateTime, roundsToTheMillisecond)
{
    // A moment 0.2 ms before midnight rounds up, and the carry must reach the date as well: 15
    // December becomes the 16th at 00:00.
    const TDateTime almostMidnight = 46371 + (MSecsPerDay - 0.2) / MSecsPerDay;
    EXPECT_EQ(DateTimeToQDateTime(almostMidnight), QDateTime(QDate(2026, 12, 16), QTime(0, 0)));
    // 0.3 of a day is 7.2 hours, so 07:12; the tiny excess in 0.1 + 0.2 must vanish in the
    // rounding.
    EXPECT_EQ(DateTimeToQTime(0.1 + 0.2), QTime(7, 12));
}

TEST(TDateTime, dateAndTimeParts)
{
    EXPECT_DOUBLE_EQ(DateOf(46371.75), 46371);
    EXPECT_DOUBLE_EQ(TimeOf(46371.75), 0.75);
    // DateOf cuts toward zero, giving -1 rather than -2, and TimeOf gives the fraction without its
    // sign.
    EXPECT_DOUBLE_EQ(DateOf(-1.25), -1);
    EXPECT_DOUBLE_EQ(TimeOf(-1.25), 0.25);
}

TEST(TDateTime, encodeAndDecode)
{
    EXPECT_DOUBLE_EQ(EncodeDate(2026, 12, 15) + EncodeTime(18, 0, 0, 0), 46371.75);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    DecodeDate(46371.75, year, month, day);
    DecodeTime(EncodeTime(13, 45, 30, 250), hour, minute, second, msec);
    EXPECT_EQ(QDate(year, month, day), QDate(2026, 12, 15));
    EXPECT_EQ(QTime(hour, minute, second, msec), QTime(13, 45, 30, 250));
}

TEST(TDateTime, encodeRefusesInvalidParts)
{
    // 2026 is not a leap year, so 29 February does not exist.
    EXPECT_THROW(EncodeDate(2026, 2, 29), EConvertError);
    EXPECT_THROW(EncodeDate(2026, 13, 1), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(10, 60, 0, 0), EConvertError);
}

TEST(TDateTime, dateFromQDateIsWholeDays)
{
    EXPECT_DOUBLE_EQ(DateFromQDate(QDate(2024, 2, 29)), 45351);
    // A null QDate gives 0, the same value as 30 December 1899, so the two cannot be told apart
    // afterwards.
    EXPECT_DOUBLE_EQ(DateFromQDate(QDate()), 0);
}

} // namespace
