/*
 * Converts between lists of fields and the simulator's text lines, and between Latin-1 and UTF-8
 * text. Encoding leaves no raw space or line break inside a field, which lets decoding split at
 * spaces first and undo the percent codes afterwards. The functions keep no state, and the
 * character set conversions are separate steps that the line functions do not call.
 */
#include "platform/opc/PlcWire.h"

#include <cctype>

namespace PlcWire {

namespace {

// Takes an unsigned char because std::isalnum is undefined for negative values, which a plain char
// above 0x7F may have.
bool unreserved(unsigned char c)
{
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Turns each "%" with two hex digits into one byte: "%41" gives 4 * 16 + 1 = 65, "A". A "%"
// without two such digits is kept as it stands, so "50%" stays "50%".
std::string decodeField(std::string_view field)
{
    std::string out;
    out.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '%' && i + 2 < field.size()) {
            const int high = hexValue(field[i + 1]);
            const int low = hexValue(field[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(field[i]);
    }
    return out;
}

} // namespace

// Works byte by byte: a space, 0x20, becomes "%20" from its high half 2 and low half 0.
std::string encodeLine(const std::vector<std::string>& fields)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string line;
    for (size_t f = 0; f < fields.size(); ++f) {
        if (f > 0)
            line.push_back(' ');
        for (const char c : fields[f]) {
            const auto byte = static_cast<unsigned char>(c);
            if (unreserved(byte)) {
                line.push_back(c);
            } else {
                line.push_back('%');
                line.push_back(digits[byte >> 4]);
                line.push_back(digits[byte & 0x0F]);
            }
        }
    }
    line.push_back('\n');
    return line;
}

std::vector<std::string> decodeLine(std::string_view line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        const size_t space = line.find(' ', start);
        // For the last field space is npos, and substr cuts the huge length down to the end of the
        // line. Two spaces in a row give an empty field.
        fields.push_back(decodeField(line.substr(start, space - start)));
        if (space == std::string_view::npos)
            break;
        start = space + 1;
    }
    return fields;
}

std::string latin1ToUtf8(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out.push_back(c);
        } else {
            // A byte from 0x80 up becomes two: 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
            out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return out;
}

std::string utf8ToLatin1(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x06 ? 2 : (lead >> 4) == 0x0E ? 3 : 4;
        // Keeps the length within the text, so text[i + 1] exists whenever length is 2.
        if (i + length > text.size())
            length = text.size() - i;
        // Two-byte sequences led by at most 0xC3 end at U+00FF: 0xC3 0xA9 gives 0xC0 | 0x29 =
        // 0xE9. A longer sequence becomes a single "?".
        if (length == 1)
            out.push_back(static_cast<char>(lead));
        else if (length == 2 && lead <= 0xC3)
            out.push_back(
                static_cast<char>(((lead & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F)));
        else
            out.push_back('?');
        i += length;
    }
    return out;
}

} // namespace PlcWire
