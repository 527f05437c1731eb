#pragma once

#include <string>
#include <string_view>
#include <vector>

// The line format spoken with the PLC simulator: one request line, one reply line, fields
// separated by single spaces, each field percent-encoded (every byte but A-Z a-z 0-9 - . _ ~),
// so that a field never holds a space or a line break. Text is UTF-8.
namespace PlcWire {

std::string encodeLine(const std::vector<std::string>& fields);
// Fields of one line without its line break; an empty line has one empty field.
std::vector<std::string> decodeLine(std::string_view line);

std::string latin1ToUtf8(std::string_view text);
// Characters above U+00FF become "?".
std::string utf8ToLatin1(std::string_view text);

} // namespace PlcWire
