#pragma once

#include "client/game-objects/position.h"
#include "framework/geometry/color.h"
#include "framework/geometry/rect.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class Image;
class Texture;
using ImagePtr = std::shared_ptr<Image>;
using TexturePtr = std::shared_ptr<Texture>;

// One picture of the world: its level of detail (16, 32 or 64; it covers lod x 16 tiles a side), its first tile
// divided by 32, and its floor.
struct ChunkKey
{
    int lod;
    int x;
    int y;
    int floor;

    bool operator==(const ChunkKey&) const = default;
};

struct ChunkKeyHash
{
    size_t operator()(const ChunkKey& key) const noexcept;
};

struct ChunkRecord
{
    std::string path;
    // Null until the first draw loads it.
    TexturePtr texture;
    bool loadFailed{false};
};

// A chunk file found by indexing a directory.
struct ChunkInfo
{
    int lod;
    int x;
    int y;
    int floor;
    std::string path;
    bool isSatellite;
};

// Pre-rendered pictures of the world shown in the minimap widget in place of the remembered tiles: "satellite"
// chunks drawn for a floor over the floors below it down to 7, "minimap" chunks for one floor alone. Indexing reads
// only the file names; each picture is read, decompressed and decoded the first time it is drawn. Indexing and the
// queries run on the logic thread, drawing in the recording of the user-interface pool.
class SatelliteMap
{
public:
    // The side of every chunk picture.
    static constexpr int kChunkPixels = 512;

    // Forgets everything, then indexes every floor of the directory; the chunks added.
    int loadDirectory(const std::string& directory);
    // Adds the chunks of floors minFloor to maxFloor not yet known; another directory first drops the old chunks.
    int loadFloors(const std::string& directory, int minFloor, int maxFloor);
    void clear();

    bool hasChunksForFloor(int floor) const;
    // Satellite chunks for some floor from this one down to 7; never above the ground.
    bool hasChunksForView(int floor) const;
    bool hasMinimapChunksForFloor(int floor) const;

    void draw(const Rect& screenRect, const Position& mapCenter, float scale, const Color& color,
              float floorSeparatorOpacity);
    void drawMinimap(const Rect& screenRect, const Position& mapCenter, float scale, const Color& color);

    // Scans the file names once per directory; the same directory again does nothing.
    void indexDirectory(const std::string& directory);
    // The picture of the chunk as a texture; null, with a logged line, when it cannot be read or decoded.
    static TexturePtr loadChunk(const ChunkRecord& chunk);
    // The LZMA-alone stream after the file's 32-byte prefix; empty on failure.
    static std::vector<uint8_t> decompressLzma(std::string_view data);
    // An uncompressed 24- or 32-bit BMP as an RGBA image; null when refused.
    static ImagePtr decodeBmp(std::string_view data);
    static int lodForScale(float scale);
    // A chunk file name read as "%15[a-z]-%d-%d-%d-%d-" would read it, with every number range-checked; none
    // unless it names a usable chunk. The path is left empty.
    static std::optional<ChunkInfo> parseChunkName(std::string_view name);

    const std::vector<ChunkInfo>& getScannedChunks() const { return m_scanned; }

private:
    using ChunkMap = std::unordered_map<ChunkKey, ChunkRecord, ChunkKeyHash>;
    using ChunkIndex = std::unordered_map<int, std::vector<ChunkKey>>;

    // The chunks of one index entry that meet the screen, loaded on first sight, drawn in white.
    static void drawChunks(ChunkMap& chunks, const ChunkIndex& index, int entry, const Rect& screenRect,
                           const Position& mapCenter, float scale, std::string_view kind);
    static bool hasEntry(const ChunkIndex& index, int floor);

    ChunkMap m_satelliteChunks;
    ChunkIndex m_satelliteIndex;
    ChunkMap m_minimapChunks;
    ChunkIndex m_minimapIndex;
    std::vector<ChunkInfo> m_scanned;
    std::string m_indexedDirectory;
};

extern SatelliteMap g_satelliteMap;
