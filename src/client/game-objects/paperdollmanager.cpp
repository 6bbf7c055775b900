/*
 * Hands out shared paperdolls by id and gives a paperdoll its thing type when it is fetched, not
 * when it is registered, so registration can come before the creature types are loaded.
 */
#include "client/game-objects/paperdollmanager.h"

#include "client/game-objects/paperdoll.h"
#include "client/things/thingtypemanager.h"
#include "framework/core/logger.h"

PaperdollManager g_paperdolls;

PaperdollPtr PaperdollManager::registerPaperdoll(uint16_t id, uint16_t thingId)
{
    if (m_paperdolls.contains(id)) {
        g_logger.error("PaperdollManager::register({}, {}): has already been registered.", id, thingId);
        return nullptr;
    }
    auto paperdoll = std::make_shared<Paperdoll>(id, thingId);
    m_paperdolls.emplace(id, paperdoll);
    return paperdoll;
}

PaperdollPtr PaperdollManager::getById(uint16_t id)
{
    const auto it = m_paperdolls.find(id);
    if (it == m_paperdolls.end()) {
        g_logger.error("PaperdollManager::getById({}): not found.", id);
        return nullptr;
    }
    const PaperdollPtr& paperdoll = it->second;
    const uint16_t thingId = paperdoll->getThingId();
    // A resolved type is kept, so later fetches skip the lookup; a paperdoll with thing id 0 is
    // returned without a type and without an error.
    if (thingId != 0 && !paperdoll->getThingType()) {
        // Ids count from 0: with 100 types, 99 is the last one accepted.
        if (thingId >= g_things.getThingTypes(ThingCategoryCreature).size()) {
            g_logger.error("PaperdollManager::getById({}): invalid thing with id {}.", id, thingId);
            return nullptr;
        }
        paperdoll->setThingType(g_things.getThingType(thingId, ThingCategoryCreature));
    }
    return paperdoll;
}
