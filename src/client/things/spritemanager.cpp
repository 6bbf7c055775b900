/*
 * Loads the sprite file of the older assets and reads single images out of it. loadSpr picks the
 * format, and the loader of that format opens the handle set through load, then parses the header
 * on the first handle and leaves m_dataOffset where later reads start counting. getSpriteImage
 * claims one handle, reads with the matching reader and gives the handle back. Loading replaces
 * the handle set as a whole, so a read under way keeps the streams it began with.
 */
#include "client/things/spritemanager.h"

#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/things/classicsprite.h"
#include "client/things/spriteappearances.h"
#include "framework/app/graphicalapplication.h"
#include "framework/app/threadpool.h"
#include "framework/core/logger.h"
#include "framework/core/resources/filestream.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/graphics/image.h"
#include "framework/luaengine/luacallfield.h"
#include "framework/luaengine/luainterface.h"
#include "framework/stdext/exception.h"
#include "framework/stdext/string.h"
#include "framework/stdext/thread.h"

#include <charconv>
#include <exception>

SpriteManager g_sprites;

namespace {

constexpr uint32_t kCwmVersion = 1;
// A handle starts at 0 and then moves between these two values; only 1 bars a reader, so a fresh
// handle can be claimed like a freed one.
constexpr int32_t kHandleInUse = 1;
constexpr int32_t kHandleFree = 2;
constexpr uint8_t kMinCwmSpriteSize = 33;

// The id text of a table entry; anything but a whole decimal number of 32 bits is refused.
int32_t cwmIdOf(const std::string& name)
{
    int32_t id = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), id);
    // from_chars stops at the first character that does not fit, so "12a" gives 12 without an
    // error and only the end comparison refuses it; a number past 2147483647 sets the error.
    if (error != std::errc() || end != name.data() + name.size() || name.empty())
        throw stdext::exception("invalid sprite id '{}'", name);
    return id;
}

// Gives the handle back when the read ends, also by an exception.
struct HandleRelease
{
    SpriteFileHandle& handle;
    ~HandleRelease() { handle.state.store(kHandleFree); }
};

} // namespace

// Decided afresh on each call: protocol version 1280 still reads sprite files, 1281 goes to the
// sheets unless the feature is set.
bool usesSpriteSheets()
{
    return g_game.getProtocolVersion() > 1280 && !g_game.getFeature(Mwk::GameOlderAssetFilesWithAppearanceFlags);
}

// Clears the header fields before looking for a file, so when neither exists the count of 0 makes
// getSpriteImage refuse every id, although the previous handle set is still in place.
bool SpriteManager::loadSpr(std::string file)
{
    m_signature = 0;
    m_spritesCount = 0;
    m_cwm = false;
    m_loaded = false;
    const std::string cwm = g_resources.guessFilePath(file, "cwm");
    // An existing CWM file settles the format: when loadCwm fails, the classic file is not tried.
    if (g_resources.fileExists(cwm)) {
        m_cwm = true;
        return loadCwm(file);
    }
    const std::string spr = g_resources.guessFilePath(file, "spr");
    if (g_resources.fileExists(spr)) return loadClassic(spr);
    g_logger.error("Failed to load sprites from '{}': neither '{}' nor '{}' exists", file, cwm, spr);
    return false;
}

bool SpriteManager::loadClassic(const std::string& file)
{
    try {
        // load opens whatever m_path names, so the path has to be set first.
        m_path = file;
        load();
        FileStream& fin = *handles()->front()->file;
        fin.seek(0);
        m_signature = fin.getU32();
        // With 32-bit ids the count takes four bytes and the address table starts at byte 8,
        // otherwise two bytes and byte 6.
        m_spritesCount = g_game.getFeature(Mwk::GameSpriteIds32Bit) ? fin.getU32() : fin.getU16();
        m_dataOffset = fin.tell();
        m_loaded = true;
        g_lua.callGlobalField("g_sprites", "onLoadSpr", file);
        return true;
    } catch (const std::exception& e) {
        g_logger.error("Failed to load sprites from '{}': {}", file, e.what());
        return false;
    }
}

bool SpriteManager::loadCwm(const std::string& file)
{
    m_cwmSprites.clear();
    try {
        if (g_gameConfig.getSpriteSize() < kMinCwmSpriteSize) {
            g_logger.error("Change your sprite size to 64x64 or larger for CWM support '{}'", file);
            return false;
        }
        m_path = g_resources.guessFilePath(file, "cwm");
        load();
        FileStream& fin = *handles()->front()->file;
        fin.seek(0);
        if (fin.getU8() != kCwmVersion) {
            g_logger.error("Invalid CWM file version - {}", m_path);
            return false;
        }
        m_spritesCount = fin.getU16();
        const uint32_t entries = fin.getU32();
        // A hostile count must not reserve more than the file can hold (each entry takes 10 bytes or more).
        m_cwmSprites.reserve(std::min<uint32_t>(entries, fin.size() / 10));
        for (uint32_t i = 0; i < entries; ++i) {
            CwmSprite sprite;
            sprite.offset = fin.getU32();
            sprite.size = fin.getU32();
            sprite.name = fin.getString();
            sprite.id = cwmIdOf(sprite.name);
            // Names that parse to the same id, such as "7" and "07", share one slot, and the later
            // entry wins.
            m_cwmSprites.insert_or_assign(sprite.id, std::move(sprite));
        }
        // Image offsets count from the end of the table, which is known only once every entry has
        // been read.
        m_dataOffset = fin.tell();
        if (m_spritesCount == 0) {
            g_logger.error("Failed to load sprites from '{}' - no sprites", m_path);
            return false;
        }
        m_loaded = true;
        g_lua.callGlobalField("g_sprites", "onLoadCWMSpr", m_path);
        return true;
    } catch (const std::exception& e) {
        g_logger.error("Failed to load sprites from '{}': {}", file, e.what());
        return false;
    }
}

// Drops the handles and the header values but keeps m_path, so reload can open the file again; the
// count stays 0 until loadSpr reads a header.
void SpriteManager::unload()
{
    m_signature = 0;
    m_spritesCount = 0;
    m_loaded = false;
    m_cwmSprites.clear();
    m_files.store(nullptr);
    m_loadGeneration.fetch_add(1, std::memory_order_acq_rel);
}

void SpriteManager::load()
{
    auto set = std::make_shared<HandleSet>();
    // At least one slot, because the loaders read the header through the front handle.
    const size_t slots = std::max<size_t>(1, g_asyncPool.threadCount());
    for (size_t i = 0; i < slots; ++i)
        set->push_back(std::make_unique<SpriteFileHandle>());
    if (g_app.isLoadingAsyncTexture()) {
        for (const auto& handle : *set)
            handle->file = g_resources.openFile(m_path);
    } else {
        // The other slots keep a null stream and give no image, so after a switch to asynchronous
        // textures the set must be opened anew before all of them can read.
        set->front()->file = g_resources.openFile(m_path);
        set->front()->file->cache();
    }
    m_files.store(std::move(set));
    // Raised after the set is stored, so a thread that sees the new number finds this set or a
    // later one.
    m_loadGeneration.fetch_add(1, std::memory_order_acq_rel);
}

// Opens new streams without parsing the header again, so the count, the offset and the CWM table
// must still match the file.
void SpriteManager::reload()
{
    if (!m_path.empty()) load();
}

ImagePtr SpriteManager::getSpriteImage(int id, bool& loading)
{
    if (usesSpriteSheets()) return g_spriteAppearances.getSpriteImage(id, loading);
    // Past the count the address table ends: such an id is no sprite, like 0.
    if (id <= 0 || static_cast<uint32_t>(id) > m_spritesCount) return nullptr;
    // This local share keeps the handles alive until the read ends, even if the set is swapped
    // meanwhile.
    const std::shared_ptr<const HandleSet> set = handles();
    if (!set || set->empty()) return nullptr;
    // Threads can share a slot: with 4 handles, ids 5 and 9 both land on slot 1.
    const size_t slot = g_app.isLoadingAsyncTexture() ? stdext::getThreadId() : 0;
    SpriteFileHandle& handle = *(*set)[slot % set->size()];
    // The exchange tests and claims in one step, so only one of two readers gets the handle; the
    // other returns at once rather than wait.
    if (handle.state.exchange(kHandleInUse) == kHandleInUse) {
        loading = true;
        return nullptr;
    }
    // Created only after the claim, so a reader turned away above cannot free a handle that
    // another holds.
    const HandleRelease release{handle};
    if (!handle.file) return nullptr;
    try {
        return m_cwm ? readCwm(id, *handle.file) : readClassic(id, *handle.file);
    } catch (const std::exception& e) {
        g_logger.error("Failed to get sprite id {}: {}", id, e.what());
        return nullptr;
    }
}

ImagePtr SpriteManager::readClassic(int id, FileStream& file) const
{
    // One address of four bytes per id, counted from 1: with the table at byte 8, id 3 is found at
    // 8 + 2 * 4 = 16.
    file.seek(m_dataOffset + static_cast<uint32_t>(id - 1) * 4);
    const uint32_t address = file.getU32();
    if (address == 0) return nullptr;
    file.seek(address);
    file.skip(3);
    const uint16_t size = file.getU16();
    // Each thread reuses its own buffer from sprite to sprite; the 16-bit size limits it to 65535
    // bytes.
    thread_local std::vector<uint8_t> buffer;
    buffer.resize(size);
    if (size != 0 && file.read(buffer.data(), 1, size) != size) file.throwError("sprite data is cut short");
    return decodeClassicSprite(buffer, g_gameConfig.getSpriteSize(), g_game.getFeature(Mwk::GameSpritePixelsRgba));
}

ImagePtr SpriteManager::readCwm(int id, FileStream& file) const
{
    const auto found = m_cwmSprites.find(id);
    if (found == m_cwmSprites.end()) return nullptr;
    const CwmSprite& sprite = found->second;
    // Checked before the allocation, since a damaged 32-bit size could ask for almost 4 GB.
    if (sprite.size > file.size()) file.throwError("sprite image is larger than the file");
    file.seek(m_dataOffset + sprite.offset);
    std::vector<uint8_t> png(sprite.size);
    if (sprite.size != 0 && file.read(png.data(), 1, sprite.size) != sprite.size)
        file.throwError("sprite image is cut short");
    return Image::loadPNG(png.data(), png.size(), sprite.name);
}
