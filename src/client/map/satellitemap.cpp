/*
 * Keeps an index of satellite and minimap chunk files and draws those that reach the screen.
 * loadFloors scans a directory once and files each chunk under its key, and under its floor and
 * level, without opening it. Drawing picks a level from the scale, looks up that list and loads a
 * texture the first time its chunk is visible. Each chunk map and its index are filled and cleared
 * together, and the drawing code depends on that.
 */
#include "client/map/satellitemap.h"

#include "client/game/gameconfig.h"
#include "framework/core/logger.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/render/drawpool/drawpoolmanager.h"

#include <algorithm>
#include <cmath>

SatelliteMap g_satelliteMap;

namespace {
constexpr int kLevels[] = {16, 32, 64};
constexpr Color kSeaColour = Color::fromChannels(0.15294118f, 0.29803923f, 0.64705884f, 1.0f);

int indexEntry(int floor, int lod)
{
    // Unique because a level is below 100: floor 7 at level 32 is 732.
    return floor * 100 + lod;
}

// The sea on the sea floor, black elsewhere, as transparent as the widget's colour.
void fillBackground(const Rect& screenRect, int floor, const Color& color)
{
    const Color& base = floor == g_gameConfig.getMapSeaFloor() ? kSeaColour : Color::black;
    g_drawPool.addFilledRect(screenRect, Color::fromChannels(base.r(), base.g(), base.b(), base.a() * color.a()));
}

int coarserLod(int lod)
{
    // The coarsest level returns itself, which callers test for so as not to draw it twice.
    return lod == 16 ? 32 : 64;
}
} // namespace

size_t ChunkKeyHash::operator()(const ChunkKey& key) const noexcept
{
    uint64_t hash = static_cast<uint64_t>(static_cast<int64_t>(key.lod));
    for (const int value : {key.x, key.y, key.floor})
        hash ^= static_cast<uint64_t>(static_cast<int64_t>(value)) + 0x9e3779b9 + (hash << 6) + (hash >> 2);
    return static_cast<size_t>(hash);
}

int SatelliteMap::loadDirectory(const std::string& directory)
{
    // Also forgets the file listing, so the directory is read afresh, while loadFloors alone
    // reuses the listing of an unchanged directory.
    clear();
    return loadFloors(directory, 0, 15);
}

int SatelliteMap::loadFloors(const std::string& directory, int minFloor, int maxFloor)
{
    // Must run before indexDirectory, which makes the two names equal. Chunks of different
    // directories are never mixed.
    if (directory != m_indexedDirectory) {
        m_satelliteChunks.clear();
        m_satelliteIndex.clear();
        m_minimapChunks.clear();
        m_minimapIndex.clear();
    }
    indexDirectory(directory);

    int added = 0;
    for (const ChunkInfo& info : m_scanned) {
        if (info.floor < minFloor || info.floor > maxFloor) continue;
        ChunkMap& chunks = info.isSatellite ? m_satelliteChunks : m_minimapChunks;
        ChunkIndex& index = info.isSatellite ? m_satelliteIndex : m_minimapIndex;
        const ChunkKey key{info.lod, info.x, info.y, info.floor};
        // A key already present keeps its record and loaded texture and is not indexed twice, so
        // overlapping floor ranges may be requested. Of two files with the same key, the first
        // listed wins.
        if (!chunks.try_emplace(key, ChunkRecord{info.path, nullptr, false}).second) continue;
        index[indexEntry(info.floor, info.lod)].push_back(key);
        ++added;
    }
    if (added > 0)
        g_logger.debug("SatelliteMap: indexed {} chunks (floors {}-{}) from '{}'", added, minFloor, maxFloor,
                       directory);
    return added;
}

void SatelliteMap::clear()
{
    m_satelliteChunks.clear();
    m_satelliteIndex.clear();
    m_minimapChunks.clear();
    m_minimapIndex.clear();
    m_scanned.clear();
    m_indexedDirectory.clear();
}

void SatelliteMap::indexDirectory(const std::string& directory)
{
    if (directory == m_indexedDirectory) return;
    m_scanned.clear();
    m_indexedDirectory = directory;
    for (const std::string& name : g_resources.listDirectoryFiles(directory)) {
        std::optional<ChunkInfo> info = parseChunkName(name);
        if (!info) continue;
        info->path = directory + "/" + name;
        m_scanned.push_back(std::move(*info));
    }
    g_logger.debug("SatelliteMap: scanned {} chunk files from '{}'", m_scanned.size(), directory);
}

bool SatelliteMap::hasEntry(const ChunkIndex& index, int floor)
{
    // Scripts may ask about any number; only the floors a chunk name can carry have entries.
    if (floor < 0 || floor > 15) return false;
    for (const int lod : kLevels)
        if (index.contains(indexEntry(floor, lod))) return true;
    return false;
}

bool SatelliteMap::hasChunksForFloor(int floor) const
{
    return hasEntry(m_satelliteIndex, floor);
}

bool SatelliteMap::hasChunksForView(int floor) const
{
    // The same floors that draw() goes through: floor 5 asks for 5, 6 and 7, and a floor above 7
    // gives false at once.
    for (int shown = std::max(floor, 0); shown <= 7; ++shown)
        if (hasChunksForFloor(shown)) return true;
    return false;
}

bool SatelliteMap::hasMinimapChunksForFloor(int floor) const
{
    return hasEntry(m_minimapIndex, floor);
}

int SatelliteMap::lodForScale(float scale)
{
    // Scale 2 and above gives level 16, from 1 up to 2 gives 32, and anything smaller gives 64.
    const float tilesPerPixel = 1 / scale;
    if (tilesPerPixel <= 0.5f) return 16;
    if (tilesPerPixel <= 1) return 32;
    return 64;
}

void SatelliteMap::drawChunks(ChunkMap& chunks, const ChunkIndex& index, int entry, const Rect& screenRect,
                              const Position& mapCenter, float scale, std::string_view kind)
{
    const auto keys = index.find(entry);
    if (keys == index.end()) return;
    const int cx = (screenRect.x1 + screenRect.x2) / 2;
    const int cy = (screenRect.y1 + screenRect.y2) / 2;
    for (const ChunkKey& key : keys->second) {
        // A chunk spans lod * 16 tiles, 256 at level 16, which at scale 2 is its full 512 pixels.
        // Rounding the side up and the corner down makes neighbours overlap by a pixel at times
        // but never leave a gap.
        const int side = static_cast<int>(std::ceil(key.lod * 16 * scale));
        // Chunk coordinates count steps of 32 tiles at each level. With x 1000, centre 32100,
        // scale 2 and cx 400, the left edge is (32000 - 32100) * 2 + 400 = 200.
        const int left = static_cast<int>(std::floor((key.x * 32.0 - mapCenter.x) * scale + cx));
        const int top = static_cast<int>(std::floor((key.y * 32.0 - mapCenter.y) * scale + cy));
        const Rect square = Rect::fromCorners(left, top, left + side - 1, top + side - 1);
        // Skipped before loading, so chunks outside the screen cost no file access.
        if (!square.intersects(screenRect)) continue;

        ChunkRecord& chunk = chunks.at(key);
        if (!chunk.texture) {
            // A failed chunk is not tried again until its record is dropped by clear() or a change
            // of directory.
            if (chunk.loadFailed) continue;
            chunk.texture = loadChunk(chunk);
            if (!chunk.texture) {
                chunk.loadFailed = true;
                g_logger.warning("SatelliteMap: failed to load {} '{}'", kind, chunk.path);
                continue;
            }
        }
        g_drawPool.addTexturedRect(square, chunk.texture, Rect(0, 0, kChunkPixels, kChunkPixels));
    }
}

void SatelliteMap::draw(const Rect& screenRect, const Position& mapCenter, float scale, const Color& color,
                        float floorSeparatorOpacity)
{
    if (!screenRect.isValid() || m_satelliteChunks.empty()) return;
    const Rect savedClip = g_drawPool.getClipRect();
    g_drawPool.setClipRect(screenRect);
    fillBackground(screenRect, mapCenter.z, color);

    // Floors beyond 7 get the background only.
    if (mapCenter.z <= 7) {
        const int lod = lodForScale(scale);
        const int coarser = coarserLod(lod);
        // From floor 7 towards the viewed one, so that the viewed floor is painted last, on top.
        // An opacity of 0 or less leaves only that floor.
        for (int floor = 7; floor >= mapCenter.z; --floor) {
            const bool separator = floor != mapCenter.z;
            if (separator && floorSeparatorOpacity <= 0) continue;
            const bool faded = separator && floorSeparatorOpacity < 1;
            if (faded) g_drawPool.setOpacity(floorSeparatorOpacity);
            // The coarser level goes underneath and shows through wherever a finer chunk is absent
            // or failed to load.
            if (coarser != lod)
                drawChunks(m_satelliteChunks, m_satelliteIndex, indexEntry(floor, coarser), screenRect, mapCenter,
                           scale, "chunk");
            drawChunks(m_satelliteChunks, m_satelliteIndex, indexEntry(floor, lod), screenRect, mapCenter, scale,
                       "chunk");
            // Restored so that the viewed floor, and whatever is drawn afterwards, is not faded.
            if (faded) g_drawPool.setOpacity(1);
        }
    }
    g_drawPool.setClipRect(savedClip);
}

// Unlike draw(), this shows only the centre's own floor, and does so for floors beyond 7 too.
void SatelliteMap::drawMinimap(const Rect& screenRect, const Position& mapCenter, float scale, const Color& color)
{
    if (!screenRect.isValid() || m_minimapChunks.empty()) return;
    const Rect savedClip = g_drawPool.getClipRect();
    g_drawPool.setClipRect(screenRect);
    fillBackground(screenRect, mapCenter.z, color);

    const int lod = lodForScale(scale);
    const int coarser = coarserLod(lod);
    if (coarser != lod)
        drawChunks(m_minimapChunks, m_minimapIndex, indexEntry(mapCenter.z, coarser), screenRect, mapCenter, scale,
                   "minimap chunk");
    drawChunks(m_minimapChunks, m_minimapIndex, indexEntry(mapCenter.z, lod), screenRect, mapCenter, scale,
               "minimap chunk");
    g_drawPool.setClipRect(savedClip);
}
