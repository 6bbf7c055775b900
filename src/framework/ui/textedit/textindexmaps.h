#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Positions of a text and of the text as displayed (masked, or wrapped with inserted line feeds and hyphens),
// each with one entry past its end.
struct TextIndexMaps
{
    std::vector<int32_t> textToDisplay;
    std::vector<int32_t> displayToText;
};

TextIndexMaps buildTextIndexMaps(std::string_view text, std::string_view displayed);

// The maps of `text` and `displayed` from those of shorter ones: `maps` were built for a text that `text`
// extends and a displayed text whose first `keptDisplayed` bytes `displayed` keeps. Only the part from there
// on is walked again, with the same result as building the maps anew.
void extendTextIndexMaps(TextIndexMaps& maps, std::string_view text, std::string_view displayed, size_t keptDisplayed);
