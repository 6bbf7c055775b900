#pragma once

#include <memory>
#include <vector>

class Tile;
using TilePtr = std::shared_ptr<Tile>;

// What the map view keeps of the tiles: those whose texts and timers its foreground pass draws.
class MapView
{
public:
    // Listed once, however often it is added.
    void addForegroundTile(const TilePtr& tile);
    void removeForegroundTile(const TilePtr& tile);
    const std::vector<TilePtr>& getForegroundTiles() const { return m_foregroundTiles; }

private:
    std::vector<TilePtr> m_foregroundTiles;
};

using MapViewPtr = std::shared_ptr<MapView>;
