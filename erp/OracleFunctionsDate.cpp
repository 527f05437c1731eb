// Date functions over day numbers: TO_CHAR, TO_DATE, ADD_MONTHS, LAST_DAY, MONTHS_BETWEEN, and
// the date forms of TRUNC.

#include "erp/ErpError.h"
#include "erp/OracleFunctionsSupport.h"
#include "erp/OracleToChar.h"

#include <cmath>

namespace erp::oracle {
namespace {

// The session's NLS_DATE_FORMAT.
const QString kDefaultDateMask = QStringLiteral("DD/MM/YYYY");

bool isLastDayOfMonth(const QDate& date)
{
    return date.day() == date.daysInMonth();
}

// TO_CHAR(value[, mask[, nls]]). Numbers and dates are both REAL here; the mask tells them
// apart. Without a mask the value is written as a number.
Value toChar(const Args& a)
{
    if (a[0].isNull() || (a.size() > 1 && a[1].isNull()))
        return Value::null();
    if (a.size() == 1)
        return Value::fromText(toText(a[0]));
    const QString mask = toText(a[1]);
    if (isNumberMask(mask)) {
        const NumericCharacters nls = a.size() > 2 ? parseNlsArgument(toText(a[2])) : NumericCharacters();
        return Value::fromText(formatNumber(toNumber(a[0]), mask, nls));
    }
    const double days = a[0].type == Value::Text ? parseDate(a[0].text, kDefaultDateMask) : toNumber(a[0]);
    return Value::fromText(formatDate(days, mask));
}

// TO_DATE(text[, mask])
Value toDate(const Args& a)
{
    if (anyNull(a))
        return Value::null();
    return Value::fromNumber(parseDate(toText(a[0]), a.size() > 1 ? toText(a[1]) : kDefaultDateMask));
}

// The last day of the month stays the last day; a day the target month lacks becomes its last.
Value addMonths(const Args& a)
{
    if (anyNull(a))
        return Value::null();
    const QDateTime when = dateTimeFromDays(toNumber(a[0]));
    const QDate date = when.date();
    const QDate first = QDate(date.year(), date.month(), 1).addMonths(toInt(a[1]));
    const int day = isLastDayOfMonth(date) ? first.daysInMonth() : qMin(date.day(), first.daysInMonth());
    return Value::fromNumber(daysFromDateTime(QDateTime(first.addDays(day - 1), when.time(), Qt::UTC)));
}

Value lastDay(const Args& a)
{
    if (anyNull(a))
        return Value::null();
    const QDateTime when = dateTimeFromDays(toNumber(a[0]));
    const QDate date = when.date();
    const QDate last(date.year(), date.month(), date.daysInMonth());
    return Value::fromNumber(daysFromDateTime(QDateTime(last, when.time(), Qt::UTC)));
}

// Whole months when the days of month match or both are last days; otherwise a 31-day month.
Value monthsBetween(const Args& a)
{
    if (anyNull(a))
        return Value::null();
    const double d1 = toNumber(a[0]), d2 = toNumber(a[1]);
    const QDate x = dateTimeFromDays(d1).date(), y = dateTimeFromDays(d2).date();
    const double months = (x.year() - y.year()) * 12 + (x.month() - y.month());
    if (x.day() == y.day() || (isLastDayOfMonth(x) && isLastDayOfMonth(y)))
        return Value::fromNumber(months);
    const double dayPart = (x.day() + (d1 - std::floor(d1))) - (y.day() + (d2 - std::floor(d2)));
    return Value::fromNumber(months + dayPart / 31.0);
}

} // namespace

double truncateDate(double days, const QString& formatText)
{
    const QString format = formatText.trimmed().toUpper();
    const QDateTime when = dateTimeFromDays(days);
    const QDate date = when.date();
    auto dayOf = [](const QDate& d) { return daysFromDateTime(QDateTime(d, QTime(0, 0), Qt::UTC)); };
    if (format == u"DD" || format == u"DDD" || format == u"J")
        return std::floor(days);
    if (format == u"MM" || format == u"MON" || format == u"MONTH")
        return dayOf(QDate(date.year(), date.month(), 1));
    if (format == u"YYYY" || format == u"YY" || format == u"YEAR" || format == u"Y" || format == u"RRRR")
        return dayOf(QDate(date.year(), 1, 1));
    if (format == u"Q")
        return dayOf(QDate(date.year(), (date.month() - 1) / 3 * 3 + 1, 1));
    if (format == u"D" || format == u"DY" || format == u"DAY")
        return dayOf(date.addDays(-(date.dayOfWeek() % 7)));
    if (format == u"HH" || format == u"HH24" || format == u"HH12")
        return std::floor(days) + when.time().hour() / 24.0;
    if (format == u"MI")
        return std::floor(days) + (when.time().hour() * 60 + when.time().minute()) / 1440.0;
    throw ErpError(QStringLiteral("ORA-01821: date format not recognized: %1").arg(formatText));
}

void registerDateFunctions(sqlite3* db)
{
    for (int n = 1; n <= 3; ++n)
        addFunction(db, "to_char", n, toChar);
    for (int n = 1; n <= 2; ++n)
        addFunction(db, "to_date", n, toDate);
    addFunction(db, "add_months", 2, addMonths);
    addFunction(db, "last_day", 1, lastDay);
    addFunction(db, "months_between", 2, monthsBetween);
}

} // namespace erp::oracle
