/*
 * Converts text to and from single-byte Windows-1252. Both directions share one table for the
 * bytes 0x80 to 0x9F, which the encoder searches by value and the decoder indexes directly; the
 * other bytes equal their Unicode code and need no table.
 */
#include "runtime/Windows1252.h"

#include <array>

namespace {

// Unicode of the bytes 0x80 to 0x9F; 0 where the code page leaves the byte undefined.
constexpr std::array<char16_t, 32> especiais = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char byteDe(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    // The index found is the offset from 0x80: U+2019 sits at 18 and gives 0x92.
    for (std::size_t i = 0; i < especiais.size(); ++i) {
        if (especiais[i] != 0 && especiais[i] == c)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

} // namespace

QByteArray ParaWindows1252(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text)
        bytes.append(byteDe(c.unicode()));
    return bytes;
}

QString DeWindows1252(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char b : bytes) {
        // char may be signed, so the byte goes through unsigned char before it is compared or used
        // as an index.
        const auto u = static_cast<unsigned char>(b);
        if (u >= 0x80 && u <= 0x9F && especiais[u - 0x80] != 0)
            text.append(QChar(especiais[u - 0x80]));
        else
            text.append(QChar(u));
    }
    return text;
}
