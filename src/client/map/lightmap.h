#pragma once

#include "framework/geometry/color.h"
#include "framework/geometry/point.h"
#include "framework/geometry/size.h"

#include <cstddef>
#include <cstdint>
#include <span>

// One light of the frame: its reach in tiles, its colour of the 8-bit palette, its point in map-framebuffer
// pixels and the brightness it was added with (kept for whoever reads the sources; the light map does not
// use it).
struct LightSource
{
    uint8_t intensity{0};
    uint8_t color{0};
    int32_t x{0};
    int32_t y{0};
    float brightness{1.0f};
};

// Everything one light map is made from. Cells are indexed row by row (y × width + x); a cell is lit only
// by the sources from its first-source index on, and a covered cell takes the covered colour and no clouds.
// Entries missing from the per-cell spans count as 0.
struct LightMapInput
{
    Size mapSize;
    uint16_t tileSize{32};
    Color globalColor = Color::white;
    Color coveredColor = Color::white;
    float cloudAmount{0.0f};
    int64_t cloudTime{0};
    Point worldOffset;
    std::span<const LightSource> sources;
    std::span<const size_t> cellFirstSource;
    std::span<const uint8_t> coveredCells;
};

// The light map's RGBA bytes (alpha 255), a function of the input alone. `pixels` must hold width × height
// × 4 bytes; a shorter buffer, an empty map or a zero tile size leaves it untouched.
void computeLightMap(const LightMapInput& input, std::span<uint8_t> pixels);

// The palette colour of a light, channels from 0 to 1; index 0 and those above 215 are black (no light).
struct LightColor
{
    float red{0.0f};
    float green{0.0f};
    float blue{0.0f};

    bool isBlack() const { return red == 0.0f && green == 0.0f && blue == 0.0f; }
};
LightColor lightColorOf(uint8_t paletteIndex);
