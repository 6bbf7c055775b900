#pragma once

#include <cstdint>
#include <map>
#include <string>

// The entries of the task board's pages and of the soul pit, which reach Lua as plain string-keyed tables
// rather than as records: the parsers fill an entry, a builder turns it into a map whose keys are the field
// names, and the generic map pusher makes the table. Every key is always present, whatever its value, so that
// a script never meets nil for a field that is merely 0.

// Values as Lua numbers of their full unsigned value.
using NumericMap = std::map<std::string, uint32_t>;
// Numbers as their decimal text, strings as they are.
using TextMap = std::map<std::string, std::string>;

struct BountyStatus
{
    uint8_t rerollPoints{0};
    uint8_t claimDaily{0};
    uint8_t difficulty{0};
};

struct BountyTaskEntry
{
    uint8_t taskIndex{0};
    uint16_t raceId{0};
    uint16_t currentKills{0};
    uint16_t totalKills{0};
    uint32_t rewardXp{0};
    uint8_t rewardPoints{0};
    uint8_t rewardReroll{0};
    uint8_t rarity{0};
    uint8_t isActive{0};
    uint8_t isCompleted{0};
};

struct BountyUpgradeEntry
{
    uint16_t currentValue{0};
    uint16_t nextValue{0};
    uint16_t upgradeCost{0};
    uint8_t isActiveUpgrade{0};
};

struct BountyPreferredSlot
{
    uint8_t slot{0};
    uint8_t locked{0};
    uint16_t preferred{0};
    uint16_t unwanted{0};
    uint32_t price{0};
};

struct WeeklyTaskProgress
{
    uint8_t difficulty{0};
    uint16_t currentPlayerLevel{0};
    uint8_t remainingDays{0};
    uint8_t totalTaskSlots{0};
    uint32_t maxExperience{0};
    uint32_t maxDeliveryExperience{0};
    uint8_t completedKillTasks{0};
    uint8_t completedDeliveryTasks{0};
    uint32_t pointsEarned{0};
    uint32_t soulsealsEarned{0};
    uint8_t extraSlot{0};
    uint32_t resetTimestamp{0};
};

struct WeeklyDeliveryTask
{
    uint8_t slotIndex{0};
    uint16_t itemId{0};
    uint32_t current{0};
    uint32_t total{0};
    uint8_t claimed{0};
    uint8_t state{0};
};

struct WeeklyKillTask
{
    uint16_t raceId{0};
    uint32_t current{0};
    uint32_t total{0};
    uint8_t state{0};
};

struct HuntingTaskShopOffer
{
    uint8_t id{0};
    uint8_t offerType{0};
    std::string title;
    std::string description;
    uint32_t price{0};
    uint8_t bought{0};
    uint32_t lookType{0};
    uint8_t lookAddons{0};
    uint32_t itemId{0};
    uint16_t maxPurchases{0};
    uint16_t currentPurchases{0};
    uint32_t nextCost{0};
};

struct SoulPitEntry
{
    std::string name;
    uint16_t raceId{0};
    uint16_t soulsealPoints{0};
    uint8_t category{0};
    uint8_t done{0};
};

NumericMap bountyStatusToMap(const BountyStatus& status);
NumericMap bountyTaskToMap(const BountyTaskEntry& task);
NumericMap bountyUpgradeToMap(const BountyUpgradeEntry& upgrade);
NumericMap bountyPreferredSlotToMap(const BountyPreferredSlot& slot);
NumericMap weeklyTaskProgressToMap(const WeeklyTaskProgress& progress);
NumericMap weeklyDeliveryTaskToMap(const WeeklyDeliveryTask& task);
NumericMap weeklyKillTaskToMap(const WeeklyKillTask& task);
TextMap huntingTaskShopOfferToMap(const HuntingTaskShopOffer& offer);
TextMap soulPitEntryToMap(const SoulPitEntry& entry);
