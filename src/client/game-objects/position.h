#pragma once

#include <cstdint>

// A place on the game map: x and y on a floor z. (65535, 65535, 255) is the invalid position. x and y are
// signed so that a step off the map's left or top edge lands on a position that map code can refuse.
struct Position
{
    int32_t x{65535};
    int32_t y{65535};
    uint8_t z{255};

    constexpr bool isValid() const { return !(x == 65535 && y == 65535 && z == 255); }
    constexpr bool operator==(const Position&) const = default;
};
