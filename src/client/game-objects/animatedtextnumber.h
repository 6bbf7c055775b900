#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The numbers that animated texts add up when they land on one square: damage and healing as the server sends
// them. Server text reaches this reader, so nothing it does may wrap or throw.

// The whole number a text stands for: only "-0123456789", a '-' only in front; read from the start up to the
// first character that does not continue the number (so "-1-2" is -1), the empty text 0. None for any other
// text, and for a number past 64 bits.
std::optional<int64_t> animatedTextNumber(std::string_view text);

// The text of the two numbers' sum; none when either is no number or the sum would pass 64 bits.
std::optional<std::string> summedAnimatedText(std::string_view first, std::string_view second);
