/*
 * Fills the client's thing types from a protobuf appearances file, in one of two ways chosen by a
 * game feature. The older way only adds flags to item types that exist already. The other reads
 * the asset catalogue, registers its sprite sheets and then builds the item, creature, effect and
 * missile lists anew. The parsed catalogue is cached in the manager until a load succeeds or
 * fails, and the protobuf is freed before the heap is trimmed.
 */
#include "client/game/game.h"
#include "client/protobuf/appearances.pb.h"
#include "client/things/assetcatalog.h"
#include "client/things/protobuffile.h"
#include "client/things/spriteappearances.h"
#include "client/things/thingtype.h"
#include "client/things/thingtypemanager.h"
#include "framework/core/logger.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/graphics/garbagecollection/garbagecollection.h"
#include "framework/stdext/exception.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace pb = marlwick::protobuf::appearances;

namespace {

// Thing types are looked up by 16-bit ids: a larger one could never be reached, and would size the list by it.
uint16_t appearanceId(const pb::Appearance& appearance, const char* list)
{
    if (appearance.id() > std::numeric_limits<uint16_t>::max())
        throw stdext::exception("{} {} has an id above {}", list, appearance.id(),
                                std::numeric_limits<uint16_t>::max());
    return static_cast<uint16_t>(appearance.id());
}

void buildCategory(ThingTypeList& types, ThingCategory category, const char* list,
                   const google::protobuf::RepeatedPtrField<pb::Appearance>& appearances, const ThingTypePtr& nullType)
{
    // The first pass checks every id before the list is touched, so an id that is too large throws
    // with the old list intact. It also makes the narrowing cast in the second pass lossless.
    uint16_t largest = 0;
    for (const pb::Appearance& appearance : appearances)
        largest = std::max(largest, appearanceId(appearance, list));
    // Ids are indexes, and gaps share the null type: ids 100 and 103 give 104 slots, two of them
    // real. An empty list still gets slot 0.
    types.assign(size_t{largest} + 1, nullType);
    for (const pb::Appearance& appearance : appearances) {
        auto type = std::make_shared<ThingType>();
        type->unserializeAppearance(static_cast<uint16_t>(appearance.id()), category, appearance);
        types[appearance.id()] = std::move(type);
    }
}

// Registers the catalogue's sheets in its order, each cut to what its sprite size holds.
void registerSheets(const std::vector<AssetCatalogSheet>& sheets, const std::string& dir)
{
    // Sheets of an earlier load go first, so the new ones do not mix with them.
    g_spriteAppearances.unload();
    int largestLastId = 0;
    for (const AssetCatalogSheet& sheet : sheets) {
        // A sheet starting at sprite 100 that holds 36 sprites ends at 135, so a listed last id of
        // 143 is cut to 135.
        const int capacity = sheet.firstSpriteId + SpriteAppearances::getSpritesPerSheet(sheet.spriteType) - 1;
        int lastId = sheet.lastSpriteId;
        if (capacity < lastId) {
            g_logger.debug("Sprite sheet '{}' lastspriteid {} exceeds capacity {}, clamping to {}", sheet.file, lastId,
                           capacity, capacity);
            lastId = capacity;
        }
        g_spriteAppearances.addSpriteSheet(sheet.firstSpriteId, lastId, sheet.spriteType, sheet.file);
        largestLastId = std::max(largestLastId, lastId);
    }
    // The count is one above the highest id kept after clamping, so that id itself lies within it;
    // with no sheets it is 1.
    g_spriteAppearances.setSpritesCount(largestLastId + 1);
    g_spriteAppearances.setPath(dir);
}

} // namespace

const nlohmann::json& ThingTypeManager::getCatalogContent(const std::string& dir)
{
    const std::string path = g_resources.resolvePath(g_resources.guessFilePath(dir + "catalog-content", "json"));
    // Parses again only when the path differs or the cache was dropped. The returned reference
    // lasts until either happens, so callers must not keep it beyond that.
    if (!m_catalog || path != m_catalogPath) {
        m_catalog = std::make_shared<const nlohmann::json>(nlohmann::json::parse(g_resources.readFileContents(path)));
        m_catalogPath = path;
    }
    return *m_catalog;
}

void ThingTypeManager::dropCatalogContent()
{
    m_catalog.reset();
    m_catalogPath.clear();
}

void ThingTypeManager::readAssetsHash(const std::string& dir)
{
    try {
        m_assetsHash = g_resources.readFileContents(g_resources.guessFilePath(dir + "assets", "json.sha256"));
    } catch (const std::exception& e) {
        // A missing hash file does not stop the load: this fixed text takes the hash's place and a
        // warning is logged.
        m_assetsHash = "appearancesHash";
        g_logger.warning("Cannot load asset hash identifier from assets.json.sha256: {}", e.what());
    }
}

bool ThingTypeManager::loadAppearances(const std::string& dir)
{
    readAssetsHash(dir);
    std::unique_ptr<pb::Appearances> appearances;
    try {
        if (g_game.getFeature(Mwk::GameOlderAssetFilesWithAppearanceFlags)) {
            appearances = parseProtobufFile<pb::Appearances>(g_resources.guessFilePath(dir, "dat"),
                                                             "Couldn't parse appearances.dat.");
            // Only the object list is used here. The item types must have been loaded before,
            // since an id without one is passed over.
            for (const pb::Appearance& appearance : appearances->object()) {
                ThingType* type = getRawThingType(appearanceId(appearance, "object"), ThingCategoryItem);
                if (type) type->applyAppearanceFlags(appearance.flags());
            }
        } else {
            // readAssetCatalog returns its own copies of names and numbers, so dropping the JSON
            // further down leaves this catalog intact.
            const AssetCatalog catalog = readAssetCatalog(getCatalogContent(dir));
            registerSheets(catalog.sheets, dir);
            GarbageCollection::logBootMemory("appearances: before reading the file");
            appearances =
                parseProtobufFile<pb::Appearances>(dir + catalog.appearancesFile, "Couldn't parse appearances lib.");
            GarbageCollection::logBootMemory("appearances: after parsing (protobuf alive)");
            buildCategory(m_thingTypes[ThingCategoryItem], ThingCategoryItem, "object", appearances->object(),
                          m_nullThingType);
            buildCategory(m_thingTypes[ThingCategoryCreature], ThingCategoryCreature, "outfit", appearances->outfit(),
                          m_nullThingType);
            buildCategory(m_thingTypes[ThingCategoryEffect], ThingCategoryEffect, "effect", appearances->effect(),
                          m_nullThingType);
            buildCategory(m_thingTypes[ThingCategoryMissile], ThingCategoryMissile, "missile", appearances->missile(),
                          m_nullThingType);
            GarbageCollection::logBootMemory("appearances: after building ThingTypes (protobuf still alive)");
            dropCatalogContent();
            // Set only after all four lists are built, so an exception on the way leaves the flag
            // as it was.
            m_datLoaded = true;
            m_proficiencyThingsDirty = true;
        }
    } catch (const std::exception& e) {
        // A corrected catalogue at the same path must be read again by the next attempt.
        dropCatalogContent();
        g_logger.error("Failed to load '{}' (Appearances): {}", dir, e.what());
        return false;
    }
    // The message must be freed before the trim, or its memory would still be in use and could not
    // be given back.
    appearances.reset();
    GarbageCollection::trimHeap();
    GarbageCollection::logBootMemory("appearances: after freeing the protobuf and trimming the heap");
    return true;
}
