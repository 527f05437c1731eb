#pragma once

// Shared pieces of the Oracle built-ins: one value type, Oracle's conversions between text,
// numbers and day numbers, and the registration of a function on a connection.

#include <QDateTime>
#include <QList>
#include <QString>

struct sqlite3;

namespace erp::oracle {

// A SQL value as Oracle sees it: an empty text is Null.
struct Value
{
    enum Type
    {
        Null,
        Integer,
        Real,
        Text
    };
    Type type = Null;
    qint64 integer = 0;
    double real = 0;
    QString text;

    bool isNull() const { return type == Null; }
    bool isNumeric() const { return type == Integer || type == Real; }

    static Value null() { return {}; }
    static Value fromText(const QString& text);
    // Whole numbers become Integer, so that 3 reads back as 3 and not 3.0.
    static Value fromNumber(double number);
};

using Args = QList<Value>;
bool anyNull(const Args& args);
using Function = Value (*)(const Args& args);

// Registers name with nArg arguments (-1: any number). The function throws ErpError to fail
// the statement with its message.
void addFunction(sqlite3* db, const char* name, int nArg, Function function, bool deterministic = true);

// The session's numeric characters (NLS_NUMERIC_CHARACTERS ',.'): decimal comma, group period.
constexpr QChar kDecimal = u',';
constexpr QChar kGroup = u'.';

// Oracle's implicit conversions. toNumber fails with "ORA-01722: invalid number"; a text
// number takes the session's decimal comma, or a period.
double toNumber(const Value& value);
double parseNumber(const QString& text);
// A number as TO_CHAR without a mask writes it: no exponent, no trailing zeros, no leading
// zero before the decimal character (".5"), at most 15 significant digits.
QString plainNumberText(double number, QChar decimal = kDecimal);
QString toText(const Value& value);
int toInt(const Value& value); // toNumber truncated toward zero

// Rounds to 15 significant digits, which undoes the binary noise of decimal values
// (2.675 * 100 = 267.49999...) before rounding or truncating to a number of digits.
double decimalClean(double number);
double roundHalfAwayFromZero(double number, int digits);
double truncateToDigits(double number, int digits);

// Day numbers since 1899-12-30, the fraction being the time of day (to the second). The
// QDateTime is in UTC, and daysFromDateTime reads its date and time as they stand.
QDateTime dateTimeFromDays(double days);
double daysFromDateTime(const QDateTime& dateTime);

// Registration of each family.
void registerGeneralFunctions(sqlite3* db);
void registerTextFunctions(sqlite3* db);
void registerNumberFunctions(sqlite3* db);
void registerDateFunctions(sqlite3* db);

} // namespace erp::oracle
