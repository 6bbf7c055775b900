#pragma once

#include "client/game-objects/position.h"
#include "client/map/minimaptile.h"
#include "framework/app/spinlock.h"
#include "framework/geometry/color.h"
#include "framework/geometry/point.h"
#include "framework/geometry/rect.h"
#include "framework/geometry/size.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class FileStream;
class Image;
class Texture;
class Tile;
using ImagePtr = std::shared_ptr<Image>;
using TexturePtr = std::shared_ptr<Texture>;
using TilePtr = std::shared_ptr<Tile>;

// The remembered tiles of a square of 64 x 64 positions on one floor, with the picture drawn for them.
class MinimapBlock
{
public:
    static constexpr int kSide = 64;
    static constexpr int kTileCount = kSide * kSide;

    static size_t indexOf(const Position& position)
    {
        return static_cast<size_t>(position.y % kSide) * kSide + static_cast<size_t>(position.x % kSide);
    }
    // The key of the block holding the position; unique per floor.
    static uint32_t keyOf(const Position& position)
    {
        return static_cast<uint32_t>(position.y / kSide) * 1024 + static_cast<uint32_t>(position.x / kSide);
    }
    // The block's first tile on floor z.
    static Position originOf(uint32_t key, uint8_t z)
    {
        return {static_cast<int32_t>(key % 1024) * kSide, static_cast<int32_t>(key / 1024) * kSide, z};
    }

    MinimapTile& getTile(const Position& position) { return m_tiles[indexOf(position)]; }
    const MinimapTile& getTile(const Position& position) const { return m_tiles[indexOf(position)]; }
    std::array<MinimapTile, kTileCount>& getTiles() { return m_tiles; }
    const std::array<MinimapTile, kTileCount>& getTiles() const { return m_tiles; }

    // The picture of the tiles: none when no tile has a colour.
    const TexturePtr& getTexture() const { return m_texture; }
    const Size& getSize() const { return m_size; }
    // Rebuilds the picture when a colour changed since the last rebuild.
    void update();
    // Writes every pixel of the image; false when no tile has a colour.
    bool paint(Image& image) const;

    void setMustUpdate() { m_mustUpdate = true; }
    bool mustUpdate() const { return m_mustUpdate; }
    void setWasSeen() { m_wasSeen = true; }
    bool wasSeen() const { return m_wasSeen; }

private:
    TexturePtr m_texture;
    Size m_size{kSide, kSide};
    std::array<MinimapTile, kTileCount> m_tiles{};
    bool m_mustUpdate{true};
    bool m_wasSeen{false};
};
using MinimapBlockPtr = std::shared_ptr<MinimapBlock>;

// The minimap (`g_minimap`): every tile the client has seen, kept for the whole run and, through its file, from
// one run to the next. Changed on the logic thread only; the route-search worker reads through the locked
// `getTile` copy, so every change of blocks or tile bytes holds the lock.
class Minimap
{
public:
    using Floor = std::unordered_map<uint32_t, MinimapBlockPtr>;

    // One map of blocks per floor of the game setup, and the map's item changes recorded from now on.
    void init();
    void terminate();
    void clean();

    // Records what a live tile (or its absence) shows now.
    void updateTile(const Position& position, const TilePtr& tile);
    // The default tile where the floor or the block does not exist; never makes a block. Logic thread.
    const MinimapTile& getTile(const Position& position);
    // The same copied under the lock, with the block that holds it (null when absent); any thread.
    std::pair<MinimapTile, MinimapBlockPtr> getTileCopy(const Position& position);
    bool hasBlock(const Position& position) const;
    // Made (under the lock) when absent; null only for a position off the map or its floors.
    MinimapBlock* getBlock(const Position& position);

    // Draws the floor of mapCenter into the current draw pool, centred in screenRect.
    void draw(const Rect& screenRect, const Position& mapCenter, float scale, const Color& color);
    Point getTilePoint(const Position& position, const Rect& screenRect, const Position& mapCenter,
                       float scale) const;
    Position getTilePosition(const Point& point, const Rect& screenRect, const Position& mapCenter,
                             float scale) const;
    Rect getTileRect(const Position& position, const Rect& screenRect, const Position& mapCenter, float scale) const;

    // Colours the positions the live map never showed from a picture; false when it cannot be read.
    bool loadImage(const std::string& fileName, const Position& topLeft, float colorFactor);
    // Kept for scripts; writes nothing.
    void saveImage(const std::string& fileName, const Rect& mapRect);
    // The minimap file: loading adds its blocks, replacing those of the same key.
    bool loadMwmm(const std::string& fileName);
    void saveMwmm(const std::string& fileName);

    // The floors with their blocks, for the file writer and tests.
    const std::vector<Floor>& getFloors() const { return m_floors; }

private:
    // The tile rectangle a screen rectangle shows at that scale around the centre.
    static Rect calcMapRect(const Rect& screenRect, const Position& mapCenter, float scale);
    MinimapBlock* findBlock(const Position& position) const;
    // Made under the lock already held.
    MinimapBlock& findOrCreateBlockLocked(uint8_t z, uint32_t key);
    // Reads the block records from the stream's position up to the end marker or the first record that cannot be
    // used; a record cut short throws the stream's error.
    void loadBlocks(FileStream& stream);

    std::vector<Floor> m_floors;
    SpinLock m_lock;
};

extern Minimap g_minimap;
