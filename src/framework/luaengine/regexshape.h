#pragma once

#include <bitset>
#include <cstddef>
#include <optional>
#include <string_view>

// What the matches of a pattern (RE2 syntax, Latin-1) can be, read from its text: the bytes they can consume,
// and the most bytes one match can take when the pattern repeats nothing. Both err on the large side: where
// the pattern holds something this reading does not follow, every byte, and no limit.
struct RegexShape
{
    std::bitset<256> consumable;
    std::optional<size_t> longestMatch;
};

RegexShape readRegexShape(std::string_view pattern);
