/*
 * Offers string functions that count characters from 1 on top of Qt's counting from 0. Positions
 * outside the text are clamped or ignored, not reported. Integer parsing rests on TryStrToInt;
 * StrToInt turns its failure into an exception and StrToIntDef into the default.
 */
#include "runtime/DelphiStrings.h"

#include "runtime/ConvertError.h"

#include <algorithm>
#include <limits>

namespace {

// Tabs, line breaks and other control characters count as blanks; the no-break space does not.
bool isTrimmed(QChar c)
{
    return c.unicode() <= u' ';
}

qsizetype firstKept(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && isTrimmed(text[i]))
        ++i;
    return i;
}

// The lower bound stops the scan at the first kept character, so Trim never gets a negative
// length.
qsizetype endOfKept(const QString& text, qsizetype from)
{
    qsizetype end = text.size();
    while (end > from && isTrimmed(text[end - 1]))
        --end;
    return end;
}

// Works on its own copy and shifts only the given ASCII range, so accented letters stay as they
// are, unlike in the Ansi functions.
QString mapAscii(QString text, char16_t from, char16_t to, int shift)
{
    for (QChar& c : text) {
        if (c.unicode() >= from && c.unicode() <= to)
            c = QChar(c.unicode() + shift);
    }
    return text;
}

// Gives -1 also for a digit too large for the base: 'a' is 10 in base 16 but refused in base 10.
int digitValue(QChar c, int base)
{
    int digit = -1;
    if (c >= u'0' && c <= u'9')
        digit = c.unicode() - u'0';
    else if (c.toLower() >= u'a' && c.toLower() <= u'f')
        digit = c.toLower().unicode() - u'a' + 10;
    return digit < base ? digit : -1;
}

} // namespace

QString Copy(const QString& text, int index, int count)
{
    // Raising the index does not shorten the count: Copy("abcd", -1, 2) gives "ab".
    if (index < 1)
        index = 1;
    if (count <= 0 || index > text.size())
        return {};
    return text.mid(index - 1, count);
}

int Pos(const QString& sub, const QString& text)
{
    // Qt finds an empty text at 0, which would come out as position 1.
    if (sub.isEmpty())
        return 0;
    return static_cast<int>(text.indexOf(sub)) + 1;
}

void Delete(QString& text, int index, int count)
{
    // An index below 1 leaves the text unchanged here, where Copy would start at 1.
    if (index < 1 || index > text.size() || count <= 0)
        return;
    text.remove(index - 1, count);
}

void Insert(const QString& sub, QString& text, int index)
{
    const qsizetype at = std::clamp<qsizetype>(index - 1, 0, text.size());
    text.insert(at, sub);
}

QString Trim(const QString& text)
{
    const auto begin = firstKept(text);
    return text.mid(begin, endOfKept(text, begin) - begin);
}

QString TrimLeft(const QString& text)
{
    return text.mid(firstKept(text));
}

QString TrimRight(const QString& text)
{
    return text.left(endOfKept(text, 0));
}

QString UpperCase(const QString& text)
{
    return mapAscii(text, u'a', u'z', 'A' - 'a');
}

QString LowerCase(const QString& text)
{
    return mapAscii(text, u'A', u'Z', 'a' - 'A');
}

QString AnsiUpperCase(const QString& text)
{
    return text.toUpper();
}

QString AnsiLowerCase(const QString& text)
{
    return text.toLower();
}

QString IntToStr(qint64 value)
{
    return QString::number(value);
}

// Reads leading spaces, one optional sign, then decimal digits or hexadecimal ones after "$" or
// "0x". Anything after the digits fails, a trailing space included, and value is left untouched on
// failure.
bool TryStrToInt(const QString& text, int& value)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    int base = 10;
    if (i < text.size() && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == u'0' && text[i + 1].toLower() == u'x') {
        base = 16;
        i += 2;
    }
    // Reached with no digits left, as for "", "-" or "$".
    if (i == text.size())
        return false;

    qint64 magnitude = 0;
    for (; i < text.size(); ++i) {
        const int digit = digitValue(text[i], base);
        if (digit < 0)
            return false;
        magnitude = magnitude * base + digit;
        // Tested at each digit, so a long text cannot overflow the 64-bit sum. The limit is one
        // above the largest int to let -2147483648 through; the same number without a minus fails
        // below.
        if (magnitude > qint64(std::numeric_limits<int>::max()) + 1)
            return false;
    }
    const qint64 result = negative ? -magnitude : magnitude;
    if (result > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(result);
    return true;
}

int StrToInt(const QString& text)
{
    int value = 0;
    if (!TryStrToInt(text, value))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

int StrToIntDef(const QString& text, int defaultValue)
{
    int value = 0;
    return TryStrToInt(text, value) ? value : defaultValue;
}
