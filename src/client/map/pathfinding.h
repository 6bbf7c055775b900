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

// An entry of a search's open list: the node and the total it had when it was pushed. A node improved later is
// pushed again, so the heap's order never changes under the entries it holds.
template<typename Node>
struct OpenListEntry
{
    Node* node;
    float total;
};

// The heap comparison that keeps the entry of the lowest total on top.
template<typename Node>
bool heavierEntry(const OpenListEntry<Node>& a, const OpenListEntry<Node>& b)
{
    return a.total > b.total;
}
