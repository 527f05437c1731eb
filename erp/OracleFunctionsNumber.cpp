// Number functions: TRUNC and ROUND (numbers and day numbers), MOD, FLOOR, CEIL, ABS, SIGN,
// POWER, SQRT, TO_NUMBER.

#include "erp/ErpError.h"
#include "erp/OracleFunctionsSupport.h"
#include "erp/OracleToChar.h"

#include <cmath>

namespace erp::oracle {
namespace {

// TRUNC(d, 'MM') and the like: a text second argument that is not a number is a date format.
bool isDateFormatArgument(const Args& a)
{
    if (a.size() < 2 || a[1].type != Value::Text)
        return false;
    // The parse serves as the test: '2' parses and is a count of digits, 'MM' throws and is taken
    // as a date format.
    try {
        parseNumber(a[1].text);
        return false;
    } catch (const ErpError&) {
        return true;
    }
}

// Without a date format the second argument counts decimals, 0 by default. A negative count works
// left of the point: 1234.5 with -2 gives 1200.
Value trunc(const Args& a)
{
    if (anyNull(a))
        return Value::null();
    if (isDateFormatArgument(a))
        return Value::fromNumber(truncateDate(toNumber(a[0]), a[1].text));
    return Value::fromNumber(truncateToDigits(toNumber(a[0]), a.size() > 1 ? toInt(a[1]) : 0));
}

Value round(const Args& a)
{
    if (anyNull(a))
        return Value::null();
    if (isDateFormatArgument(a)) {
        const QString format = a[1].text.trimmed().toUpper();
        if (format != u"DD" && format != u"DDD" && format != u"J")
            throw ErpError(QStringLiteral("Unsupported ROUND date format: %1").arg(a[1].text));
        // Adding half a day before the floor rounds at noon: 45000.5 becomes 45001, 45000.25 stays
        // 45000.
        return Value::fromNumber(std::floor(toNumber(a[0]) + 0.5));
    }
    return Value::fromNumber(roundHalfAwayFromZero(toNumber(a[0]), a.size() > 1 ? toInt(a[1]) : 0));
}

// Oracle's MOD takes the sign of the dividend, and MOD(m, 0) is m.
Value mod(const Args& a)
{
    if (anyNull(a))
        return Value::null();
    const double m = toNumber(a[0]), n = toNumber(a[1]);
    if (n == 0)
        return Value::fromNumber(m);
    // Truncating the quotient towards zero gives the dividend's sign: for -7 and 3 it is -2, so
    // the result is -7 + 6 = -1. The quotient is cleaned first, so that one a hair under a whole
    // number does not lose a whole step.
    return Value::fromNumber(decimalClean(m - n * std::trunc(decimalClean(m / n))));
}

// Taking F as a template argument makes each instance a plain function that addFunction can
// register. The argument is cleaned first: 3.0000000000000004 becomes 3, so CEIL gives 3 and not
// 4.
template <double (*F)(double)> Value unary(const Args& a)
{
    return a[0].isNull() ? a[0] : Value::fromNumber(F(decimalClean(toNumber(a[0]))));
}

double sign(double x)
{
    return x > 0 ? 1 : (x < 0 ? -1 : 0);
}

double checkedSqrt(double x)
{
    // Without this check the square root would be NaN, which fromNumber turns into a silent Null.
    if (x < 0)
        throw ErpError(QStringLiteral("ORA-01428: argument '%1' is out of range").arg(plainNumberText(x)));
    return std::sqrt(x);
}

Value power(const Args& a)
{
    if (anyNull(a))
        return Value::null();
    return Value::fromNumber(decimalClean(std::pow(toNumber(a[0]), toNumber(a[1]))));
}

// TO_NUMBER(text[, mask[, nls]])
Value toNumberFunction(const Args& a)
{
    // A value that is already a number passes through unchanged, and any mask is ignored.
    if (a[0].isNull() || a[0].isNumeric())
        return a[0];
    if (a.size() == 1)
        return Value::fromNumber(parseNumber(a[0].text));
    if (a[1].isNull())
        return Value::null();
    const NumericCharacters nls = a.size() > 2 ? parseNlsArgument(toText(a[2])) : NumericCharacters();
    return Value::fromNumber(parseNumber(a[0].text, toText(a[1]), nls));
}

} // namespace

void registerNumberFunctions(sqlite3* db)
{
    // SQLite finds functions by name and argument count, so each form with an optional argument is
    // registered separately.
    for (int n = 1; n <= 2; ++n) {
        addFunction(db, "trunc", n, trunc);
        addFunction(db, "round", n, round);
    }
    addFunction(db, "mod", 2, mod);
    addFunction(db, "floor", 1, unary<std::floor>);
    addFunction(db, "ceil", 1, unary<std::ceil>);
    addFunction(db, "abs", 1, unary<std::fabs>);
    addFunction(db, "sign", 1, unary<sign>);
    addFunction(db, "sqrt", 1, unary<checkedSqrt>);
    addFunction(db, "power", 2, power);
    for (int n = 1; n <= 3; ++n)
        addFunction(db, "to_number", n, toNumberFunction);
}

} // namespace erp::oracle
