#include "framework/stdext/streamnumber.h"

#include "framework/stdext/string.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <type_traits>

namespace stdext {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

void skipSpace(std::string_view& text)
{
    size_t i = 0;
    while (i < text.size() && isWhiteSpace(text[i]))
        ++i;
    text.remove_prefix(i);
}

// The sign and the decimal digits after it; false when there is no digit or the magnitude is beyond 64 bits.
bool readMagnitude(std::string_view& text, bool& negative, unsigned long long& magnitude)
{
    skipSpace(text);
    size_t i = 0;
    negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    const size_t digits = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    if (i == digits) return false;
    const auto [end, error] = std::from_chars(text.data() + digits, text.data() + i, magnitude);
    text.remove_prefix(i);
    return error == std::errc();
}

// The extraction's float text: digits with at most one point, then an exponent mark (only after a digit) with
// an optional sign and its digits.
size_t floatTextLength(std::string_view text)
{
    size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    bool digits = false;
    bool point = false;
    while (i < text.size()) {
        const char c = text[i];
        if (isDigit(c)) {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else if ((c == 'e' || c == 'E') && digits) {
            ++i;
            if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
            while (i < text.size() && isDigit(text[i]))
                ++i;
            return i;
        } else {
            break;
        }
        ++i;
    }
    return i;
}

template <typename F> bool readFloat(std::string_view& text, F& out)
{
    skipSpace(text);
    const std::string_view number = text.substr(0, floatTextLength(text));
    text.remove_prefix(number.size());
    // from_chars takes no plus sign.
    const std::string_view digits = number.starts_with('+') ? number.substr(1) : number;
    F value{};
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || end != digits.data() + digits.size()) return false;
    if (error == std::errc::result_out_of_range) {
        // The extraction refuses only a number too large for the type; one too small reads as the C library's
        // conversion rounds it.
        const std::string copy(number);
        if constexpr (std::is_same_v<F, float>)
            value = std::strtof(copy.c_str(), nullptr);
        else
            value = std::strtod(copy.c_str(), nullptr);
        if (std::isinf(value)) return false;
    } else if (error != std::errc()) {
        return false;
    }
    out = value;
    return true;
}

} // namespace

bool readStreamNumber(std::string_view& text, int& out)
{
    bool negative = false;
    unsigned long long magnitude = 0;
    if (!readMagnitude(text, negative, magnitude)) return false;
    const unsigned long long limit = negative ? 0ull - static_cast<unsigned long long>(std::numeric_limits<int>::min())
                                              : std::numeric_limits<int>::max();
    if (magnitude > limit) return false;
    out = negative ? static_cast<int>(0ll - static_cast<long long>(magnitude)) : static_cast<int>(magnitude);
    return true;
}

bool readStreamNumber(std::string_view& text, unsigned& out)
{
    bool negative = false;
    unsigned long long magnitude = 0;
    if (!readMagnitude(text, negative, magnitude)) return false;
    if (magnitude > std::numeric_limits<unsigned>::max()) return false;
    // A minus sign wraps the number around, as the extraction of an unsigned number does.
    out = negative ? 0u - static_cast<unsigned>(magnitude) : static_cast<unsigned>(magnitude);
    return true;
}

bool readStreamNumber(std::string_view& text, float& out)
{
    return readFloat(text, out);
}

bool readStreamNumber(std::string_view& text, double& out)
{
    return readFloat(text, out);
}

} // namespace stdext
