#pragma once

#include "client/game-objects/position.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

class StaticText;
class Tile;
using StaticTextPtr = std::shared_ptr<StaticText>;
using TilePtr = std::shared_ptr<Tile>;

// How the floors above a square and the squares between two places hide or let through what lies beyond.
// The map's walk over its floors answers this; until it exists, a stand-in of the caller's may.
class MapSightQueries
{
public:
    virtual ~MapSightQueries() = default;
    virtual bool isSightClear(const Position& from, const Position& to) = 0;
    // `loading` is set while a tile above still has textures being built.
    virtual bool isCovered(const Position& position, bool& loading, int firstFloor) = 0;
    virtual bool isCompletelyCovered(const Position& position, bool& loading, int firstFloor) = 0;
};

// The game map (`g_map`): the tiles of the floors around the player, found by position. It owns them;
// it holds no speech bubbles yet.
class Map
{
public:
    // The tile at the position, made when there is none.
    const TilePtr& createTile(const Position& position);
    // Null where the map has no tile.
    TilePtr getTile(const Position& position) const;
    // False when the map does not show the bubble.
    bool removeStaticText(const StaticTextPtr& /*text*/) { return false; }
    // Drops every tile.
    void clean() { m_tiles.clear(); }

    // Without sight queries every line is clear and nothing is covered.
    void setSightQueries(std::shared_ptr<MapSightQueries> queries) { m_sightQueries = std::move(queries); }
    bool isSightClear(const Position& from, const Position& to) const;
    bool isCovered(const Position& position, bool& loading, int firstFloor) const;
    bool isCompletelyCovered(const Position& position, bool& loading, int firstFloor) const;

private:
    struct PositionHash
    {
        size_t operator()(const Position& position) const
        {
            return (static_cast<size_t>(position.x) * 8192 + static_cast<size_t>(position.y)) * 16 + position.z;
        }
    };

    std::unordered_map<Position, TilePtr, PositionHash> m_tiles;
    std::shared_ptr<MapSightQueries> m_sightQueries;
};

extern Map g_map;
