#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// libpng's reading of a PNG file, turned into 8-bit RGBA the way our decoder promises: palettes and low
// depths expanded, transparent keys made alpha, 16-bit samples cut to their high byte.
struct LibpngImage
{
    bool ok = false;
    std::string error;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;
};

LibpngImage decodeWithLibpng(std::string_view file);
