/*
 * Keeps the player's equipped items by slot and answers questions about equipment, skills and
 * sight. Slot and skill numbers are checked against their ranges before they index an array, so a
 * bad one is logged and gives nothing, null or 0. Item lookups match on id and tier together, and
 * a changed slot is reported to the scripts.
 */
#include "client/game-objects/container.h"
#include "client/game-objects/item.h"
#include "client/game-objects/localplayer.h"
#include "client/game/game.h"
#include "client/map/map.h"
#include "framework/core/logger.h"
#include "framework/luaengine/luacallfield.h"
#include "framework/luaengine/luavaluecasts.h"

#include <cstdlib>
#include <utility>

namespace {
bool matches(const ItemPtr& item, uint16_t itemId, uint8_t tier)
{
    return item && item->getId() == itemId && item->getTier() == tier;
}

// A stack counts its pieces; anything else counts once.
uint32_t countOf(const ItemPtr& item)
{
    return item->isStackable() ? item->getCount() : 1;
}
} // namespace

void LocalPlayer::setInventoryItem(uint8_t slot, const ItemPtr& item)
{
    if (slot >= kInventorySlots) {
        g_logger.traceError("invalid slot");
        return;
    }
    // Compares pointers, not contents: setting the item already held, or null on an empty slot,
    // raises no script event.
    if (m_inventory[slot] == item) return;
    // The slot changes before the callback, so a script that reads it there finds the new item,
    // while oldItem still holds the one replaced.
    const ItemPtr oldItem = std::exchange(m_inventory[slot], item);
    if (item && g_game.getFeature(Mwk::GameEquippedItemDecay) && item->getDurationTime() != 0 &&
        item->getClothSlot() == slot)
        item->setDecaying(true);
    callLuaField("onInventoryChange", slot, item, oldItem);
}

ItemPtr LocalPlayer::getInventoryItem(uint8_t slot) const
{
    if (slot >= kInventorySlots) {
        g_logger.traceError("invalid slot");
        return nullptr;
    }
    return m_inventory[slot];
}

// Null for a skill out of range, which the three getters turn into 0.
const LocalPlayer::Skill* LocalPlayer::skillAt(uint8_t skill) const
{
    if (skill < kSkills) return &m_skills[skill];
    g_logger.traceError("invalid skill");
    return nullptr;
}

uint16_t LocalPlayer::getSkillLevel(uint8_t skill) const
{
    const Skill* record = skillAt(skill);
    return record ? record->level : 0;
}

uint16_t LocalPlayer::getSkillBaseLevel(uint8_t skill) const
{
    const Skill* record = skillAt(skill);
    return record ? record->baseLevel : 0;
}

uint16_t LocalPlayer::getSkillLevelPercent(uint8_t skill) const
{
    const Skill* record = skillAt(skill);
    return record ? record->levelPercent : 0;
}

bool LocalPlayer::hasEquippedItemId(uint16_t itemId, uint8_t tier) const
{
    if (itemId == 0) return false;
    for (const ItemPtr& item : m_inventory)
        if (matches(item, itemId, tier)) return true;
    return false;
}

uint32_t LocalPlayer::getInventoryCount(uint16_t itemId, uint8_t tier) const
{
    if (itemId == 0) return 0;
    // A cached count is returned as it stands, without a look at the slots or containers; the sum
    // below is not stored here.
    if (const auto it = m_inventoryCountCache.find({itemId, tier}); it != m_inventoryCountCache.end())
        return it->second;

    uint32_t count = 0;
    for (const ItemPtr& item : m_inventory)
        if (matches(item, itemId, tier)) count += countOf(item);
    for (const auto& [id, container] : g_game.getContainers()) {
        if (!container) continue;
        for (const ItemPtr& item : container->getItems())
            if (matches(item, itemId, tier)) count += countOf(item);
    }
    return count;
}

bool LocalPlayer::hasSight(const Position& position) const
{
    if (position.z != m_position.z) return false;
    const AwareRange& range = g_map.getAwareRange();
    // One square inside the aware range, with the left and top extents used for both sides: a left
    // of 8 allows x differences from -7 to 7.
    return std::abs(position.x - m_position.x) <= range.left - 1 && std::abs(position.y - m_position.y) <= range.top - 1;
}
