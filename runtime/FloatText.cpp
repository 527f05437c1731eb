/*
 * Converts doubles to Delphi-style text and back. FloatToStr takes digits and an exponent from
 * FloatToDecimal and picks a fixed or scientific layout by the exponent. Reading ends in the
 * TryStrToFloat that takes a separator: it checks the text, rewrites it for std::from_chars and
 * reports failure as false, which StrToFloat turns into an exception and StrToFloatDef into the
 * default. Overloads without a separator or settings fetch the current settings on each call.
 */
#include "runtime/FloatText.h"

#include "runtime/ConvertError.h"
#include "runtime/DecimalDigits.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

constexpr int generalPrecision = 15;

// The digits stand for 0.DIGITS times ten to Exponent, so putting the point behind the first digit
// lowers the exponent by one: "15" with -6 gives "1,5E-7".
QString scientificText(const TDecimalDigits& decimal, QChar decimalSeparator)
{
    QString text;
    text += QChar(decimal.Digits[0]);
    if (decimal.Digits.size() > 1) {
        text += decimalSeparator;
        text += QString::fromLatin1(decimal.Digits.substr(1));
    }
    text += u'E';
    text += QString::number(decimal.Exponent - 1);
    return text;
}

QString fixedText(const TDecimalDigits& decimal, QChar decimalSeparator)
{
    const auto digits = QString::fromLatin1(decimal.Digits);
    // Zeros fill the gap on either side of the point: "15" with exponent -3 gives "0,00015", "12"
    // with 4 gives "1200", and "1234" with 2 gives "12,34".
    if (decimal.Exponent <= 0)
        return QStringLiteral("0") + decimalSeparator + QString(-decimal.Exponent, u'0') + digits;
    if (digits.size() <= decimal.Exponent)
        return digits + QString(decimal.Exponent - digits.size(), u'0');
    return digits.left(decimal.Exponent) + decimalSeparator + digits.mid(decimal.Exponent);
}

} // namespace

QString FloatToStr(double value)
{
    return FloatToStr(value, FormatSettings());
}

QString FloatToStr(double value, const TFormatSettings& settings)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");

    const auto decimal = FloatToDecimal(value, generalPrecision);
    // Zero leaves before the sign is added, so it is never written as "-0".
    if (decimal.IsZero())
        return QStringLiteral("0");
    // 0.00001 has exponent -4 and stays fixed; 1E15 has exponent 16 and turns scientific.
    const bool scientific = decimal.Exponent > generalPrecision || decimal.Exponent < -4;
    const QString text = scientific ? scientificText(decimal, settings.DecimalSeparator)
                                    : fixedText(decimal, settings.DecimalSeparator);
    return decimal.Negative ? u'-' + text : text;
}

bool TryStrToFloat(const QString& text, double& value)
{
    return TryStrToFloat(text, value, FormatSettings().DecimalSeparator);
}

bool TryStrToFloat(const QString& text, double& value, QChar decimalSeparator)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;

    // Rewritten in the C locale's form for from_chars, which takes no '+'.
    std::string plain;
    qsizetype i = begin;
    auto takeDigits = [&] {
        int count = 0;
        while (i < end && text[i] >= u'0' && text[i] <= u'9') {
            plain.push_back(static_cast<char>(text[i].unicode()));
            ++i;
            ++count;
        }
        return count;
    };
    auto takeSign = [&] {
        if (i < end && (text[i] == u'+' || text[i] == u'-')) {
            if (text[i] == u'-')
                plain.push_back('-');
            ++i;
        }
    };

    takeSign();
    int mantissaDigits = takeDigits();
    if (i < end && text[i] == decimalSeparator) {
        plain.push_back('.');
        ++i;
        mantissaDigits += takeDigits();
    }
    // Digits on one side of the separator are enough: "5," and ",5" pass, while a lone separator
    // or an empty text fails.
    if (mantissaDigits == 0)
        return false;
    if (i < end && (text[i] == u'e' || text[i] == u'E')) {
        plain.push_back('e');
        ++i;
        takeSign();
        if (takeDigits() == 0)
            return false;
    }
    if (i != end)
        return false;

    double parsed = 0;
    const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), parsed);
    // A number too large for a double, such as "1e999", is an error here; `value` is written after
    // this test, so a failed call leaves it unchanged.
    if (result.ec != std::errc() || result.ptr != plain.data() + plain.size())
        return false;
    value = parsed;
    return true;
}

double StrToFloat(const QString& text)
{
    return StrToFloat(text, FormatSettings().DecimalSeparator);
}

double StrToFloat(const QString& text, QChar decimalSeparator)
{
    double value = 0;
    if (!TryStrToFloat(text, value, decimalSeparator))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return value;
}

double StrToFloatDef(const QString& text, double defaultValue)
{
    double value = 0;
    return TryStrToFloat(text, value) ? value : defaultValue;
}
