/*
 * Picks the minimap colour of a position: the tile's own colour wins, and without a tile or with
 * colour 0 the minimap's remembered one is used.
 */
#include "client/map/map.h"
#include "client/map/minimap.h"
#include "client/map/tile.h"

uint8_t Map::getMinimapColor(const Position& position) const
{
    if (const TilePtr& tile = getTile(position)) {
        if (const uint8_t color = tile->getMinimapColorByte(); color != 0) return color;
    }
    return g_minimap.getTile(position).color;
}
