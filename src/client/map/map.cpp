#include "client/map/map.h"

#include "client/map/tile.h"

Map g_map;

const TilePtr& Map::createTile(const Position& position)
{
    TilePtr& tile = m_tiles[position];
    if (!tile) tile = std::make_shared<Tile>(position);
    return tile;
}

TilePtr Map::getTile(const Position& position) const
{
    const auto it = m_tiles.find(position);
    return it == m_tiles.end() ? nullptr : it->second;
}

bool Map::isSightClear(const Position& from, const Position& to) const
{
    return !m_sightQueries || m_sightQueries->isSightClear(from, to);
}

bool Map::isCovered(const Position& position, bool& loading, int firstFloor) const
{
    return m_sightQueries && m_sightQueries->isCovered(position, loading, firstFloor);
}

bool Map::isCompletelyCovered(const Position& position, bool& loading, int firstFloor) const
{
    return m_sightQueries && m_sightQueries->isCompletelyCovered(position, loading, firstFloor);
}
