#pragma once

#include "client/things/spritesheet.h"
#include "framework/geometry/size.h"
#include "framework/graphics/declarations.h"
#include "framework/graphics/garbagecollection/collectables.h"

#include <cstdint>
#include <string>
#include <vector>

// The sprite sheets of the catalog assets (`g_spriteAppearances`): the appearance loader registers them,
// the first thread that needs a sprite decodes its sheet, and sprites are cut out of the sheets for the
// texture builder. Sheets unused for a while are freed by the garbage collection and decoded again when
// needed. Registration, unloading and freeing run on the logic thread; sprites are cut on any thread.
class SpriteAppearances : public CollectableSpriteSheets
{
public:
    static constexpr size_t kKeptSheets = 96;

    void init();
    void terminate();
    void unload();

    // The sheet directory that prefixes every sheet's file name.
    void setPath(std::string path) { m_path = std::move(path); }
    std::string getPath() const { return m_path; }
    int32_t getSpritesCount() const { return m_spritesCount; }
    void setSpritesCount(int32_t count) { m_spritesCount = count; }
    // The last id is cut to what the sheet's sprite size holds.
    void addSpriteSheet(int32_t firstId, int32_t lastId, int32_t spriteType, std::string file);

    // Null for id 0 or an id of no sheet; with `load`, null while the sheet cannot be decoded, `loading`
    // telling whether another thread is decoding it.
    SpriteSheetPtr getSheetBySpriteId(int id, bool& loading, bool load = true);
    // True once the sheet's pixels are there; false while another thread decodes it or when it fails.
    bool loadSpriteSheet(const SpriteSheetPtr& sheet);
    // A copy of the sprite's pixels, or null (with `loading` set while its sheet is being decoded).
    ImagePtr getSpriteImage(int id, bool& loading);

    static Size getSpriteSize(int32_t spriteType);
    static int getSpritesPerSheet(int32_t spriteType);
    static int getColumns(int32_t spriteType) { return 384 / getSpriteSize(spriteType).width(); }

    // Only names below the write directory are written.
    void saveSheetToFileBySprite(int id, const std::string& file);
    void saveSpriteToFile(int id, const std::string& file);

    size_t countLoadedSheets() const;
    // The sheets idle at least that many milliseconds, then all but the most recently used 96 of the rest.
    size_t freeIdleSheets(int64_t maxIdleMillis) { return release(maxIdleMillis, kKeptSheets); }

    size_t loadedCount() const override { return countLoadedSheets(); }
    size_t release(int64_t idleMillis, size_t keep) override;

private:
    std::string m_path;
    int32_t m_spritesCount{0};
    std::vector<SpriteSheetPtr> m_sheets;
};

extern SpriteAppearances g_spriteAppearances;
