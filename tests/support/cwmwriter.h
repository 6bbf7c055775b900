#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One image of an alternative sprite file: the id text of its table entry and its RGBA pixels.
struct CwmImage
{
    std::string id;
    int size{64};
    std::vector<uint8_t> rgba;
};

// Writes alternative sprite files for the tests and the demo world: a table of PNG blobs made by our PNG
// writer. The sprite count and the version are those given, so that files a reader must refuse can be made.
struct CwmWriter
{
    uint8_t version{1};
    std::optional<uint16_t> spritesCount{};

    std::string write(const std::vector<CwmImage>& sprites) const;
    // A square image of one colour (R, G, B, A packed with red in the low byte).
    static std::vector<uint8_t> filled(int size, uint32_t rgba);
};
