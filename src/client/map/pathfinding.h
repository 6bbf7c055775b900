#pragma once

#include "client/game/direction.h"

#include <cstdint>

namespace Mwk {

// How a route search ended.
enum PathFindResult : uint8_t
{
    PathFindResultFound = 0,
    PathFindResultSamePosition = 1,
    PathFindResultOtherFloor = 2,
    PathFindResultTooComplex = 3,
    PathFindResultNoPath = 4
};

// What a route search may cross, as bits of its flags argument.
enum PathFindFlags : uint32_t
{
    // A position the minimap never recorded, without any other test.
    PathFindAllowUnseen = 1,
    PathFindAllowCreatures = 2,
    PathFindAllowNonPathable = 4,
    PathFindAllowNonWalkable = 8,
    // Live tiles are judged walkable ignoring creatures, and creatures do not block.
    PathFindIgnoreCreatures = 16
};

} // namespace Mwk

// The direction of a step of (dx, dy), each -1, 0 or 1; (0, 0) is InvalidDirection.
inline Mwk::Direction directionOfStep(int dx, int dy)
{
    static constexpr Mwk::Direction kDirections[3][3] = {
        {Mwk::NorthWest, Mwk::West, Mwk::SouthWest},
        {Mwk::North, Mwk::InvalidDirection, Mwk::South},
        {Mwk::NorthEast, Mwk::East, Mwk::SouthEast},
    };
    return kDirections[dx + 1][dy + 1];
}
