/*
 * Converts the task board and soul pit entries into maps by pairing each field with its key.
 * Entries made only of numbers become a NumericMap, those that also hold strings a TextMap. The
 * functions share no state and do not call one another. A field added to a struct reaches scripts
 * only once its pair is added here. The order of the pairs does not matter, as std::map sorts by
 * key.
 */
#include "client/protocol/entrymaps.h"

#include <string>

// claimDaily goes out as a number, and Lua treats 0 as true, so a script has to compare it with 0
// instead of testing it directly.
NumericMap bountyStatusToMap(const BountyStatus& status)
{
    return {
        {"rerollPoints", status.rerollPoints}, {"claimDaily", status.claimDaily}, {"difficulty", status.difficulty}};
}

// isActive and isCompleted are numbers too and need the same comparison.
NumericMap bountyTaskToMap(const BountyTaskEntry& task)
{
    return {{"taskIndex", task.taskIndex},       {"raceId", task.raceId},     {"currentKills", task.currentKills},
            {"totalKills", task.totalKills},     {"rewardXp", task.rewardXp}, {"rewardPoints", task.rewardPoints},
            {"rewardReroll", task.rewardReroll}, {"rarity", task.rarity},     {"isActive", task.isActive},
            {"isCompleted", task.isCompleted}};
}

NumericMap bountyUpgradeToMap(const BountyUpgradeEntry& upgrade)
{
    return {{"currentValue", upgrade.currentValue},
            {"nextValue", upgrade.nextValue},
            {"upgradeCost", upgrade.upgradeCost},
            {"isActiveUpgrade", upgrade.isActiveUpgrade}};
}

NumericMap bountyPreferredSlotToMap(const BountyPreferredSlot& slot)
{
    return {{"slot", slot.slot},
            {"locked", slot.locked},
            {"preferred", slot.preferred},
            {"unwanted", slot.unwanted},
            {"price", slot.price}};
}

// The 32-bit fields keep their unsigned range: a resetTimestamp of 3000000000 arrives as that, not
// as a negative number.
NumericMap weeklyTaskProgressToMap(const WeeklyTaskProgress& progress)
{
    return {{"difficulty", progress.difficulty},
            {"currentPlayerLevel", progress.currentPlayerLevel},
            {"remainingDays", progress.remainingDays},
            {"totalTaskSlots", progress.totalTaskSlots},
            {"maxExperience", progress.maxExperience},
            {"maxDeliveryExperience", progress.maxDeliveryExperience},
            {"completedKillTasks", progress.completedKillTasks},
            {"completedDeliveryTasks", progress.completedDeliveryTasks},
            {"pointsEarned", progress.pointsEarned},
            {"soulsealsEarned", progress.soulsealsEarned},
            {"extraSlot", progress.extraSlot},
            {"resetTimestamp", progress.resetTimestamp}};
}

NumericMap weeklyDeliveryTaskToMap(const WeeklyDeliveryTask& task)
{
    return {{"slotIndex", task.slotIndex}, {"itemId", task.itemId},   {"current", task.current},
            {"total", task.total},         {"claimed", task.claimed}, {"state", task.state}};
}

// Unlike a delivery task, this entry has no slotIndex.
NumericMap weeklyKillTaskToMap(const WeeklyKillTask& task)
{
    return {{"raceId", task.raceId}, {"current", task.current}, {"total", task.total}, {"state", task.state}};
}

// std::to_string promotes the uint8_t fields to int, so a bought of 1 becomes the text "1" and not
// the character with code 1.
TextMap huntingTaskShopOfferToMap(const HuntingTaskShopOffer& offer)
{
    return {{"id", std::to_string(offer.id)},
            {"offerType", std::to_string(offer.offerType)},
            {"title", offer.title},
            {"description", offer.description},
            {"price", std::to_string(offer.price)},
            {"bought", std::to_string(offer.bought)},
            {"lookType", std::to_string(offer.lookType)},
            {"lookAddons", std::to_string(offer.lookAddons)},
            {"itemId", std::to_string(offer.itemId)},
            {"maxPurchases", std::to_string(offer.maxPurchases)},
            {"currentPurchases", std::to_string(offer.currentPurchases)},
            {"nextCost", std::to_string(offer.nextCost)}};
}

// done becomes "0" or another number's text; as any string is true in Lua, scripts have to compare
// it.
TextMap soulPitEntryToMap(const SoulPitEntry& entry)
{
    return {{"name", entry.name},
            {"raceId", std::to_string(entry.raceId)},
            {"soulsealPoints", std::to_string(entry.soulsealPoints)},
            {"category", std::to_string(entry.category)},
            {"done", std::to_string(entry.done)}};
}
