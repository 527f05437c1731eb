#include "station/MessageFramer.h"

#include "runtime/DelphiStrings.h"
#include "station/ProtocoloEsteira.h"

#include <algorithm>

namespace {

constexpr qsizetype TorfresmaHead = 25;
constexpr qsizetype AplipackLength = 25;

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

bool isAlphanumeric(QChar c)
{
    return isDigit(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Whether a whole Aplipack box text is at text[from]: the pre-label's seven letters and digits at
// 3-9, the product's six digits at 11-16 and the weight's digits and point at 21-25 (1-based).
bool aplipackBoxAt(const QString& text, qsizetype from)
{
    if (text.size() - from < AplipackLength)
        return false;
    for (qsizetype at = 0; at < AplipackLength; ++at) {
        const QChar c = text[from + at];
        if (at >= 2 && at <= 8) {
            if (!isAlphanumeric(c))
                return false;
        } else if (at >= 10 && at <= 15) {
            if (!isDigit(c))
                return false;
        } else if (at >= 20) {
            if (!isDigit(c) && c != u'.' && c != u' ')
                return false;
        } else if (c < u' ') {
            return false;
        }
    }
    return true;
}

// Whether an Aplipack text carries a pre-label's id (seven letters and digits at 3-9, 1-based).
bool namesAPreLabel(const QString& text)
{
    if (text.size() < 9)
        return false;
    for (qsizetype at = 2; at <= 8; ++at)
        if (!isAlphanumeric(text[at]))
            return false;
    return true;
}

} // namespace

bool MessageFramer::boxAt(qsizetype from) const
{
    return rule == MessageRule::Torfresma ? barCodeAt(buffer, from) : aplipackBoxAt(buffer, from);
}

qsizetype MessageFramer::nextBox() const
{
    const qsizetype shortest = rule == MessageRule::Torfresma ? BarCodeDigits : AplipackLength;
    for (qsizetype from = 1; from + shortest <= buffer.size(); ++from)
        if (boxAt(from))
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
        const bool box = boxAt(0);
        if (!box) {
            const qsizetype next = nextBox();
            // An Aplipack "NO LEIDO" is a message of its own, read below.
            if (next > 0 &&
                !(rule == MessageRule::Aplipack && buffer.left(next).contains(ProtocoloEsteira::NaoLido))) {
                if (!droppingNoise)
                    messages << Trim(buffer.left(next));
                buffer.remove(0, next);
                droppingNoise = false;
                continue;
            }
            if (droppingNoise) {
                // Kept: the start of a box that may be completing.
                buffer.remove(0, std::max<qsizetype>(buffer.size() - AplipackLength, 0));
                break;
            }
        }
        droppingNoise = false;
        qsizetype length = messageLength();
        if (length == 0 && buffer.size() > MaxPending) {
            length = buffer.size();
            droppingNoise = true;
        }
        if (length == 0)
            break;
        // Aplipack texts have a fixed length: one that cannot even name a pre-label begins a burst
        // of noise, dropped up to the next box or the quiet time.
        if (rule == MessageRule::Aplipack && !box &&
            !buffer.left(length).contains(ProtocoloEsteira::NaoLido) && !namesAPreLabel(buffer.left(length)))
            droppingNoise = true;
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
        if (buffer.endsWith(ProtocoloEsteira::NaoLido))
            earliest(buffer.size());
    }
    return std::max<qsizetype>(length, 0);
}
