/*
 * Cuts the text arriving on a link into messages. Append collects it in the buffer and asks
 * messageLength for the end of the first message until that reports an incomplete one; the
 * remainder waits for the next Append or for Flush. The Stream rule bypasses the buffer, so
 * nothing is ever pending there.
 */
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

} // namespace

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
        qsizetype length = messageLength();
        if (length == 0 && buffer.size() > MaxPending)
            length = buffer.size();
        if (length == 0)
            break;
        messages << Trim(buffer.left(length));
        buffer.remove(0, length);
    }
    return messages;
}

QString MessageFramer::Flush()
{
    const QString pending = Trim(buffer);
    buffer.clear();
    return pending;
}

qsizetype MessageFramer::messageLength() const
{
    // Append has removed leading blanks and breaks, so a break is never found at 0 and 0 can stand
    // for incomplete.
    qsizetype length = lineBreak(buffer);
    const auto earliest = [&length](qsizetype end) {
        if (end > 0 && (length < 0 || end < length))
            length = end;
    };
    if (rule == MessageRule::Torfresma) {
        // Starting after the head keeps a "g" inside it from ending the message early.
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
