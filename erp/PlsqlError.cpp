/*
 * Builds the exceptions a running PL/SQL block can raise and converts values to the type of the
 * variable that receives them. Each exception carries a name for handlers to match, a numeric
 * SQLCODE and the message text. Failures reported by SQLite go through fromSqlite() to
 * fromFailure(), which picks the name and code. coerce() settles nulls first and then passes on to
 * the number or text conversion, which can itself throw VALUE_ERROR.
 */
#include "erp/PlsqlError.h"

#include "erp/SqliteStatement.h"

#include <QRegularExpression>
#include <cmath>
#include <sqlite3.h>

namespace erp::plsql {

// SQLCODE here is 100, not the -1403 that the message number suggests, so it cannot be derived
// from the text; fromFailure() routes 1403 here for that reason.
PlsqlError PlsqlError::noDataFound()
{
    return {QStringLiteral("NO_DATA_FOUND"), 100, QStringLiteral("ORA-01403: no data found")};
}

PlsqlError PlsqlError::tooManyRows()
{
    return {QStringLiteral("TOO_MANY_ROWS"), -1422,
            QStringLiteral("ORA-01422: exact fetch returns more than requested number of rows")};
}

PlsqlError PlsqlError::valueError(const QString& detail)
{
    return {QStringLiteral("VALUE_ERROR"), -6502,
            QStringLiteral("ORA-06502: PL/SQL: numeric or value error: %1").arg(detail)};
}

// Code 1 marks a user-defined exception; Executor::run() tests for it to choose the text for an
// unhandled one.
PlsqlError PlsqlError::userDefined(const QString& name)
{
    return {name, 1, QStringLiteral("User-Defined Exception")};
}

PlsqlError PlsqlError::predefined(const QString& name)
{
    if (name == QLatin1String("NO_DATA_FOUND"))
        return noDataFound();
    if (name == QLatin1String("TOO_MANY_ROWS"))
        return tooManyRows();
    // Built directly because valueError() would append a colon and a detail text.
    if (name == QLatin1String("VALUE_ERROR"))
        return {name, -6502, QStringLiteral("ORA-06502: PL/SQL: numeric or value error")};
    if (name == QLatin1String("DUP_VAL_ON_INDEX"))
        return {name, -1, QStringLiteral("ORA-00001: unique constraint violated")};
    if (name == QLatin1String("ZERO_DIVIDE"))
        return {name, -1476, QStringLiteral("ORA-01476: divisor is equal to zero")};
    if (name == QLatin1String("INVALID_CURSOR"))
        return {name, -1001, QStringLiteral("ORA-01001: invalid cursor")};
    if (name == QLatin1String("INVALID_NUMBER"))
        return {name, -1722, QStringLiteral("ORA-01722: invalid number")};
    if (name == QLatin1String("CURSOR_ALREADY_OPEN"))
        return {name, -6511, QStringLiteral("ORA-06511: PL/SQL: cursor already open")};
    // An unknown name is taken as a user exception, so RAISE needs no list of declared ones.
    return userDefined(name);
}

PlsqlError PlsqlError::application(int code, const QString& text)
{
    // Codes from -20999 to -20000 pass. For -5 the result is an unnamed error with code -21000,
    // which a handler can catch only through OTHERS.
    if (code > -20000 || code < -20999)
        return {QString(), -21000,
                QStringLiteral(
                    "ORA-21000: error number argument to raise_application_error of %1 is out of range")
                    .arg(code)};
    // The sign is dropped and the number padded to five digits: -20001 with text "x" gives
    // "ORA-20001: x".
    return {QString(), code, QStringLiteral("ORA-%1: %2").arg(-code, 5, 10, QLatin1Char('0')).arg(text)};
}

PlsqlError PlsqlError::fromFailure(const QString& message, bool uniqueViolation)
{
    if (uniqueViolation)
        return {QStringLiteral("DUP_VAL_ON_INDEX"), -1, message};
    static const QRegularExpression oracle(QStringLiteral("^ORA-(\\d{5}):"));
    const QRegularExpressionMatch match = oracle.match(message);
    if (match.hasMatch()) {
        // Leading zeros are harmless in base 10: "01403" becomes 1403.
        const int number = match.captured(1).toInt();
        if (number == 1403)
            return noDataFound();
        if (number == 1422)
            return tooManyRows();
        // "ORA-20010: late" yields code -20010 and an empty name, while 6502 also gets the name
        // that lets WHEN VALUE_ERROR match.
        return {number == 6502 ? QStringLiteral("VALUE_ERROR") : QString(), -number, message};
    }
    return {QString(), -20000, message};
}

PlsqlError PlsqlError::fromSqlite(const SqliteError& error)
{
    // These are extended result codes, so other constraint failures, such as NOT NULL, do not
    // become DUP_VAL_ON_INDEX.
    const bool unique =
        error.code() == SQLITE_CONSTRAINT_UNIQUE || error.code() == SQLITE_CONSTRAINT_PRIMARYKEY;
    return fromFailure(error.message(), unique);
}

namespace {

QVariant toNumber(const QVariant& value, QChar decimalSeparator)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value;
    case QMetaType::Double:
    case QMetaType::Float: {
        // Oracle's NUMBER does not tell 23 from 23.0.
        const double d = value.toDouble();
        // Below 9e15 a double still holds whole numbers exactly, so the cast loses nothing; larger
        // or fractional values stay doubles.
        return std::floor(d) == d && std::fabs(d) < 9e15 ? QVariant(qlonglong(d)) : value;
    }
    case QMetaType::Bool:
        return QVariant(qlonglong(value.toBool() ? 1 : 0));
    default:
        break;
    }
    // With a comma as separator, " 1,50 " is trimmed, becomes "1.50" and returns the double 1.5,
    // while "2,0" returns the integer 2.
    QString text = value.toString().trimmed();
    if (decimalSeparator != u'.')
        text.replace(decimalSeparator, u'.');
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok)
        throw PlsqlError::valueError(QStringLiteral("character to number conversion error"));
    if (std::floor(d) == d && std::fabs(d) < 9e15)
        return QVariant(qlonglong(d));
    return QVariant(d);
}

QString toText(const QVariant& value, QChar decimalSeparator)
{
    if (value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Float)
        return value.toString();
    const double d = value.toDouble();
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 gives "0.3", later ".3", or
    // ",3" with a comma separator.
    QString text = (std::floor(d) == d && std::fabs(d) < 1e15) ? QString::number(qlonglong(d))
                                                               : QString::number(d, 'g', 15);
    // Oracle writes no zero before the decimal point: .5, -.5
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    text.replace(u'.', decimalSeparator);
    return text;
}

} // namespace

QVariant coerce(const QVariant& value, VariableType type, QChar decimalSeparator)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    // This must come before the switch, or an empty string assigned to a Number would raise a
    // conversion error instead of becoming null.
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
        return QVariant();
    switch (type) {
    case VariableType::Number:
        return toNumber(value, decimalSeparator);
    case VariableType::Text:
        return toText(value, decimalSeparator);
    case VariableType::Date:
        // Date text is kept as it stands; other values become a double.
        return value.typeId() == QMetaType::QString ? value : QVariant(value.toDouble());
    case VariableType::Boolean:
        // Stored as integer 1 or 0. Text must parse as a number, so "true" raises VALUE_ERROR.
        return QVariant(qlonglong(toNumber(value, u'.').toDouble() != 0 ? 1 : 0));
    case VariableType::Any:
    case VariableType::Record:
        break;
    }
    return value;
}

} // namespace erp::plsql
