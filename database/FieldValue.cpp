/*
 * Converts values between loose variants and the single stored form that a field type has.
 * ToStored normalises on the way in, choosing the conversion by KindOf; the As functions and
 * ToVariant read the stored form back. The public conversions deal with Null first, so the private
 * helpers can expect a real value. A stored date is a plain double counting days, with the time as
 * its fraction, and only the accompanying TFieldType tells it from an ordinary number. Text is
 * parsed and written by the process's format settings, and what does not convert throws
 * EConvertError.
 */
#include "database/FieldValue.h"

#include "runtime/ConvertError.h"
#include "runtime/DateText.h"
#include "runtime/DelphiStrings.h"
#include "runtime/FloatText.h"

#include <QDateTime>
#include <QTime>
#include <cmath>

namespace fieldvalue {
namespace {

// A variant created from a type alone is valid but null, and counts as Null like an invalid one.
// An empty QString is a value and stays one.
bool isNull(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

// Bool counts as a number, so true converts to 1 and false to 0 wherever a float or date is asked
// for.
bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// "dd/mm/yyyy" or "dd/mm/yyyy hh:nn[:ss]" in the process's short date format.
TDateTime textToDateTime(const QString& text)
{
    const QString trimmed = text.trimmed();
    TDateTime date = 0;
    if (TryStrToDate(trimmed, date))
        return date;
    // The text is split at its first blank. For "15/03/2024 10:30" the date part parses, "h:m:s"
    // fails and "h:m" matches; 37,800,000 ms of an 86,400,000 ms day adds 0.4375 to the date.
    const int blank = trimmed.indexOf(u' ');
    if (blank > 0 && TryStrToDate(trimmed.left(blank), date)) {
        const QString timeText = trimmed.mid(blank + 1).trimmed();
        for (const char* format : {"h:m:s", "h:m"}) {
            const QTime time = QTime::fromString(timeText, QLatin1String(format));
            if (time.isValid())
                return date + time.msecsSinceStartOfDay() / MSecsPerDay;
        }
    }
    throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
}

// Brings date, time, text and number variants to one day count. A QTime gives only a fraction, so
// 06:00 is 0.25, and a number is taken as a day count already.
TDateTime variantToDateTime(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return DateTimeFromQDateTime(value.toDateTime());
    case QMetaType::QDate:
        return DateFromQDate(value.toDate());
    case QMetaType::QTime:
        return value.toTime().msecsSinceStartOfDay() / MSecsPerDay;
    case QMetaType::QString:
        return textToDateTime(value.toString());
    default:
        if (isNumber(value))
            return value.toDouble();
        throw EConvertError(QStringLiteral("Could not convert variant of type (%1) into type (Date)")
                                .arg(QLatin1String(value.typeName())));
    }
}

// Dates give their day count, so a date can go into a float field. Text is trimmed and then parsed
// by StrToFloat.
double variantToFloat(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return StrToFloat(value.toString().trimmed());
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime:
        return variantToDateTime(value);
    default:
        if (isNumber(value))
            return value.toDouble();
        throw EConvertError(QStringLiteral("Could not convert variant of type (%1) into type (Double)")
                                .arg(QLatin1String(value.typeName())));
    }
}

// For example 2.5 gives 2 and 3.5 gives 4.
qint64 roundToInteger(double value)
{
    // Delphi's Round: halves go to the even neighbour, as the default rounding mode does.
    return static_cast<qint64>(std::nearbyint(value));
}

qint64 variantToInteger(const QVariant& value)
{
    // Integers skip the detour through double, which would round values beyond 2^53. Text goes to
    // StrToInt and is not rounded; floats and dates are rounded by roundToInteger.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Bool:
        return value.toLongLong();
    case QMetaType::QString:
        return StrToInt(value.toString());
    default:
        return roundToInteger(variantToFloat(value));
    }
}

// Letter case and outer blanks do not matter. Text outside the two word lists must be a number:
// "2" is true, "0" is false, and "abc" throws EConvertError.
bool textToBoolean(const QString& text)
{
    const QString upper = text.trimmed().toUpper();
    if (upper == QLatin1String("TRUE") || upper == QLatin1String("T") || upper == QLatin1String("Y") ||
        upper == QLatin1String("S"))
        return true;
    if (upper == QLatin1String("FALSE") || upper == QLatin1String("F") || upper == QLatin1String("N"))
        return false;
    return variantToFloat(text) != 0;
}

QString variantToText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QDateTime:
        return DateTimeToStr(variantToDateTime(value));
    case QMetaType::QDate:
        return DateToStr(variantToDateTime(value));
    case QMetaType::QTime:
        return TimeToStr(variantToDateTime(value));
    case QMetaType::Double:
    case QMetaType::Float:
        return FloatToStr(value.toDouble());
    // textToBoolean reads these two words back, so a boolean survives the trip through text.
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        return QString::fromLatin1(value.toByteArray());
    default:
        if (isNumber(value))
            return IntToStr(value.toLongLong());
        return value.toString();
    }
}

} // namespace

// The switch has no default, which lets a compiler warn when a new enumerator is left out. A
// number without an enumerator, such as 17, also ends as Unknown.
Kind KindOf(TFieldType type)
{
    switch (type) {
    case ftString:
    case ftMemo:
        return Kind::Text;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        return Kind::Integer;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
        return Kind::Float;
    case ftDate:
    case ftTime:
    case ftDateTime:
        return Kind::DateTime;
    case ftBoolean:
        return Kind::Boolean;
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
        return Kind::Bytes;
    case ftUnknown:
        break;
    }
    return Kind::Unknown;
}

TFieldType TypeOfVariant(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::QChar:
        return ftString;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
        return ftInteger;
    // An unsigned 32-bit value can exceed a signed 32-bit integer, so it takes the large type;
    // UShort fits ftInteger.
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        return ftLargeint;
    case QMetaType::Double:
    case QMetaType::Float:
        return ftFloat;
    case QMetaType::QDateTime:
        return ftDateTime;
    case QMetaType::QDate:
        return ftDate;
    case QMetaType::QTime:
        return ftTime;
    case QMetaType::Bool:
        return ftBoolean;
    case QMetaType::QByteArray:
        return ftBlob;
    default:
        return ftUnknown;
    }
}

// Callers may pass a value that is already in stored form: a double given for a date type is read
// as a day count and a qint64 for an integer type comes back unchanged.
QVariant ToStored(TFieldType type, const QVariant& value)
{
    if (isNull(value))
        return {};
    switch (KindOf(type)) {
    case Kind::Text:
        return variantToText(value);
    case Kind::Integer:
        return variantToInteger(value);
    case Kind::Float:
        return variantToFloat(value);
    case Kind::DateTime: {
        const TDateTime dateTime = variantToDateTime(value);
        // The declared type decides which half survives: 45366.4375 is stored as 45366 for ftDate,
        // as 0.4375 for ftTime and whole for ftDateTime.
        if (type == ftDate)
            return DateOf(dateTime);
        if (type == ftTime)
            return TimeOf(dateTime);
        return dateTime;
    }
    case Kind::Boolean:
        // Text needs its own path because words such as "T" or "N" would fail as numbers. Other
        // values are true when not zero.
        return value.typeId() == QMetaType::QString ? textToBoolean(value.toString())
                                                    : variantToFloat(value) != 0;
    case Kind::Bytes:
        return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
    case Kind::Unknown:
        break;
    }
    // A type of unknown kind keeps the value as it came, with no conversion.
    return value;
}

QString AsString(TFieldType type, const QVariant& stored)
{
    if (isNull(stored))
        return {};
    // A stored date is a double, so without the type 0.5 would be written as a number and not as
    // noon.
    switch (type) {
    case ftDate:
        return DateToStr(stored.toDouble());
    case ftTime:
        return TimeToStr(stored.toDouble());
    case ftDateTime:
        return DateTimeToStr(stored.toDouble());
    default:
        return variantToText(stored);
    }
}

double AsFloat(TFieldType type, const QVariant& stored)
{
    return isNull(stored) ? 0.0 : variantToFloat(stored);
}

qint64 AsLargeInt(TFieldType type, const QVariant& stored)
{
    // A stored float is rounded with halves to even, so 2.5 reads as 2.
    return isNull(stored) ? 0 : variantToInteger(stored);
}

TDateTime AsDateTime(TFieldType type, const QVariant& stored)
{
    // For date types the stored double passes through unchanged; stored text is parsed.
    return isNull(stored) ? 0.0 : variantToDateTime(stored);
}

bool AsBoolean(TFieldType type, const QVariant& stored)
{
    if (isNull(stored))
        return false;
    // Same rule as in ToStored, so text fields holding "T" or "N" can also be read as booleans.
    return stored.typeId() == QMetaType::QString ? textToBoolean(stored.toString())
                                                 : variantToFloat(stored) != 0;
}

QByteArray AsBytes(TFieldType type, const QVariant& stored)
{
    if (isNull(stored))
        return {};
    // Values that are not binary are formatted first, so a date gives the UTF-8 bytes of its
    // written text and not those of the double.
    return stored.typeId() == QMetaType::QByteArray ? stored.toByteArray() : AsString(type, stored).toUtf8();
}

QVariant ToVariant(TFieldType type, const QVariant& stored)
{
    if (isNull(stored))
        return {};
    // Only the date types need converting back; the other stored forms already are variants of
    // their own type.
    switch (type) {
    case ftDate:
        return DateTimeToQDate(stored.toDouble());
    case ftTime:
        return DateTimeToQTime(stored.toDouble());
    case ftDateTime:
        return DateTimeToQDateTime(stored.toDouble());
    default:
        return stored;
    }
}

} // namespace fieldvalue
