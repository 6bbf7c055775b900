#pragma once

#include "client/game-objects/position.h"

#include <memory>

class Tile;
using TilePtr = std::shared_ptr<Tile>;

// The game map (`g_map`): the tiles of the floors around the player, found by position. It holds no tiles yet,
// so every lookup answers that there is none.
class Map
{
public:
    // Null where the map has no tile.
    TilePtr getTile(const Position& /*position*/) const { return nullptr; }
};

extern Map g_map;
