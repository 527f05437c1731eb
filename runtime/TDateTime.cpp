/*
 * Converts between Delphi day numbers and Qt dates and times. Decoding goes through split, which
 * rounds to the millisecond, and DateTimeFromQDateTime goes through combine, its inverse. Both
 * follow the rule that the fraction counts forward even when the day is negative.
 */
#include "runtime/TDateTime.h"

#include "runtime/ConvertError.h"

#include <cmath>

namespace {

struct DayAndTime
{
    QDate date;
    int msecs = 0;
};

// For -1.25 the whole part gives 1899-12-29 and the fraction, taken as 0.25, gives 21600000 ms, or
// 06:00.
DayAndTime split(TDateTime value)
{
    const double day = std::trunc(value);
    auto msecs = static_cast<qint64>(std::llround(std::fabs(value - day) * MSecsPerDay));
    QDate date = DateTimeEpoch().addDays(static_cast<qint64>(day));
    // A time within half a millisecond of midnight rounds up to a full day, which is no valid
    // QTime, so it becomes 00:00 of the next day.
    if (msecs >= static_cast<qint64>(MSecsPerDay)) {
        date = date.addDays(1);
        msecs = 0;
    }
    return {date, static_cast<int>(msecs)};
}

TDateTime combine(qint64 days, int msecs)
{
    const double time = msecs / MSecsPerDay;
    // The time is taken away on negative days: day -1 at 06:00 is -1.25, where adding would give
    // -0.75.
    return days >= 0 ? days + time : days - time;
}

} // namespace

QDate DateTimeEpoch()
{
    return QDate(1899, 12, 30);
}

// Cuts toward zero without the rounding in split, so a value just short of midnight keeps its day
// here while DecodeDate gives the next one.
TDateTime DateOf(TDateTime value)
{
    return std::trunc(value);
}

TDateTime TimeOf(TDateTime value)
{
    return std::fabs(value - std::trunc(value));
}

TDateTime EncodeDate(int year, int month, int day)
{
    const QDate date(year, month, day);
    // QDate accepts years outside 1 to 9999, so the range is tested separately.
    if (!date.isValid() || year < 1 || year > 9999)
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return DateFromQDate(date);
}

TDateTime EncodeTime(int hour, int minute, int second, int msec)
{
    if (!QTime::isValid(hour, minute, second, msec))
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    return QTime(hour, minute, second, msec).msecsSinceStartOfDay() / MSecsPerDay;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day)
{
    split(value).date.getDate(&year, &month, &day);
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec)
{
    const QTime time = QTime::fromMSecsSinceStartOfDay(split(value).msecs);
    hour = time.hour();
    minute = time.minute();
    second = time.second();
    msec = time.msec();
}

TDateTime DateFromQDate(QDate date)
{
    return date.isValid() ? static_cast<double>(DateTimeEpoch().daysTo(date)) : 0.0;
}

TDateTime DateTimeFromQDateTime(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return 0;
    return combine(DateTimeEpoch().daysTo(dateTime.date()), dateTime.time().msecsSinceStartOfDay());
}

QDateTime DateTimeToQDateTime(TDateTime value)
{
    const DayAndTime parts = split(value);
    return QDateTime(parts.date, QTime::fromMSecsSinceStartOfDay(parts.msecs));
}

QDate DateTimeToQDate(TDateTime value)
{
    return split(value).date;
}

QTime DateTimeToQTime(TDateTime value)
{
    return QTime::fromMSecsSinceStartOfDay(split(value).msecs);
}

TDateTime Now()
{
    return DateTimeFromQDateTime(QDateTime::currentDateTime());
}

TDateTime Date()
{
    return DateFromQDate(QDate::currentDate());
}
