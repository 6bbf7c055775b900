#include "client/game-objects/animatedtextnumber.h"

#include <array>
#include <charconv>
#include <system_error>

std::optional<int64_t> animatedTextNumber(std::string_view text)
{
    // Digits and '-' only, and a '-' past the front only when the text starts with one.
    const bool leadingMinus = !text.empty() && text.front() == '-';
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') continue;
        if (c != '-' || (i > 0 && !leadingMinus)) return std::nullopt;
    }

    int64_t value = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Nothing that reads as a number, such as "" or "-", counts as 0.
    if (error == std::errc::invalid_argument) return 0;
    if (error != std::errc()) return std::nullopt;
    return value;
}

std::optional<std::string> summedAnimatedText(std::string_view first, std::string_view second)
{
    const std::optional<int64_t> a = animatedTextNumber(first);
    const std::optional<int64_t> b = animatedTextNumber(second);
    if (!a || !b) return std::nullopt;
    int64_t sum = 0;
    if (__builtin_add_overflow(*a, *b, &sum)) return std::nullopt;
    // Room for every digit of a 64-bit number and its sign.
    std::array<char, 20> digits{};
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), sum);
    return std::string(digits.data(), end);
}
