#pragma once

#include "client/game-objects/position.h"

#include <absl/container/flat_hash_map.h>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class Missile;
class Thing;
class Tile;
using MissilePtr = std::shared_ptr<Missile>;
using ThingPtr = std::shared_ptr<Thing>;
using TilePtr = std::shared_ptr<Tile>;

// The tiles of a square of 32 x 32 positions on one floor; an empty slot has no tile.
struct TileBlock
{
    static constexpr int kSide = 32;

    std::array<TilePtr, kSide * kSide> slots;

    // Unique per block on a floor: x and y stay below 65535, so x / 32 stays below 2048.
    static uint32_t keyOf(const Position& position)
    {
        return static_cast<uint32_t>(position.y / kSide) * 2048 + static_cast<uint32_t>(position.x / kSide);
    }
    // The north-west square of the block of that key on floor z.
    static Position originOf(uint32_t key, uint8_t z)
    {
        return {static_cast<int32_t>(key % 2048) * kSide, static_cast<int32_t>(key / 2048) * kSide, z};
    }
    static size_t slotOf(const Position& position)
    {
        return static_cast<size_t>(position.y % kSide) * kSide + static_cast<size_t>(position.x % kSide);
    }
};

// One floor of the map: its blocks made on demand and the missiles flying over it. Blocks are held by pointer so
// that a tile reference handed out stays where it is while the hash map grows.
struct MapFloor
{
    std::vector<MissilePtr> missiles;
    absl::flat_hash_map<uint32_t, std::unique_ptr<TileBlock>> tileBlocks;
};
