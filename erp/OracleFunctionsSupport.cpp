/*
 * Carries calls from SQL to the Oracle-style functions and back. addFunction registers one shared
 * entry point, call, with the real function as its user data; call turns the SQLite arguments into
 * Values, runs the function and hands back its result or its error. The conversions here set the
 * common rules: empty text and NaN become Null, whole numbers become integers, and arithmetic is
 * cleaned to 15 significant digits. Dates travel as day numbers whose fraction is the time of day.
 */
#include "erp/OracleFunctionsSupport.h"

#include "erp/ErpError.h"

#include <QRegularExpression>
#include <cmath>
#include <sqlite3.h>

namespace erp::oracle {
namespace {

// Day 0 of the day numbers: day 2 is 1 January 1900.
const QDate kEpoch(1899, 12, 30);
// Below this bound a double holds every whole number exactly; fromNumber keeps larger ones as
// Real.
constexpr double kMaxExactInteger = 9007199254740992.0; // 2^53

Value valueOf(sqlite3_value* value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return Value::null();
    case SQLITE_INTEGER: {
        Value v;
        v.type = Value::Integer;
        v.integer = sqlite3_value_int64(value);
        // Filled for integers too, so toNumber can read the same field for both numeric types.
        v.real = double(v.integer);
        return v;
    }
    case SQLITE_FLOAT: {
        Value v;
        v.type = Value::Real;
        v.real = sqlite3_value_double(value);
        return v;
    }
    // Text and blobs both arrive here, read as UTF-8.
    default:
        return Value::fromText(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                                 sqlite3_value_bytes(value)));
    }
}

void setResult(sqlite3_context* context, const Value& value)
{
    switch (value.type) {
    case Value::Null:
        sqlite3_result_null(context);
        break;
    case Value::Integer:
        sqlite3_result_int64(context, value.integer);
        break;
    case Value::Real:
        sqlite3_result_double(context, value.real);
        break;
    case Value::Text: {
        const QByteArray utf8 = value.text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which are gone when this block ends.
        sqlite3_result_text(context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

// An ErpError must not unwind through SQLite's C code, so it is caught here and becomes the error
// of the running statement.
void call(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    const auto function = reinterpret_cast<Function>(sqlite3_user_data(context));
    try {
        Args args;
        args.reserve(argc);
        for (int i = 0; i < argc; ++i)
            args.append(valueOf(argv[i]));
        setResult(context, function(args));
    } catch (const ErpError& error) {
        sqlite3_result_error(context, error.what(), -1);
    }
}

} // namespace

Value Value::fromText(const QString& text)
{
    Value v;
    if (!text.isEmpty()) {
        v.type = Text;
        v.text = text;
    }
    return v;
}

// NaN becomes Null, 2.0 the integer 2, which prints without decimals, and 2.5 stays Real. Infinity
// fails the size test and stays Real too.
Value Value::fromNumber(double number)
{
    Value v;
    if (std::isnan(number))
        return v;
    if (number == std::trunc(number) && std::fabs(number) < kMaxExactInteger) {
        v.type = Integer;
        v.integer = qint64(number);
    } else {
        v.type = Real;
    }
    v.real = number;
    return v;
}

bool anyNull(const Args& args)
{
    for (const Value& v : args)
        if (v.isNull())
            return true;
    return false;
}

// An nArg of -1 accepts any number of arguments. Pass deterministic only for a function whose
// result depends on its arguments alone, since SQLite may then reuse a result instead of calling
// again.
void addFunction(sqlite3* db, const char* name, int nArg, Function function, bool deterministic)
{
    const int flags = SQLITE_UTF8 | (deterministic ? SQLITE_DETERMINISTIC : 0);
    if (sqlite3_create_function_v2(db, name, nArg, flags, reinterpret_cast<void*>(function), call, nullptr,
                                   nullptr, nullptr) != SQLITE_OK)
        throw ErpError(QStringLiteral("Cannot register the function %1: %2")
                           .arg(QLatin1String(name), QString::fromUtf8(sqlite3_errmsg(db))));
}

// Takes a comma or a point as the decimal mark, but no grouping: "1,5" is 1.5, ".5" is 0.5, and
// "1.234,5" or a blank text throws.
double parseNumber(const QString& text)
{
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)([eE][+-]?\\d+)?$"));
    QString trimmed = text.trimmed();
    if (!number.match(trimmed).hasMatch())
        throw ErpError(QStringLiteral("ORA-01722: invalid number"));
    trimmed.replace(u',', u'.');
    return trimmed.toDouble();
}

// Null gives NaN, so callers that must tell Null apart test for it beforehand.
double toNumber(const Value& value)
{
    switch (value.type) {
    case Value::Integer:
    case Value::Real:
        return value.real;
    case Value::Text:
        return parseNumber(value.text);
    case Value::Null:
        break;
    }
    return std::nan("");
}

int toInt(const Value& value)
{
    const double number = std::trunc(toNumber(value));
    // Clamped before the cast, which is undefined for a double outside int's range: 2.9 gives 2,
    // 1e12 gives 2147483647.
    return int(qBound(-2147483648.0, number, 2147483647.0));
}

// Drops binary noise by a round trip through 15 significant digits: 0.30000000000000004 becomes
// 0.3.
double decimalClean(double number)
{
    if (!std::isfinite(number) || number == 0)
        return number;
    return QString::number(number, 'g', 15).toDouble();
}

double roundHalfAwayFromZero(double number, int digits)
{
    const double scale = std::pow(10.0, digits);
    // 1.005 * 100 comes to 100.49999999999999; cleaned it is 100.5, so two digits give 1.01 and
    // not 1.
    return std::round(decimalClean(number * scale)) / scale;
}

double truncateToDigits(double number, int digits)
{
    const double scale = std::pow(10.0, digits);
    // 4.35 * 100 comes to 434.99999999999994; without the cleaning, two digits would give 4.34.
    return std::trunc(decimalClean(number * scale)) / scale;
}

QString plainNumberText(double number, QChar decimal)
{
    // Also takes zero, whose logarithm below would be infinite.
    if (number == std::trunc(number) && std::fabs(number) < 1e15)
        return QString::number(qint64(number));
    const double magnitude = std::floor(std::log10(std::fabs(number)));
    // Leaves 15 significant digits: 123.45 has magnitude 2 and gets 12 decimals, whose trailing
    // zeros are then cut.
    const int decimals = qBound(0, 14 - int(magnitude), 40);
    QString text = QString::number(number, 'f', decimals);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    // Oracle writes no zero before the point: 0.5 becomes ".5" and -0.5 becomes "-.5".
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    // Replaced last, because the steps above look for a point.
    text.replace(u'.', decimal);
    return text;
}

QString toText(const Value& value)
{
    switch (value.type) {
    case Value::Text:
        return value.text;
    case Value::Integer:
        return QString::number(value.integer);
    case Value::Real:
        return plainNumberText(value.real);
    case Value::Null:
        break;
    }
    return {};
}

QDateTime dateTimeFromDays(double days)
{
    // Floor, not truncation, keeps the time of day positive before day 0: -0.25 is day -1 plus
    // 64800 seconds, 18:00 on 29 December 1899.
    const double whole = std::floor(days);
    const qint64 seconds = std::llround((days - whole) * 86400.0);
    // UTC: day numbers know no time zone, so no daylight-saving gap may shift them.
    return QDateTime(kEpoch.addDays(qint64(whole)), QTime(0, 0), Qt::UTC).addSecs(seconds);
}

// The inverse of dateTimeFromDays, to the whole second: the integer division drops milliseconds,
// and noon adds 0.5.
double daysFromDateTime(const QDateTime& dateTime)
{
    const qint64 day = kEpoch.daysTo(dateTime.date());
    return double(day) + double(dateTime.time().msecsSinceStartOfDay() / 1000) / 86400.0;
}

} // namespace erp::oracle
