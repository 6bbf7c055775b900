#pragma once

#include <string>
#include <string_view>

namespace stdext {

// Each byte is a Latin-1 code point.
std::string latin1_to_utf8(std::string_view text);

// Keeps tab, newline, carriage return, 32-127 and 160-255 as single bytes and drops every other code
// point; text that is not valid UTF-8 gives an empty text.
std::string utf8_to_latin1(std::string_view text);

std::u16string latin1_to_utf16(std::string_view text);

// Invalid input gives an empty text.
std::string utf16_to_utf8(std::u16string_view text);
std::u16string utf8_to_utf16(std::string_view text);

std::string utf16_to_latin1(std::u16string_view text);

} // namespace stdext
