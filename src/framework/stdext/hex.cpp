/*
 * Writes each byte as two hexadecimal digits, high half first, so the byte 0xAF becomes "af".
 */
#include "framework/stdext/hex.h"

namespace stdext {

std::string to_hex(std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string result;
    result.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // A negative char would give a negative table index.
        const auto byte = static_cast<unsigned char>(c);
        result += kDigits[byte >> 4];
        result += kDigits[byte & 0xF];
    }
    return result;
}

} // namespace stdext
