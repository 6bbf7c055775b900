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
