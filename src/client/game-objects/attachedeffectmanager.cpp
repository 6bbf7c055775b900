/*
 * Keeps one template per id in `m_effects` and hands out clones of it. Both register functions
 * refuse a taken id, store a bare template, fill in its thing or image, and return the template
 * itself, so changes a script makes to that result reach the object `getById` clones later.
 */
#include "client/game-objects/attachedeffectmanager.h"

#include "client/game-objects/attachedeffect.h"
#include "framework/core/logger.h"
#include "framework/core/resources/resourcemanager.h"

AttachedEffectManager g_attachedEffects;

bool AttachedEffectManager::isTaken(uint16_t id, const std::string& name, std::string_view caller) const
{
    if (!m_effects.contains(id)) return false;
    g_logger.error("AttachedEffectManager::{}({}, {}): has already been registered.", caller, id, name);
    return true;
}

AttachedEffect& AttachedEffectManager::store(uint16_t id, const std::string& name)
{
    // On a taken id, `emplace` would keep the old entry and return that one, so callers ask
    // `isTaken` first. The reference stays valid when the map grows, since the effect lives behind
    // its shared pointer.
    return *m_effects.emplace(id, std::make_shared<AttachedEffect>(id, name)).first->second;
}

AttachedEffectPtr AttachedEffectManager::registerByThing(uint16_t id, const std::string& name, uint16_t thingId,
                                                         ThingCategory category)
{
    if (isTaken(id, name, "registerByThing")) return nullptr;
    AttachedEffect& effect = store(id, name);
    effect.m_thingId = thingId;
    effect.m_thingCategory = category;
    return m_effects.at(id);
}

AttachedEffectPtr AttachedEffectManager::registerByImage(uint16_t id, const std::string& name, const std::string& path,
                                                         bool smooth)
{
    if (isTaken(id, name, "registerByImage")) return nullptr;
    const std::string file = g_resources.guessFilePath(g_resources.resolvePath(path), "png");
    // Checked before `store`, so a missing image leaves the id free for another try.
    if (!g_resources.fileExists(file)) {
        g_logger.error("AttachedEffectManager::registerByImage({}, {}): Texture({}) not found.", id, name, path);
        return nullptr;
    }
    AttachedEffect& effect = store(id, name);
    effect.m_imagePath = path;
    effect.m_smooth = smooth;
    return m_effects.at(id);
}

AttachedEffectPtr AttachedEffectManager::getById(uint16_t id)
{
    const auto it = m_effects.find(id);
    if (it == m_effects.end()) {
        g_logger.error("AttachedEffectManager::getById({}): not found.", id);
        return nullptr;
    }
    const AttachedEffect& effect = *it->second;
    const uint16_t thingId = effect.getThingId();
    // A thing id of 0 skips the check. A failure leaves the template registered, so a later call
    // can succeed once the type exists.
    if (thingId != 0 && !AttachedEffect::namesThingType(thingId, effect.getThingCategory())) {
        g_logger.error("AttachedEffectManager::getById({}): invalid thing with id {}.", id, thingId);
        return nullptr;
    }
    return effect.clone();
}
