#pragma once

#include "client/game-objects/position.h"

#include <memory>

class StaticText;
class Tile;
using StaticTextPtr = std::shared_ptr<StaticText>;
using TilePtr = std::shared_ptr<Tile>;

// The game map (`g_map`): the tiles of the floors around the player, found by position. It holds no tiles and no
// speech bubbles yet, so every lookup answers that there is none.
class Map
{
public:
    // Null where the map has no tile.
    TilePtr getTile(const Position& /*position*/) const { return nullptr; }
    // False when the map does not show the bubble.
    bool removeStaticText(const StaticTextPtr& /*text*/) { return false; }
};

extern Map g_map;
