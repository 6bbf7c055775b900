#pragma once

#include "framework/core/timer.h"

#include <memory>
#include <vector>

class Tile;
using TilePtr = std::shared_ptr<Tile>;

// What a map view draws of one floor: the tiles in diagonal order, those that block light from below, and the
// clock of the floor's fade.
struct VisibleFloor
{
    std::vector<TilePtr> shadeTiles;
    std::vector<TilePtr> tiles;
    Timer fadeTimer;

    void clearLists()
    {
        shadeTiles.clear();
        tiles.clear();
    }
};
