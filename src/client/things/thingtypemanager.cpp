/*
 * Keeps the registry of thing types and races and answers queries on it. The init call must come
 * before a loader fills the lists, because the null type it makes stands in for ids without a
 * type; it also connects the garbage collection, which terminate disconnects. Look-ups of one type
 * share findThingType, which checks category and id and logs a miss, while the searches walk a
 * whole list in order.
 */
#include "client/things/thingtypemanager.h"

#include "client/things/thingtype.h"
#include "client/things/thingtypecollectables.h"
#include "framework/core/logger.h"
#include "framework/graphics/garbagecollection/garbagecollection.h"
#include "framework/stdext/exception.h"

#include <algorithm>
#include <memory>

ThingTypeManager g_things;

namespace {

ThingTypeCollectables g_collectableThingTypes;

const RaceType kNullRace;

} // namespace

void ThingTypeManager::init()
{
    m_nullThingType = std::make_shared<ThingType>();
    for (ThingTypeList& types : m_thingTypes)
        types.resize(1, m_nullThingType);
    GarbageCollection::setThingTypes(&g_collectableThingTypes);
}

void ThingTypeManager::terminate()
{
    // Disconnected first, so that the collection has no way to the lists while they are emptied.
    GarbageCollection::setThingTypes(nullptr);
    for (ThingTypeList& types : m_thingTypes)
        types.clear();
    m_races.clear();
    m_houses.clear();
    m_nullThingType.reset();
    m_proficiencyThings.clear();
    m_proficiencyThingsDirty = true;
    m_proficienciesFile.clear();
    dropCatalogContent();
}

// The answer points into the category's list, so it holds only until that list is resized or
// cleared.
const ThingTypePtr* ThingTypeManager::findThingType(uint16_t id, ThingCategory category) const
{
    if (isValidCategory(category) && id < m_thingTypes[category].size()) return &m_thingTypes[category][id];
    g_logger.error("invalid thing type client id {} in category {}", id, static_cast<int>(category));
    return nullptr;
}

const ThingTypePtr& ThingTypeManager::getThingType(uint16_t id, ThingCategory category)
{
    const ThingTypePtr* found = findThingType(id, category);
    return found ? *found : m_nullThingType;
}

ThingType* ThingTypeManager::getRawThingType(uint16_t id, ThingCategory category)
{
    const ThingTypePtr* found = findThingType(id, category);
    return found ? found->get() : nullptr;
}

void ThingTypeManager::throwInvalidCategory(ThingCategory category)
{
    throw stdext::exception("invalid thing type category {}", static_cast<int>(category));
}

ThingTypeList ThingTypeManager::findThingTypeByAttr(ThingAttr attr, ThingCategory category) const
{
    ThingTypeList found;
    const uint64_t mask = thingAttrToThingFlagAttr(attr);
    if (mask == 0 || !isValidCategory(category)) return found;
    for (const ThingTypePtr& type : m_thingTypes[category])
        if (type->hasAttribute(attr)) found.push_back(type);
    return found;
}

const ThingTypeList& ThingTypeManager::getProficiencyThings()
{
    // The list is collected on the first call after the flag was set. Code that changes item types
    // must set the flag, or the old selection is answered.
    if (m_proficiencyThingsDirty) {
        m_proficiencyThings.clear();
        for (const ThingTypePtr& type : m_thingTypes[ThingCategoryItem])
            if (type->getProficiencyId() != 0) m_proficiencyThings.push_back(type);
        m_proficiencyThingsDirty = false;
    }
    return m_proficiencyThings;
}

ThingTypeList ThingTypeManager::getCyclopediaItems() const
{
    ThingTypeList found;
    for (const ThingTypePtr& type : m_thingTypes[ThingCategoryItem])
        if (type->getCyclopediaType() != 0) found.push_back(type);
    return found;
}

std::string ThingTypeManager::getCyclopediaItemName(uint16_t id)
{
    const ThingTypePtr& type = getThingType(id, ThingCategoryItem);
    // An unknown id and an entry without a type both arrive as the null type. The pointer itself
    // is empty only while no null type exists, before init or after terminate.
    if (!type || type->isNull()) return {};
    const std::string& marketName = type->getMarketData().name;
    return marketName.empty() ? type->getName() : marketName;
}

const RaceType& ThingTypeManager::getRaceData(uint32_t raceId) const
{
    const auto it =
        std::find_if(m_races.begin(), m_races.end(), [&](const RaceType& race) { return race.raceId == raceId; });
    // A found race is a reference into the list and ends when the races are cleared or read again;
    // copy it to keep it longer.
    return it == m_races.end() ? kNullRace : *it;
}

std::vector<RaceType> ThingTypeManager::getRacesByName(const std::string& name) const
{
    std::vector<RaceType> found;
    for (const RaceType& race : m_races)
        if (race.name.find(name) != std::string::npos) found.push_back(race);
    return found;
}
