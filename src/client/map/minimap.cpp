/*
 * Remembers the colour, flags and speed of map tiles in blocks of 64 x 64 per floor, made on first
 * use. Live changes come in through the hook that init sets on the map, and loadImage fills in
 * colours from a picture; both write under m_lock and flag blocks whose picture is out of date.
 * MinimapBlock::update later turns a flagged block into a texture. Until init has sized m_floors,
 * lookups give the default tile and changes are dropped.
 */
#include "client/map/minimap.h"

#include "client/game/gameconfig.h"
#include "client/map/map.h"
#include "client/map/tile.h"
#include "framework/core/logger.h"
#include "framework/graphics/image.h"
#include "framework/graphics/textures/texture.h"

#include <algorithm>
#include <array>
#include <exception>
#include <mutex>

Minimap g_minimap;

namespace {
// getTile returns a reference to this, so it has to outlive the call.
const MinimapTile kDefaultTile;
// Stored speeds are tenths, rounded up, and fit a byte.
uint8_t storedSpeedOf(uint16_t groundSpeed)
{
    // 150 gives 15, 151 gives 16, and everything above 2550 ends at 255. Rounding up keeps a speed
    // of 1 from turning into 0.
    return static_cast<uint8_t>(std::min((groundSpeed + 9) / 10, 255));
}
} // namespace

void MinimapBlock::update()
{
    // A new block starts out flagged, so its first update paints even if no colour was ever set.
    if (!m_mustUpdate) return;
    const ImagePtr image = std::make_shared<Image>(m_size);
    if (paint(*image))
        m_texture = std::make_shared<Texture>(image, true, false);
    else
        m_texture.reset();
    m_mustUpdate = false;
}

bool MinimapBlock::paint(Image& image) const
{
    // No colour is opaque black; colour 0 and the indices past the palette stay see-through.
    static constexpr auto kPixels = [] {
        std::array<uint32_t, 256> pixels{};
        for (int color = 1; color < minimappalette::kColors; ++color)
            pixels[color] = minimappalette::rgbaOf(static_cast<uint8_t>(color));
        pixels[MinimapTile::kNoColor] = 0xFF000000u;
        return pixels;
    }();
    // Each pixel is written as one 32-bit value, so the image must have four channels and as many
    // pixels as the block has tiles, in the row order of indexOf.
    auto* pixels = reinterpret_cast<uint32_t*>(image.getPixelData());
    bool coloured = false;
    for (size_t i = 0; i < m_tiles.size(); ++i) {
        const uint8_t color = m_tiles[i].color;
        pixels[i] = kPixels[color];
        // No early exit on the first colour, because every pixel still has to be written.
        coloured |= color != MinimapTile::kNoColor;
    }
    return coloured;
}

void Minimap::init()
{
    // The highest floor is itself a valid index: a maximum of 15 needs 16 entries.
    m_floors.resize(static_cast<size_t>(g_gameConfig.getMapMaxZ()) + 1);
    g_map.setMinimapHook([this](const Position& position, const TilePtr& tile) { updateTile(position, tile); });
}

void Minimap::terminate()
{
    // Unhooked before the cleaning, or a later tile change would make blocks again.
    g_map.setMinimapHook(nullptr);
    clean();
}

// Swaps each floor for an empty one and keeps their number, so updates go on working afterwards.
void Minimap::clean()
{
    std::vector<Floor> dropped;
    {
        std::lock_guard lock(m_lock);
        for (Floor& floor : m_floors)
            dropped.push_back(std::exchange(floor, {}));
    }
    // The blocks' textures are released outside the lock.
}

// Takes no lock itself: it relies on running on the thread that makes the changes.
MinimapBlock* Minimap::findBlock(const Position& position) const
{
    if (!position.isMapPosition() || position.z >= m_floors.size()) return nullptr;
    const Floor& floor = m_floors[position.z];
    const auto it = floor.find(MinimapBlock::keyOf(position));
    return it == floor.end() ? nullptr : it->second.get();
}

// Indexes m_floors unchecked, so callers test z first. A new key starts as a null pointer and is
// filled before anyone else can see it under the lock.
MinimapBlock& Minimap::findOrCreateBlockLocked(uint8_t z, uint32_t key)
{
    MinimapBlockPtr& block = m_floors[z][key];
    if (!block) block = std::make_shared<MinimapBlock>();
    return *block;
}

bool Minimap::hasBlock(const Position& position) const
{
    return findBlock(position) != nullptr;
}

MinimapBlock* Minimap::getBlock(const Position& position)
{
    if (!position.isMapPosition() || position.z >= m_floors.size()) return nullptr;
    // An existing block is returned without locking; only adding one changes the floor that other
    // threads read.
    if (MinimapBlock* block = findBlock(position)) return block;
    std::lock_guard lock(m_lock);
    return &findOrCreateBlockLocked(position.z, MinimapBlock::keyOf(position));
}

const MinimapTile& Minimap::getTile(const Position& position)
{
    const MinimapBlock* block = findBlock(position);
    return block ? block->getTile(position) : kDefaultTile;
}

// The tile is copied under the lock, and the shared pointer keeps its block alive even if clean
// drops it meanwhile.
std::pair<MinimapTile, MinimapBlockPtr> Minimap::getTileCopy(const Position& position)
{
    if (!position.isMapPosition()) return {kDefaultTile, nullptr};
    std::lock_guard lock(m_lock);
    if (position.z >= m_floors.size()) return {kDefaultTile, nullptr};
    const Floor& floor = m_floors[position.z];
    const auto it = floor.find(MinimapBlock::keyOf(position));
    if (it == floor.end()) return {kDefaultTile, nullptr};
    return {it->second->getTile(position), it->second};
}

void Minimap::updateTile(const Position& position, const TilePtr& tile)
{
    if (!position.isMapPosition() || position.z >= m_floors.size()) return;
    // What an absent tile leaves behind. It lacks the seen flag, so loadImage may still colour the
    // position.
    MinimapTile recorded{MinimapTileNotPathable | MinimapTileNotWalkable, MinimapTile::kNoColor,
                         MinimapTile::kDefaultSpeed};
    if (tile) {
        recorded.color = tile->getMinimapColorByte();
        recorded.flags = MinimapTileWasSeen;
        if (!tile->isWalkable(true)) recorded.flags |= MinimapTileNotWalkable;
        if (!tile->isPathable()) recorded.flags |= MinimapTileNotPathable;
        recorded.speed = storedSpeedOf(tile->getGroundSpeed());
    }

    // Taken only now, so the spin lock is not held while the tile works out its colour and flags.
    std::lock_guard lock(m_lock);
    MinimapBlock& block = findOrCreateBlockLocked(position.z, MinimapBlock::keyOf(position));
    MinimapTile& stored = block.getTile(position);
    // Compared before the old tile is overwritten. Only colour shows in the picture, so a change
    // of flags or speed costs no repaint.
    if (stored.color != recorded.color) block.setMustUpdate();
    stored = recorded;
    block.setWasSeen();
}

bool Minimap::loadImage(const std::string& fileName, const Position& topLeft, float colorFactor)
{
    ImagePtr image;
    try {
        image = Image::load(fileName);
    } catch (const std::exception& e) {
        g_logger.warning("failed to load minimap image: {}", e.what());
    }
    // A picture that cannot be decoded was reported by the loader.
    if (!image) return false;
    // Factors this small, zero and negatives included, mean unchanged colours.
    if (colorFactor <= 0.01f) colorFactor = 1.0f;
    const uint8_t water = minimappalette::indexOf(0x33, 0x00, 0xcc);
    // Drops the fraction and keeps the low eight bits: 200 at a factor of 1.5 is 300 and becomes
    // 44.
    const auto scaled = [colorFactor](uint8_t component) {
        return static_cast<uint8_t>(static_cast<int64_t>(component * colorFactor) & 0xFF);
    };

    const int channels = image->getChannels();
    const uint8_t* pixels = image->getPixelData();
    // Held for the whole picture, so a reader using getTileCopy finds either none of it or all of
    // it.
    std::lock_guard lock(m_lock);
    for (int y = 0; y < image->getHeight(); ++y) {
        for (int x = 0; x < image->getWidth(); ++x) {
            // Rows lie one after another: pixel (3, 2) of a picture 100 wide with 4 channels
            // starts at byte (200 + 3) * 4 = 812.
            const uint8_t* pixel = pixels + (static_cast<size_t>(y) * image->getWidth() + x) * channels;
            const uint8_t alpha = channels == 4 ? pixel[3] : 255;
            // With fewer than three channels the first one serves as grey for red, green and blue.
            const uint8_t index = channels >= 3
                                      ? minimappalette::indexOf(scaled(pixel[0]), scaled(pixel[1]), scaled(pixel[2]))
                                      : minimappalette::indexOf(scaled(pixel[0]), scaled(pixel[0]), scaled(pixel[0]));
            // The test uses the index after scaling, so colorFactor affects which pixels count as
            // water. Skipped pixels make no block.
            if (index == water || alpha == 0) continue;
            const Position position{topLeft.x + x, topLeft.y + y, topLeft.z};
            // A picture placed partly off the map colours only what lies on it.
            if (!position.isMapPosition() || position.z >= m_floors.size()) continue;
            MinimapBlock& block = findOrCreateBlockLocked(position.z, MinimapBlock::keyOf(position));
            MinimapTile& tile = block.getTile(position);
            if (tile.hasFlag(MinimapTileWasSeen)) continue;
            tile.color = index;
            // Clears the blocked flags updateTile sets for an absent tile; the stored speed stays.
            tile.flags = 0;
            block.setMustUpdate();
        }
    }
    return true;
}

void Minimap::saveImage(const std::string& /*fileName*/, const Rect& /*mapRect*/) {}
