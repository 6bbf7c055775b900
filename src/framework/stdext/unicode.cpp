/*
 * Converts text between Latin-1, UTF-8 and UTF-16, with UTF-8 as the middle form: the
 * direct-looking conversions between the other two chain two steps and inherit their losses.
 * Malformed Unicode gives an empty text, not an exception. Bytes 128 to 159 do not survive a round
 * trip, since the way back to Latin-1 drops them.
 */
#include "framework/stdext/unicode.h"

#include <iterator>

#include <utf8.h>

namespace stdext {

std::string latin1_to_utf8(std::string_view text)
{
    std::string result;
    // A Latin-1 byte takes at most two bytes in UTF-8.
    result.reserve(text.size() * 2);
    for (const char c : text) utf8::append(static_cast<unsigned char>(c), std::back_inserter(result));
    return result;
}

std::string utf8_to_latin1(std::string_view text)
{
    // Checked up front, because utf8::next throws on a malformed sequence.
    if (!utf8::is_valid(text.begin(), text.end())) return {};

    std::string result;
    result.reserve(text.size());
    auto it = text.begin();
    while (it != text.end()) {
        const uint32_t codePoint = utf8::next(it, text.end());
        const bool keptControl = codePoint == '\t' || codePoint == '\n' || codePoint == '\r';
        const bool printable = (codePoint >= 32 && codePoint <= 127) || (codePoint >= 160 && codePoint <= 255);
        if (keptControl || printable) result += static_cast<char>(codePoint);
    }
    return result;
}

std::u16string latin1_to_utf16(std::string_view text) { return utf8_to_utf16(latin1_to_utf8(text)); }

std::string utf16_to_utf8(std::u16string_view text)
{
    std::string result;
    try {
        utf8::utf16to8(text.begin(), text.end(), std::back_inserter(result));
    } catch (const utf8::exception&) {
        // Drops the part converted before the error.
        return {};
    }
    return result;
}

std::u16string utf8_to_utf16(std::string_view text)
{
    std::u16string result;
    try {
        utf8::utf8to16(text.begin(), text.end(), std::back_inserter(result));
    } catch (const utf8::exception&) {
        return {};
    }
    return result;
}

std::string utf16_to_latin1(std::u16string_view text) { return utf8_to_latin1(utf16_to_utf8(text)); }

} // namespace stdext
