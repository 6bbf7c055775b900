/*
 * Applies what the server reports about containers, inventory, the VIP list, combat modes and the
 * outfit window to the client's state, and passes it on to the scripts. Handlers that keep state
 * store it before raising their event, so a script that reads it back sees the new values. Changes
 * to a container or to the local player are handed to that object, and are dropped when it does
 * not exist.
 */
#include "client/game-objects/attachedeffect.h"
#include "client/game-objects/container.h"
#include "client/game-objects/creature.h"
#include "client/game-objects/item.h"
#include "client/game-objects/localplayer.h"
#include "client/game-objects/outfit.h"
#include "client/game/game.h"
#include "client/game/gamefeature.h"
#include "client/game/gamehandler.h"
#include "client/game/luavaluecasts_game.h"
#include "framework/luaengine/luavaluecasts_containers.h"

#include <utility>

namespace {

constexpr uint16_t kInventoryX = 0xFFFF;

// A creature of the outfit window, facing the viewer.
std::shared_ptr<Creature> previewCreature(const Outfit& outfit)
{
    auto creature = std::make_shared<Creature>();
    creature->setDirection(Mwk::South);
    creature->setOutfit(outfit);
    return creature;
}

} // namespace

void Game::processOpenContainer(uint8_t containerId, const std::shared_ptr<Item>& containerItem,
                                const std::string& name, uint8_t capacity, bool hasParent,
                                std::deque<std::shared_ptr<Item>> items, bool unlocked, bool hasPages,
                                uint16_t containerSize, uint16_t firstIndex)
{
    auto container = std::make_shared<Container>(containerId, capacity, name, containerItem, hasParent, unlocked,
                                                 hasPages, containerSize, firstIndex);
    // The new container takes the id before any callback runs, so a lookup by id from a script
    // already finds it. The old one, or null, is kept here to be closed last.
    const std::shared_ptr<Container> previous = std::exchange(m_containers[containerId], container);
    // The items are in place before onOpen, so the window can be filled as soon as it opens.
    container->onAddItems(std::move(items));
    // The new window opens before the old one of that id closes, so that a script can move it into its place.
    container->onOpen(previous);
    if (previous) previous->onClose();
}

void Game::processCloseContainer(uint8_t containerId)
{
    const auto it = m_containers.find(containerId);
    if (it == m_containers.end() || !it->second) return;
    // The entry is emptied, not erased, and before the callback: a lookup during onClose no longer
    // finds the container, and closing the same id again does nothing. The local pointer keeps the
    // container alive until onClose returns, and the iterator is not used after this.
    const std::shared_ptr<Container> container = std::exchange(it->second, nullptr);
    container->onClose();
}

void Game::processContainerAddItem(uint8_t containerId, const std::shared_ptr<Item>& item, uint16_t slot)
{
    // The local shared pointer, here and in the next two handlers, keeps the container alive even
    // if a callback closes it. A change for an id that is not open is ignored.
    if (const std::shared_ptr<Container> container = getContainer(containerId)) container->onAddItem(item, slot);
}

void Game::processContainerUpdateItem(uint8_t containerId, uint16_t slot, const std::shared_ptr<Item>& item)
{
    if (const std::shared_ptr<Container> container = getContainer(containerId)) container->onUpdateItem(slot, item);
}

void Game::processContainerRemoveItem(uint8_t containerId, uint16_t slot, const std::shared_ptr<Item>& lastItem)
{
    if (const std::shared_ptr<Container> container = getContainer(containerId))
        container->onRemoveItem(slot, lastItem);
}

void Game::processInventoryChange(uint8_t slot, const std::shared_ptr<Item>& item)
{
    // An inventory item has no place on the map, so its position carries the slot in y: slot 3
    // gives {65535, 3, 0}. A null item has no position to set but is still passed on for its slot.
    if (item) item->setPosition(Position{kInventoryX, slot, 0});
    if (m_localPlayer) m_localPlayer->setInventoryItem(slot, item);
}

void Game::processVipAdd(uint32_t id, const std::string& name, uint32_t status, const std::string& description,
                         uint32_t iconId, bool notifyAtLogin, const std::vector<uint8_t>& groups)
{
    // Adding an id that is already listed replaces its whole entry, groups included.
    m_vips[id] = VipEntry{name, status, description, iconId, notifyAtLogin, groups};
    callGame("onAddVip", id, name, status, description, iconId, notifyAtLogin, groups);
}

void Game::processVipStateChange(uint32_t id, uint32_t status)
{
    // A server could grow the list without bound by naming new ids: only players in the list change.
    const auto it = m_vips.find(id);
    if (it == m_vips.end()) {
        // Scripts still hear of a player who is not in the list, with an empty group list, but no
        // entry is made.
        callGame("onVipStateChange", id, status, std::vector<uint8_t>());
        return;
    }
    it->second.status = status;
    callGame("onVipStateChange", id, status, it->second.groups);
}

void Game::processVipGroupChange(const std::vector<std::tuple<uint8_t, std::string, bool>>& groups, uint8_t freeSlots)
{
    callGame("onVipGroupChange", groups, freeSlots);
}

void Game::processPlayerModes(uint8_t fightMode, uint8_t chaseMode, bool safeFight, uint8_t pvpMode)
{
    // All four modes are stored before the first event, so a handler of onFightModeChange never
    // sees a mix of old and new modes. The events are raised even when a mode did not change.
    m_fightMode = fightMode;
    m_chaseMode = chaseMode;
    m_safeFight = safeFight;
    m_pvpMode = pvpMode;
    callGame("onFightModeChange", fightMode);
    callGame("onChaseModeChange", chaseMode);
    callGame("onSafeFightChange", safeFight);
    callGame("onPVPModeChange", pvpMode);
}

void Game::setOpenPvpSituations(uint8_t count)
{
    m_openPvpSituations = count;
    callGame("onOpenPvpSituationsChange", count);
}

void Game::setUnjustifiedPoints(const UnjustifiedPoints& points)
{
    // Equal points raise no event, unlike setOpenPvpSituations, which reports every call. Without
    // the feature the points are neither stored nor reported.
    if (!getFeature(Mwk::GameUnjustifiedPointsMessage) || points == m_unjustifiedPoints) return;
    m_unjustifiedPoints = points;
    callGame("onUnjustifiedPointsChange", points);
}

void Game::processAttackCancel(uint32_t sequence)
{
    // Sequence 0 cancels whatever attack is running; any other must match the current one. A
    // cancel for 7 that arrives when m_actionSequence is already 8 belongs to an earlier action
    // and leaves the present attack alone.
    if (isAttacking() && (sequence == 0 || sequence == m_actionSequence)) attack(nullptr);
}

void Game::processWalkCancel(Mwk::Direction direction)
{
    if (m_localPlayer) m_localPlayer->cancelWalk(direction);
}

void Game::processOpenOutfitWindow(const Outfit& currentOutfit, const std::vector<OutfitEntry>& outfits,
                                   const std::vector<MountEntry>& mounts,
                                   const std::vector<AppearanceEntry>& familiars,
                                   const std::vector<AppearanceEntry>& wings,
                                   const std::vector<AppearanceEntry>& auras,
                                   const std::vector<AppearanceEntry>& effects,
                                   const std::vector<AppearanceEntry>& shaders)
{
    // The window gets a creature of its own, so changes made to the preview's outfit do not touch
    // the player's creature.
    const std::shared_ptr<Creature> creature = previewCreature(currentOutfit);
    if (m_localPlayer) {
        for (const AttachedEffectPtr& effect : m_localPlayer->getAttachedEffects())
            creature->attachEffect(effect->clone());
    }
    // Stays null without the mount feature, but is still passed below so that the later arguments
    // keep their places for the script.
    std::shared_ptr<Creature> mount;
    if (getFeature(Mwk::GameMounts)) {
        // The mount is shown as a creature of its own: its id from the current outfit becomes the
        // main id of a fresh outfit.
        Outfit mountOutfit;
        mountOutfit.setCategory(ThingCategoryCreature);
        mountOutfit.setId(currentOutfit.getMount());
        mount = previewCreature(mountOutfit);
    }
    // The order differs from this method's parameters: each preview stands just before the list it
    // belongs to, creature before outfits and mount before mounts.
    callGame("onOpenOutfitWindow", creature, outfits, mount, mounts, familiars, wings, auras, effects, shaders);
}
