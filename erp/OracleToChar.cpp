/*
 * Writes numbers as text under an Oracle number mask and reads such text back. Both directions
 * first break the mask into a NumberMask, and a mask that cannot be read raises ORA-01481;
 * isNumberMask uses the same reader but only reports the outcome. formatNumber rounds the
 * magnitude, lays its digits over the integer and fraction positions, then puts the dollar and the
 * sign next to them. parseNumber takes off the sign style of the mask and accepts only what is
 * left as a plain decimal number.
 */
#include "erp/OracleToChar.h"

#include "erp/ErpError.h"

#include <QRegularExpression>
#include <cmath>

namespace erp::oracle {
namespace {

struct NumberMask
{
    enum Sign
    {
        Default,
        LeadingS,
        TrailingS,
        TrailingMI,
        Brackets
    };
    bool fillMode = false; // FM
    bool dollar = false;
    Sign sign = Default;
    QString integerPart;  // 9 0 , G
    QChar decimalElement; // 'D', '.' or none
    QString fractionPart; // 9 0

    int integerDigits() const { return int(integerPart.count(u'9') + integerPart.count(u'0')); }
    // Length of a result without FM, and of the '#' run for a value that does not fit. $9G999D99
    // has 1 for the sign, 1 for the dollar, then 5, 1 and 2, so 10.
    int width() const
    {
        const int signWidth = sign == Brackets ? 2 : 1;
        return signWidth + (dollar ? 1 : 0) + int(integerPart.size()) + (decimalElement.isNull() ? 0 : 1) +
               int(fractionPart.size());
    }
};

ErpError invalidMask(const QString& mask)
{
    return ErpError(QStringLiteral("ORA-01481: invalid number format model: %1").arg(mask));
}

// False when the text is no number format model.
bool readNumberMask(const QString& mask, NumberMask& out)
{
    QString body = mask.toUpper();
    if (body.startsWith(QLatin1String("FM"))) {
        out.fillMode = true;
        body.remove(0, 2);
    }
    if (body.startsWith(u'S')) {
        out.sign = NumberMask::LeadingS;
        body.remove(0, 1);
    }
    if (body.startsWith(u'$')) {
        out.dollar = true;
        body.remove(0, 1);
    }
    if (out.sign == NumberMask::Default) {
        if (body.endsWith(QLatin1String("MI"))) {
            out.sign = NumberMask::TrailingMI;
            body.chop(2);
        } else if (body.endsWith(QLatin1String("PR"))) {
            out.sign = NumberMask::Brackets;
            body.chop(2);
        } else if (body.endsWith(u'S')) {
            out.sign = NumberMask::TrailingS;
            body.chop(1);
        }
    }
    bool inFraction = false;
    for (const QChar c : body) {
        if (c == u'D' || c == u'.') {
            if (inFraction)
                return false;
            inFraction = true;
            out.decimalElement = c;
        } else if (c == u'9' || c == u'0') {
            (inFraction ? out.fractionPart : out.integerPart).append(c);
        } else if ((c == u',' || c == u'G') && !inFraction) {
            out.integerPart.append(c);
        } else {
            return false;
        }
    }
    // A mask without a digit position is refused, which leaves D and MI, both valid date masks, to
    // the date side.
    return out.integerDigits() + out.fractionPart.size() > 0;
}

NumberMask numberMask(const QString& mask)
{
    NumberMask parsed;
    if (!readNumberMask(mask, parsed))
        throw invalidMask(mask);
    return parsed;
}

QString integerSection(const NumberMask& mask, const QString& digits, NumericCharacters nls)
{
    const QString& part = mask.integerPart;
    const int firstZero = int(part.indexOf(u'0')) < 0 ? int(part.size()) : int(part.indexOf(u'0'));
    QString out;
    int used = 0;
    // Goes from right to left, so the last digit meets the last position and the unused positions
    // remain on the left. Under 9G999 with a period as group, 1234 gives 1.234, and 12 gives three
    // blanks and 12.
    for (int i = int(part.size()) - 1; i >= 0; --i) {
        const QChar c = part[i];
        if (c == u'9' || c == u'0') {
            if (used < digits.size())
                out.prepend(digits[digits.size() - 1 - used++]);
            else
                out.prepend(i >= firstZero ? u'0' : u' ');
        } else {
            // A group character appears only if a digit or a forced zero stands to its left: under
            // 0G999, 12 becomes 0.012.
            const bool digitsLeft = used < digits.size() || firstZero < i;
            out.prepend(digitsLeft ? (c == u'G' ? nls.group : c) : u' ');
        }
    }
    return out;
}

QString fractionSection(const NumberMask& mask, QString digits, NumericCharacters nls)
{
    if (mask.decimalElement.isNull())
        return {};
    if (mask.fillMode) {
        // FM drops trailing zeros that stand on 9 positions.
        int keep = int(digits.size());
        // digits has one character per fraction position, because formatNumber prints exactly that
        // many decimals, so one index fits both. Under FM990D99 with a decimal comma, 1.50 becomes
        // 1,5 while 1.00 keeps the bare comma.
        while (keep > 0 && digits[keep - 1] == u'0' && mask.fractionPart[keep - 1] == u'9')
            --keep;
        digits.truncate(keep);
    }
    return (mask.decimalElement == u'D' ? nls.decimal : u'.') + digits;
}

} // namespace

NumericCharacters parseNlsArgument(const QString& nls)
{
    static const QRegularExpression setting(
        QStringLiteral("^\\s*NLS_NUMERIC_CHARACTERS\\s*=\\s*'?(.)(.)'?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = setting.match(nls);
    if (!match.hasMatch())
        throw ErpError(
            QStringLiteral("ORA-12702: invalid NLS parameter string used in SQL function: %1").arg(nls));
    return {match.captured(1).at(0), match.captured(2).at(0)};
}

bool isNumberMask(const QString& mask)
{
    NumberMask parsed;
    return readNumberMask(mask, parsed);
}

QString formatNumber(double number, const QString& maskText, NumericCharacters nls)
{
    const NumberMask mask = numberMask(maskText);
    const int decimals = int(mask.fractionPart.size());
    const double rounded =
        std::isfinite(number) ? roundHalfAwayFromZero(std::fabs(number), decimals) : number;
    const QString text = std::isfinite(rounded) ? QString::number(rounded, 'f', decimals) : QString();
    QString digits = text.section(u'.', 0, 0);
    // This also keeps a mask without integer positions usable: under .99 the lone 0 of 0.50 would
    // otherwise count as too wide.
    if (digits == QLatin1String("0") && decimals > 0)
        digits.clear(); // 0,50 under 999D99 prints ",50"
    // Tested after rounding, which can add a digit: 999.5 under 999 becomes 1000, four digits for
    // three positions, and prints ####. Infinite and NaN values arrive here as an empty text.
    if (text.isEmpty() || digits.size() > mask.integerDigits())
        return QString(mask.width(), u'#');

    QString body = integerSection(mask, digits, nls) + fractionSection(mask, text.section(u'.', 1), nls);
    int lead = 0;
    while (lead < body.size() && body[lead] == u' ')
        ++lead;
    if (mask.dollar)
        body.insert(lead, u'$');
    // A value that rounds to zero loses its sign: -0.004 under 9D99 prints without a minus.
    const bool negative = number < 0 && rounded != 0;
    // The sign goes in at the same index as the dollar but later, so it ends up before it: -12
    // under $999 gives a blank and -$12. Positive numbers get a blank or a plus in the same width,
    // so columns line up.
    switch (mask.sign) {
    case NumberMask::Default:
        body = negative ? body.insert(lead, u'-') : u' ' + body;
        break;
    case NumberMask::LeadingS:
        body.insert(lead, negative ? u'-' : u'+');
        break;
    case NumberMask::TrailingS:
        body += negative ? u'-' : u'+';
        break;
    case NumberMask::TrailingMI:
        body += negative ? u'-' : u' ';
        break;
    case NumberMask::Brackets:
        body = negative ? body.insert(lead, u'<') + u'>' : u' ' + body + u' ';
        break;
    }
    return mask.fillMode ? body.trimmed() : body;
}

double parseNumber(const QString& text, const QString& maskText, NumericCharacters nls)
{
    const NumberMask mask = numberMask(maskText);
    const QChar decimal = mask.decimalElement == u'D' ? nls.decimal : u'.';
    const QChar group = mask.integerPart.contains(u'G') ? nls.group : u',';
    QString plain;
    bool negative = false;
    QString trimmed = text.trimmed();
    if (mask.sign == NumberMask::Brackets && trimmed.startsWith(u'<') && trimmed.endsWith(u'>')) {
        negative = true;
        trimmed = trimmed.mid(1, trimmed.size() - 2);
    } else if ((mask.sign == NumberMask::TrailingMI || mask.sign == NumberMask::TrailingS) &&
               (trimmed.endsWith(u'-') || trimmed.endsWith(u'+'))) {
        negative = trimmed.endsWith(u'-');
        trimmed.chop(1);
    }
    for (const QChar c : trimmed) {
        if (c == group || c == u'$')
            continue;
        plain += c == decimal ? u'.' : c;
    }
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (!number.match(plain).hasMatch())
        throw ErpError(QStringLiteral("ORA-01722: invalid number"));
    const double value = plain.toDouble();
    return negative ? -value : value;
}

} // namespace erp::oracle
