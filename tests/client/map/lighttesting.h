#pragma once

#include "framework/geometry/point.h"

#include <cstdint>

// The light tests' map: cells of 32 pixels.
namespace lighttesting {

inline constexpr uint16_t kTile = 32;

// The centre of a cell in map-framebuffer pixels.
inline Point cellCentre(int x, int y)
{
    return {x * kTile + kTile / 2, y * kTile + kTile / 2};
}

} // namespace lighttesting
