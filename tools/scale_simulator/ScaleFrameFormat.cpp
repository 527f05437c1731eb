/*
 * Builds the bytes of one scale reading: an optional start character, a text pattern with the
 * weight in grams filled in, and an optional stop character. A wrong code or pattern gives an
 * empty frame and a message, and isValid relies on this by building a trial frame.
 */
#include "tools/scale_simulator/ScaleFrameFormat.h"

namespace {

// The pattern with its one weight conversion filled; false when it is not "%[0][width]d" or
// appears other than once.
bool fillPattern(const QString& pattern, qint64 grams, QString& text, QString& error)
{
    int conversions = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != QLatin1Char('%')) {
            text.append(pattern[i]);
            continue;
        }
        qsizetype j = i + 1;
        if (j < pattern.size() && pattern[j] == QLatin1Char('%')) {
            text.append(QLatin1Char('%'));
            i = j;
            continue;
        }
        const bool zeroPad = j < pattern.size() && pattern[j] == QLatin1Char('0');
        if (zeroPad)
            ++j;
        int width = 0;
        // The limit keeps width from overflowing: "%1000d" stops at 100, finds "0" where "d" must
        // be, and is refused.
        while (j < pattern.size() && pattern[j].isDigit() && width < 100)
            width = width * 10 + pattern[j++].digitValue();
        if (j >= pattern.size() || pattern[j] != QLatin1Char('d')) {
            error = QStringLiteral("pattern %1: only %d, %0Nd and %% are known").arg(pattern);
            return false;
        }
        // As printf: zeros go after the sign, blanks before it.
        const QString sign = grams < 0 && zeroPad ? QStringLiteral("-") : QString();
        const QString digits = QString::number(sign.isEmpty() ? grams : -grams);
        text.append(sign + digits.rightJustified(width - sign.size(), zeroPad ? QLatin1Char('0') : QLatin1Char(' ')));
        ++conversions;
        i = j;
    }
    if (conversions != 1) {
        error = QStringLiteral("pattern %1: needs exactly one weight conversion").arg(pattern);
        return false;
    }
    return true;
}

bool validCode(int code)
{
    return code >= -1 && code <= 255;
}

} // namespace

QByteArray ScaleFrameFormat::frame(qint64 grams, QString* error) const
{
    QString message;
    QString text;
    if (!validCode(startCode) || !validCode(stopCode))
        message = QStringLiteral("character codes go from 0 to 255 (-1: none)");
    else
        fillPattern(pattern, grams, text, message);
    // On success this clears the caller's earlier message.
    if (error)
        *error = message;
    if (!message.isEmpty())
        return {};
    QByteArray bytes;
    // Code 0 is sent as a NUL byte; only -1 leaves the character out.
    if (startCode >= 0)
        bytes.append(static_cast<char>(startCode));
    bytes.append(text.toLatin1());
    if (stopCode >= 0)
        bytes.append(static_cast<char>(stopCode));
    return bytes;
}

bool ScaleFrameFormat::isValid(QString* error) const
{
    // A valid pattern always yields at least the digit 0, so an empty frame means an error.
    return !frame(0, error).isEmpty();
}
