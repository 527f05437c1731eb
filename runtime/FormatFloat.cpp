/*
 * Writes a number through a Delphi mask in two passes. FormatFloat splits the mask, picks a
 * section by the sign of the value and lets scanSection count its placeholders; the number of
 * decimals goes to FloatToDecimal, and SectionWriter walks the same section again, replacing
 * placeholders with digits. Both passes must skip quoted text and classify characters alike, or
 * the counts no longer match the positions written.
 */
#include "runtime/FormatFloat.h"

#include "runtime/DecimalDigits.h"
#include "runtime/FloatText.h"

#include <QStringList>
#include <cmath>
#include <stdexcept>

namespace {

constexpr int maxFixedIntegerDigits = 18;

bool isQuote(QChar c)
{
    return c == u'\'' || c == u'"';
}

bool isDigitPlaceholder(QChar c)
{
    return c == u'0' || c == u'#';
}

// Index just past the quoted text that starts at `start` (an unclosed quote runs to the end).
qsizetype skipQuoted(const QString& text, qsizetype start)
{
    const auto close = text.indexOf(text[start], start + 1);
    return close < 0 ? text.size() : close + 1;
}

// A ";" inside quotes does not split. The text after the last ";" is added even when empty, so
// there is at least one section: "0;;" gives "0", "" and "".
QStringList splitSections(const QString& mask)
{
    QStringList sections;
    qsizetype sectionStart = 0;
    for (qsizetype i = 0; i < mask.size();) {
        if (isQuote(mask[i])) {
            i = skipQuoted(mask, i);
        } else if (mask[i] == u';') {
            sections << mask.mid(sectionStart, i - sectionStart);
            sectionStart = ++i;
        } else {
            ++i;
        }
    }
    sections << mask.mid(sectionStart);
    return sections;
}

// What a section asks for, read before any digit is written.
struct SectionLayout
{
    int integerPlaceholders = 0;
    int firstIntegerZero = -1; // index of the leftmost "0" before the point; -1 when none
    int decimalPlaceholders = 0;
    int lastDecimalZero = 0; // 1-based index of the rightmost "0" after the point; 0 when none
    bool grouping = false;
};

// For "#,##0.0#" this finds four integer placeholders with the first zero at index 3, two decimal
// placeholders with the last zero at 1, and grouping on.
SectionLayout scanSection(const QString& section)
{
    SectionLayout layout;
    bool afterPoint = false;
    for (qsizetype i = 0; i < section.size();) {
        const QChar c = section[i];
        if (isQuote(c)) {
            i = skipQuoted(section, i);
            continue;
        }
        if ((c == u'E' || c == u'e') && i + 1 < section.size() &&
            (section[i + 1] == u'+' || section[i + 1] == u'-'))
            throw std::invalid_argument("FormatFloat: scientific masks are not supported: " +
                                        section.toStdString());
        if (c == u'.') {
            afterPoint = true;
        } else if (c == u',' && !afterPoint) {
            layout.grouping = true;
        } else if (isDigitPlaceholder(c)) {
            if (afterPoint) {
                ++layout.decimalPlaceholders;
                if (c == u'0')
                    layout.lastDecimalZero = layout.decimalPlaceholders;
            } else {
                if (c == u'0' && layout.firstIntegerZero < 0)
                    layout.firstIntegerZero = layout.integerPlaceholders;
                ++layout.integerPlaceholders;
            }
        }
        ++i;
    }
    // Without a "0" the index lies past every integer placeholder, so none is forced: "#.##"
    // writes 0.5 as ",5".
    if (layout.firstIntegerZero < 0)
        layout.firstIntegerZero = layout.integerPlaceholders;
    return layout;
}

// Keeps references, so the layout, digits and settings must outlive it. The counters are not
// reset, so one writer serves one section.
class SectionWriter
{
public:
    // Digits "1234" with exponent 2 give two integer and two fraction digits; "5" with exponent
    // -2, which is 0.005, gives none and three.
    SectionWriter(const SectionLayout& layout, const TDecimalDigits& decimal, const TFormatSettings& settings)
        : layout(layout), decimal(decimal), settings(settings), integerDigits(std::max(decimal.Exponent, 0)),
          fractionDigits(std::max(0, static_cast<int>(decimal.Digits.size()) - decimal.Exponent))
    {
    }

    void write(const QString& section, bool minus)
    {
        if (minus)
            out += u'-';
        for (qsizetype i = 0; i < section.size();) {
            const QChar c = section[i];
            if (isQuote(c)) {
                const auto close = section.indexOf(c, i + 1);
                const auto end = close < 0 ? section.size() : close;
                out += section.mid(i + 1, end - i - 1);
                i = end + 1;
                continue;
            }
            if (isDigitPlaceholder(c))
                writePlaceholder();
            else if (c == u'.')
                writePoint();
            else if (c != u',')
                out += c;
            ++i;
        }
    }

    QString text() const { return out; }

private:
    void writeIntegerDigit(int power)
    {
        out += QChar(decimal.DigitAtPower(power));
        // The separator follows the digits at powers 3, 6 and so on, giving "1.234.567"; power 0
        // is excluded because it would end the number with one.
        if (layout.grouping && power > 0 && power % 3 == 0)
            out += settings.ThousandSeparator;
    }

    // Integer digits that have no placeholder of their own go before the first one.
    void writeLeadingDigits(int lowestPower)
    {
        for (int power = integerDigits - 1; power >= lowestPower; --power)
            writeIntegerDigit(power);
    }

    void writePlaceholder()
    {
        if (pointSeen) {
            // A place without a digit gets a zero up to the last "0" of the mask, even under a "#"
            // before it; later places stay empty. "0.0#" writes 1.5 as "1,5".
            const int place = ++decimalIndex;
            if (place <= fractionDigits)
                out += QChar(decimal.DigitAtPower(-place));
            else if (place <= layout.lastDecimalZero)
                out += u'0';
            return;
        }
        // Mask "0" with 123 writes "12" here, and the placeholder itself then writes the "3".
        if (integerIndex == 0)
            writeLeadingDigits(layout.integerPlaceholders);
        const int power = layout.integerPlaceholders - 1 - integerIndex;
        // With "#,##0" and 42, powers 3 and 2 are skipped, separator included, and powers 1 and 0
        // give "42".
        if (power < integerDigits || integerIndex >= layout.firstIntegerZero)
            writeIntegerDigit(power);
        ++integerIndex;
    }

    void writePoint()
    {
        if (pointSeen)
            return;
        pointSeen = true;
        // With no integer placeholder the whole integer part is written at the point: ".00" turns
        // 12.5 into "12,50".
        if (layout.integerPlaceholders == 0)
            writeLeadingDigits(0);
        // "0.##" writes 3 as "3", with no separator left hanging.
        if (fractionDigits > 0 || layout.lastDecimalZero > 0)
            out += settings.DecimalSeparator;
    }

    const SectionLayout& layout;
    const TDecimalDigits& decimal;
    const TFormatSettings& settings;
    const int integerDigits;
    const int fractionDigits;
    int integerIndex = 0;
    int decimalIndex = 0;
    bool pointSeen = false;
    QString out;
};

} // namespace

QString FormatFloat(const QString& mask, double value)
{
    return FormatFloat(mask, value, FormatSettings());
}

QString FormatFloat(const QString& mask, double value, const TFormatSettings& settings)
{
    if (mask.isEmpty() || !std::isfinite(value))
        return FloatToStr(value, settings);

    const QStringList sections = splitSections(mask);
    const int wanted = value > 0 ? 0 : value < 0 ? 1 : 2;
    // A missing or empty section falls back to the first. The section for negatives carries its
    // own sign marks, so "0.00;(0.00)" turns -1.5 into "(1,50)", while "0.00" alone gives "-1,50".
    const bool ownSection = wanted < sections.size() && !sections[wanted].isEmpty();
    const QString& section = ownSection ? sections[wanted] : sections[0];
    if (section.isEmpty())
        return FloatToStr(value, settings);

    const SectionLayout layout = scanSection(section);
    const TDecimalDigits decimal = FloatToDecimal(value, 15, layout.decimalPlaceholders);
    // 1E18 has 19 integer digits and comes out as "1E18" whatever the mask.
    if (decimal.Exponent > maxFixedIntegerDigits)
        return FloatToStr(value, settings);

    SectionWriter writer(layout, decimal, settings);
    writer.write(section, decimal.Negative && !ownSection);
    return writer.text();
}
