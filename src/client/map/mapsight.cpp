/*
 * Answers what can be seen: whether a line between two positions is free, whether a square can be
 * looked at, and whether the floors above hide it. The cover tests climb from the position one
 * floor at a time until something hides it, firstFloor is passed or there is no floor left. Both
 * raise the caller's loading flag when a tile they depend on is still loading.
 */
#include "client/map/map.h"
#include "client/map/sightline.h"
#include "client/map/tile.h"

#include <array>
#include <cstdint>
#include <utility>

// Equal positions count as clear before anything else is checked, even off the map.
bool Map::isSightClear(const Position& from, const Position& to) const
{
    if (from == to) return true;
    if (!from.isMapPosition() || !to.isMapPosition()) return false;

    // The line runs on the higher floor; what lies on the floors down to the lower one blocks it too.
    const Position& start = from.z <= to.z ? from : to;
    const Position& target = from.z <= to.z ? to : from;
    const bool lineClear = walkSightLine({start.x, start.y}, {target.x, target.y}, [&](SightSquare square) {
        const TilePtr& tile =
            getTile(Position{static_cast<int32_t>(square.x), static_cast<int32_t>(square.y), start.z});
        return !tile || (tile->getFlags() & TileBlocksProjectiles) == 0;
    });
    if (!lineClear) return false;
    // Checks the column over the target. From floor 5 to floor 7 that is floors 5 and 6 at the
    // target's x and y; on a single floor the loop does not run.
    for (int z = start.z; z < target.z; ++z) {
        const TilePtr& tile = getTile(Position{target.x, target.y, static_cast<uint8_t>(z)});
        if (tile && !tile->isEmpty()) return false;
    }
    return true;
}

bool Map::isLookPossible(const Position& position) const
{
    const TilePtr& tile = getTile(position);
    return tile && tile->isLookPossible();
}

// The flag is only raised here, never lowered, so the caller must clear it first. A false answer
// with the flag set is not final.
bool Map::isCovered(const Position& position, bool& loading, uint8_t firstFloor) const
{
    Position above = position;
    while (above.coveredUp(1)) {
        if (above.z < firstFloor) return false;
        if (const TilePtr& tile = getTile(above)) {
            if (tile->isLoading()) {
                loading = true;
                return false;
            }
            if (tile->isFullyOpaque()) return true;
        }
        const TilePtr& southEast = getTile(above.translated(1, 1));
        if (southEast && southEast->hasTopGround(false)) return true;
    }
    return false;
}

bool Map::isCompletelyCovered(const Position& position, bool& loading, uint8_t firstFloor) const
{
    const TilePtr& own = getTile(position);
    // A tile of one square with nothing stepping onto it is hidden by the one opaque tile straight above.
    const bool hiddenByOneTile =
        !own || ((own->getFlags() & TileBigOrShiftedThing) == 0 && !own->hasWalkingCreatures());
    // The opaque test's squares, the one straight above first.
    constexpr std::array<std::pair<int, int>, 4> kBehind{{{0, 0}, {0, 1}, {1, 0}, {1, 1}}};

    Position above = position;
    while (above.coveredUp(1)) {
        if (above.z < firstFloor) return false;

        // Four top grounds settle the floor before any loading state is looked at. This test goes
        // towards higher x and y, the opaque one below towards lower.
        bool topGrounds = true;
        for (const auto& [i, j] : kBehind) {
            const TilePtr& tile = getTile(above.translated(i, j));
            if (!tile || !tile->hasTopGround(false)) {
                topGrounds = false;
                break;
            }
        }
        if (topGrounds) return true;

        bool opaque = true;
        for (const auto& [i, j] : kBehind) {
            const TilePtr& tile = getTile(above.translated(-i, -j));
            if (tile && tile->isLoading()) {
                loading = true;
                return false;
            }
            if (!tile || !tile->isFullyOpaque()) {
                opaque = false;
                break;
            }
            // Leaves with opaque still true, so the one tile straight above is enough.
            if (i == 0 && j == 0 && hiddenByOneTile) break;
        }
        if (opaque) return true;
    }
    return false;
}
