#pragma once

#include "client/things/declarations.h"
#include "client/things/housetype.h"
#include "client/things/racetype.h"
#include "client/things/thingattr.h"
#include "client/things/thingcategory.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

// The registry of thing types (`g_things`): one list per category indexed by client id, where ids without a
// type hold the shared null type, and the races and houses of the static data. The asset loaders fill it on
// the logic thread before the game draws; afterwards it is only read.
class ThingTypeManager
{
public:
    // Makes the null type and leaves each category with one entry, id 0; an entry already there stays.
    void init();
    // Lets every type and record go, and tells the garbage collection there is nothing left to collect.
    void terminate();

    // Reads a thing-type file of the configured client version into the four lists; a failure logs one line
    // and keeps what was read before it.
    bool loadDat(std::string file);

    // Whether texture builds double atlases that have no high-resolution image; read by builders on any thread.
    void setHdRuntimeUpscale(bool enabled) { m_hdRuntimeUpscale.store(enabled, std::memory_order_relaxed); }
    bool isHdRuntimeUpscale() const { return m_hdRuntimeUpscale.load(std::memory_order_relaxed); }
    bool isDatLoaded() const { return m_datLoaded; }
    uint32_t getDatSignature() const { return m_datSignature; }
    uint16_t getContentRevision() const { return m_contentRevision; }

    // Reads an asset directory (a prefix ending in a separator): its catalogue, sprite sheets and appearances
    // file, which replace every type. With the older thing-type file in use (game feature 100) the prefix names
    // the appearances file instead, and only the item types it names gain properties. A failure logs one line.
    bool loadAppearances(const std::string& dir);
    // Reads the races and houses of the directory's static data in place of the ones before; a failure logs one
    // line, and may leave both lists emptied when it comes after the file was parsed.
    bool loadStaticData(const std::string& dir);
    // With proficiencies on (game feature 135), keeps the path of the catalogue's proficiencies file when it
    // exists; the scripts read the file themselves.
    bool resolveProficienciesFile(const std::string& dir);
    // The kept path while proficiencies are on and the file is still there; else empty.
    std::string getProficienciesFile() const;
    // Applies a markup document's opacity, image and full-ground settings to loaded types, before their textures
    // are built. A failure logs one line; what the document set before it stays.
    bool loadMwml(const std::string& file);
    // The directory's parsed catalogue, read again only when its path changes; throws the JSON parser's error.
    const nlohmann::json& getCatalogContent(const std::string& dir);
    void dropCatalogContent();
    const std::string& getAssetsHash() const { return m_assetsHash; }

    // An id outside its category's list logs an error and answers the null type (getRawThingType: null).
    const ThingTypePtr& getThingType(uint16_t id, ThingCategory category);
    ThingType* getRawThingType(uint16_t id, ThingCategory category);
    // Throws stdext::exception for a category that is none of the four. In the header: every drawn item asks
    // for its list several times a frame.
    const ThingTypeList& getThingTypes(ThingCategory category)
    {
        if (!isValidCategory(category)) throwInvalidCategory(category);
        return m_thingTypes[category];
    }
    const ThingTypePtr& getNullThingType() const { return m_nullThingType; }

    // The types of the category that have the attribute's property bit; none for an attribute without one.
    ThingTypeList findThingTypeByAttr(ThingAttr attr, ThingCategory category) const;
    // The item types with a proficiency id.
    const ThingTypeList& getProficiencyThings();
    // The item types that the cyclopedia shows.
    ThingTypeList getCyclopediaItems() const;
    // The item's market name, else its name; empty when the id has no item type.
    std::string getCyclopediaItemName(uint16_t id);

    // The first race of that id, or the null race.
    const RaceType& getRaceData(uint32_t raceId) const;
    // Every race whose name contains the text (case-sensitive; an empty text matches all).
    std::vector<RaceType> getRacesByName(const std::string& name) const;
    // Every race, in the static data's order, without a copy.
    const std::vector<RaceType>& getRaces() const { return m_races; }
    const std::vector<HouseType>& getHouseList() const { return m_houses; }

private:
    // The loaders' tests fill the registry as a loader would.
    friend class ThingTypeManagerPeer;

    static bool isValidCategory(ThingCategory category) { return category < ThingInvalidCategory; }
    [[noreturn]] static void throwInvalidCategory(ThingCategory category);
    // The entry of the id, or null with the error logged.
    const ThingTypePtr* findThingType(uint16_t id, ThingCategory category) const;
    void readAssetsHash(const std::string& dir);
    void applyItemAppearanceFlags(const std::string& dir);

    std::array<ThingTypeList, ThingLastCategory> m_thingTypes;
    std::vector<RaceType> m_races;
    std::vector<HouseType> m_houses;
    ThingTypePtr m_nullThingType;
    std::atomic<bool> m_hdRuntimeUpscale{false};
    bool m_datLoaded{false};
    uint32_t m_datSignature{0};
    uint16_t m_contentRevision{0};
    ThingTypeList m_proficiencyThings;
    bool m_proficiencyThingsDirty{true};
    std::string m_assetsHash;
    std::string m_proficienciesFile;
    std::string m_catalogPath;
    std::shared_ptr<const nlohmann::json> m_catalog;
};

extern ThingTypeManager g_things;
