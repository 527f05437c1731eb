#include "station/MessageFramer.h"

#include "runtime/DelphiStrings.h"

#include <algorithm>

namespace {

constexpr qsizetype TorfresmaHead = 25;
constexpr qsizetype AplipackLength = 25;
const QString NotRead = QStringLiteral("NO LEIDO");

qsizetype lineBreak(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n')
            return i;
    }
    return -1;
}

// The digits of a box's product code and pre-label serial, at the start of its bar code.
constexpr qsizetype BarCodeDigits = 19;

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Whether a box's bar code can begin at text[from]: its 19 digits are there and every character
// after them, as far as it arrived, fits the reading's shape (three characters, two digits of
// pieces, a separator, the weight and its "g").
bool barCodeAt(const QString& text, qsizetype from)
{
    if (text.size() - from < BarCodeDigits)
        return false;
    for (qsizetype i = from; i < text.size(); ++i) {
        const qsizetype at = i - from;
        const QChar c = text[i];
        if (at < BarCodeDigits || at == 22 || at == 23) {
            if (!isDigit(c))
                return false;
        } else if (at < TorfresmaHead) {
            if (c <= u' ')
                return false;
        } else if (c == u'g') {
            return at > TorfresmaHead;
        } else if (!isDigit(c) && c != u'.' && c != u',') {
            return false;
        }
    }
    return true;
}

} // namespace

qsizetype MessageFramer::nextBarCode() const
{
    if (rule != MessageRule::Torfresma)
        return -1;
    for (qsizetype from = 1; from + BarCodeDigits <= buffer.size(); ++from)
        if (barCodeAt(buffer, from))
            return from;
    return -1;
}

QStringList MessageFramer::Append(const QString& text)
{
    if (rule == MessageRule::Stream)
        return text.isEmpty() ? QStringList() : QStringList{text};
    buffer += text;
    QStringList messages;
    for (;;) {
        // Blanks and line breaks between messages belong to none.
        qsizetype start = 0;
        while (start < buffer.size() && buffer[start] <= u' ')
            ++start;
        buffer.remove(0, start);
        if (buffer.isEmpty())
            break;
        qsizetype length = 0;
        if (rule == MessageRule::Torfresma && !barCodeAt(buffer, 0)) {
            const qsizetype barCode = nextBarCode();
            if (barCode > 0) {
                if (!droppingNoise)
                    messages << Trim(buffer.left(barCode));
                buffer.remove(0, barCode);
                droppingNoise = false;
                continue;
            }
            if (droppingNoise) {
                // Kept: the start of a bar code that may be completing.
                buffer.remove(0, std::max<qsizetype>(buffer.size() - BarCodeDigits, 0));
                break;
            }
        }
        droppingNoise = false;
        length = messageLength();
        if (length == 0 && buffer.size() > MaxPending) {
            length = buffer.size();
            droppingNoise = rule == MessageRule::Torfresma;
        }
        if (length == 0)
            break;
        messages << Trim(buffer.left(length));
        buffer.remove(0, length);
    }
    return messages;
}

QString MessageFramer::Flush()
{
    const bool noise = droppingNoise;
    droppingNoise = false;
    const QString pending = Trim(buffer);
    buffer.clear();
    return noise ? QString() : pending;
}

qsizetype MessageFramer::messageLength() const
{
    qsizetype length = lineBreak(buffer);
    const auto earliest = [&length](qsizetype end) {
        if (end > 0 && (length < 0 || end < length))
            length = end;
    };
    if (rule == MessageRule::Torfresma) {
        const qsizetype grams = buffer.indexOf(u'g', TorfresmaHead);
        if (grams >= 0)
            earliest(grams + 1);
    } else {
        if (buffer.size() >= AplipackLength)
            earliest(AplipackLength);
        // A short "NO LEIDO" text ends there; one padded to the full length ends as any other.
        if (buffer.endsWith(NotRead))
            earliest(buffer.size());
    }
    return std::max<qsizetype>(length, 0);
}
