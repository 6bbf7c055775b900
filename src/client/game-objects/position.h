#pragma once

#include "client/game/direction.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>

// A place on the game map: x and y on a floor z. (65535, 65535, 255) is the invalid position. x and y are
// signed so that a step off the map's left or top edge lands on a position that map code can refuse.
struct Position
{
    int32_t x{65535};
    int32_t y{65535};
    uint8_t z{255};

    // Only (65535, 65535, 255) is invalid; a place off the map is still a valid value.
    constexpr bool isValid() const { return !(x == 65535 && y == 65535 && z == 255); }
    // On the map: x and y from 0 to 65534, z up to the setup's highest floor.
    bool isMapPosition() const;

    // The floor keeps to eight bits.
    constexpr Position translated(int dx, int dy, int dz = 0) const
    {
        return {x + dx, y + dy, static_cast<uint8_t>(z + dz)};
    }
    // One step that way; InvalidDirection and other values give the position itself.
    Position translatedToDirection(Mwk::Direction direction) const;

    // n floors up (a negative n goes down); false and no change when that floor is not on the map.
    bool up(int n = 1);
    // The place seen n floors higher (x + n, y + n, z - n) or lower (x - n, y - n, z + n): the diagonal along
    // which one floor covers another on screen. False and no change when that place would leave the map.
    bool coveredUp(int n = 1);
    bool coveredDown(int n = 1);

    // "x,y,z" in decimal: the key scripts see for a position.
    std::string toString() const;

    constexpr bool operator==(const Position&) const = default;
    // By floor, then row, then column.
    constexpr bool operator<(const Position& other) const
    {
        return std::tie(z, y, x) < std::tie(other.z, other.y, other.x);
    }
};

// Radians from 0 (east) counter-clockwise below 2 pi, north up; -1 when from and to share x and y.
double getAngleFromPos(const Position& from, const Position& to);
// The eight sectors of 45 degrees around the directions; equal x and y give East.
Mwk::Direction getDirectionFromPos(const Position& from, const Position& to);

template <> struct std::hash<Position>
{
    size_t operator()(const Position& position) const noexcept
    {
        return (static_cast<size_t>(position.x) * 8192 + static_cast<size_t>(position.y)) * 16 + position.z;
    }
};
