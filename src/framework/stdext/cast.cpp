/*
 * Reads numbers and booleans from text without exceptions or locale. Each function checks the
 * allowed characters first, then lets std::from_chars parse and requires it to use up the text.
 * The result is written only on success, so a caller's value survives a failed conversion. The
 * float form relies on the double form for the part before the exponent.
 */
#include "framework/stdext/cast.h"

#include <charconv>
#include <limits>

namespace stdext {

bool cast(std::string_view text, int& out)
{
    if (text.find_first_not_of("-0123456789") != std::string_view::npos) return false;
    const size_t minus = text.rfind('-');
    // The last minus must be the first character, which refuses both "5-3" and "--5".
    if (minus != std::string_view::npos && minus > 0) return false;

    const bool negative = minus == 0;
    const std::string_view digits = negative ? text.substr(1) : text;
    // Empty text and a lone "-" both read as 0.
    if (digits.empty()) {
        out = 0;
        return true;
    }
    // Parsed in a wider type because the sign is applied afterwards: the digits of "-2147483648"
    // do not fit an int until negated. Longer numbers that overflow even this type make from_chars
    // report an error.
    long long value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return false;
    if (negative) value = -value;
    // A number outside the 32-bit range is refused rather than silently wrapped.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(value);
    return true;
}

bool cast(std::string_view text, bool& out)
{
    // Only these exact lower-case words are accepted; "1" or "True" fails.
    if (text == "true") {
        out = true;
        return true;
    }
    if (text == "false") {
        out = false;
        return true;
    }
    return false;
}

bool cast(std::string_view text, double& out)
{
    if (text.find_first_not_of("-0123456789.") != std::string_view::npos) return false;
    const size_t minus = text.rfind('-');
    if (minus != std::string_view::npos && minus > 0) return false;
    const size_t point = text.find('.');
    if (point != std::string_view::npos) {
        if (text.find('.', point + 1) != std::string_view::npos) return false;
        // Refuses a point at either end of the text, such as ".5" or "5.".
        if (point == 0 || point + 1 == text.size()) return false;
    }

    const std::string_view number = minus == 0 ? text.substr(1) : text;
    if (number.empty()) {
        out = 0;
        return true;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size()) return false;
    out = minus == 0 ? -value : value;
    return true;
}

bool cast(std::string_view text, float& out)
{
    // Rates and sizes far from 1 are written in exponent notation ("1e9", "2.5E-3"); the part before the
    // exponent follows the decimal rules.
    const size_t mark = text.find_first_of("eE");
    double value = 0;
    // Without an exponent mark the substring is the whole text, and this call does all the work.
    if (!cast(text.substr(0, mark), value)) return false;
    if (mark != std::string_view::npos) {
        const std::string_view mantissa = text.substr(0, mark);
        std::string_view exponent = text.substr(mark + 1);
        if (!exponent.empty() && (exponent.front() == '+' || exponent.front() == '-')) exponent.remove_prefix(1);
        // The double form reads an empty mantissa or "-" as 0, so a digit is required here to
        // refuse "e5" and "-e5". The exponent needs digits too, which refuses "1e" and "1e+".
        if (mantissa.find_first_of("0123456789") == std::string_view::npos || exponent.empty() ||
            exponent.find_first_not_of("0123456789") != std::string_view::npos)
            return false;
        // Parses again from the start, now with the exponent: "2.5E-3" gives 2.5 above and 0.0025
        // here.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size()) return false;
    }
    out = static_cast<float>(value);
    return true;
}

} // namespace stdext
