// Reads any bytes as two server texts landing on one square, split at the first zero byte, and merges the
// second into the first. A merge happens exactly when both are numbers whose sum fits 64 bits, and then the
// first shows that sum; otherwise it keeps its text. Checked against a reading in 128 bits.
#include "client/game-objects/animatedtext.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace {

// None for a text that is no number or a value past 64 bits.
std::optional<__int128> referenceNumber(std::string_view text)
{
    if (text.find_first_not_of("-0123456789") != std::string_view::npos) return std::nullopt;
    const size_t minus = text.find('-');
    if (minus != std::string_view::npos && minus != 0) return std::nullopt;
    const bool negative = !text.empty() && text[0] == '-';
    __int128 value = 0;
    for (size_t i = negative ? 1 : 0; i < text.size() && text[i] != '-'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > (__int128{1} << 64)) return std::nullopt;
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<int64_t>::max() || value < std::numeric_limits<int64_t>::min())
        return std::nullopt;
    return value;
}

std::string decimal(__int128 value)
{
    if (value == 0) return "0";
    const bool negative = value < 0;
    std::string digits;
    for (; value != 0; value /= 10)
        digits.insert(digits.begin(), static_cast<char>('0' + (negative ? -(value % 10) : value % 10)));
    return negative ? "-" + digits : digits;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string first(input.substr(0, split));
    const std::string second(split == std::string_view::npos ? std::string_view() : input.substr(split + 1));

    AnimatedText receiver(first, 180);
    const AnimatedText other(second, 180);
    const bool merged = receiver.merge(other);

    const std::optional<__int128> a = referenceNumber(first);
    const std::optional<__int128> b = referenceNumber(second);
    std::optional<__int128> sum;
    if (a && b && *a + *b <= std::numeric_limits<int64_t>::max() && *a + *b >= std::numeric_limits<int64_t>::min())
        sum = *a + *b;
    if (merged != sum.has_value()) std::abort();
    if (receiver.getText() != (merged ? decimal(*sum) : first)) std::abort();
    return 0;
}
