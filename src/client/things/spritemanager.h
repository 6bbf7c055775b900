#pragma once

#include "framework/core/resources/declarations.h"
#include "framework/graphics/declarations.h"

#include <absl/container/flat_hash_map.h>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One reader's way into the sprite file: its stream and whether a reader holds it (0 fresh, 1 in use, 2 free).
struct SpriteFileHandle
{
    FileStreamPtr file;
    std::atomic<int32_t> state{0};
};

// An image of the alternative sprite file: where its PNG bytes lie after the table.
struct CwmSprite
{
    std::string name;
    uint32_t offset{0};
    uint32_t size{0};
    int32_t id{0};
};

// The sprite images of the older assets (`g_sprites`), read from a classic sprite file (run-length squares
// of the configured sprite size) or an alternative one (PNG images by id); with the catalog assets every
// request goes to the sprite sheets. Images are read on any thread, each handle by one reader at a time;
// loading and unloading run on the logic thread.
class SpriteManager
{
public:
    void init() {}
    void terminate() { unload(); }

    // The alternative file when there is one, else the classic file.
    bool loadSpr(std::string file);
    void unload();
    // Opens a new handle set for the loaded file (one stream per pool worker when textures load
    // asynchronously, else one cached stream); readers still holding the old set finish on it.
    void load();
    void reload();

    bool isLoaded() const { return m_loaded; }
    uint32_t getSprSignature() const { return m_signature; }
    uint32_t getSpritesCount() const { return m_spritesCount; }

    // Null for no sprite; null with `loading` set while another reader holds this thread's handle.
    ImagePtr getSpriteImage(int id, bool& loading);
    // Grows with every load and unload, so that a texture build that missed a sprite waits for new sprites.
    uint32_t getLoadGeneration() const { return m_loadGeneration.load(std::memory_order_acquire); }

private:
    using HandleSet = std::vector<std::unique_ptr<SpriteFileHandle>>;
    friend class SpriteManagerPeer;

    bool loadClassic(const std::string& file);
    bool loadCwm(const std::string& file);
    ImagePtr readClassic(int id, FileStream& file) const;
    ImagePtr readCwm(int id, FileStream& file) const;
    std::shared_ptr<const HandleSet> handles() const { return m_files.load(); }

    std::string m_path;
    bool m_cwm{false};
    bool m_loaded{false};
    uint32_t m_signature{0};
    uint32_t m_spritesCount{0};
    uint32_t m_dataOffset{0};
    std::atomic<std::shared_ptr<const HandleSet>> m_files;
    std::atomic<uint32_t> m_loadGeneration{1};
    absl::flat_hash_map<int32_t, CwmSprite> m_cwmSprites;
};

extern SpriteManager g_sprites;

// Whether the assets in use are the catalog's: sprite sheets and appearances.
bool usesSpriteSheets();
