#include "client/game-objects/animatedtextnumber.h"

#include <charconv>
#include <fmt/format.h>
#include <system_error>

std::optional<int64_t> animatedTextNumber(std::string_view text)
{
    if (text.find_first_not_of("-0123456789") != std::string_view::npos) return std::nullopt;
    const size_t minus = text.find('-');
    if (minus != std::string_view::npos && minus != 0) return std::nullopt;

    const char* end = text.data() + text.size();
    int64_t value = 0;
    const auto [stop, error] = std::from_chars(text.data(), end, value);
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
    return fmt::format("{}", sum);
}
