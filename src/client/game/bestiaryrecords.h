#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The bestiary, its charms and the bosstiary, as the server describes them. Scripts only read them.

struct CharmData
{
    uint8_t id{0};
    std::string name;
    std::string description;
    uint16_t unlockPrice{0};
    bool unlocked{false};
    bool asignedStatus{false};
    uint16_t raceId{0};
    uint32_t removeRuneCost{0};
    uint8_t availableCharmSlots{0};
    uint8_t tier{0};
};

struct BestiaryCharmsData
{
    uint64_t resetAllCharmsCost{0};
    uint8_t availableCharmSlots{0};
    uint32_t points{0};
    std::vector<CharmData> charms;
    std::vector<uint32_t> finishedMonsters;
};

struct BestiaryLootItem
{
    uint16_t itemId{0};
    uint8_t difficulty{0};
    uint8_t specialEvent{0};
    std::string name;
    uint8_t amount{0};
};

// What the player knows of a monster; the higher its level, the more the scripts see of it.
struct BestiaryMonsterData
{
    uint16_t id{0};
    std::string monsterClass;
    uint8_t currentLevel{0};
    uint16_t animusMasteryBonus{0};
    uint16_t animusMasteryPoints{0};
    uint32_t killCounter{0};
    uint16_t thirdDifficulty{0};
    uint16_t secondUnlock{0};
    uint16_t lastProgressKillCount{0};
    uint8_t difficulty{0};
    uint8_t occurrence{0};
    std::vector<BestiaryLootItem> loot;
    // Above level 1.
    uint16_t charmValue{0};
    uint8_t attackMode{0};
    uint32_t maxHealth{0};
    uint32_t experience{0};
    uint16_t speed{0};
    uint16_t armor{0};
    double mitigation{0};
    // Above level 2: the value of each element.
    std::map<uint8_t, uint16_t> combat;
    std::string location;
};

struct BestiaryOverviewMonster
{
    uint16_t id{0};
    uint8_t currentLevel{0};
    uint8_t occurrence{0};
    uint16_t creatureAnimusMasteryBonus{0};
};

struct BestiaryRaceData
{
    uint8_t race{0};
    std::string bestClass;
    uint16_t count{0};
    uint16_t unlockedCount{0};
};

struct BosstiaryData
{
    uint32_t raceId{0};
    uint8_t category{0};
    uint32_t kills{0};
    uint8_t isTrackerActived{0};
};

struct BosstiarySlot
{
    uint8_t bossRace{0};
    uint32_t killCount{0};
    uint16_t lootBonus{0};
    uint8_t killBonus{0};
    uint8_t bossRaceRepeat{0};
    uint32_t removePrice{0};
    uint8_t inactive{0};
};

struct BossUnlocked
{
    uint32_t bossId{0};
    uint8_t bossRace{0};
};

// The two chosen boss slots and today's boosted boss; a slot's data only comes when the server has it.
struct BosstiarySlotsData
{
    uint32_t playerPoints{0};
    uint32_t totalPointsNextBonus{0};
    uint16_t currentBonus{0};
    uint16_t nextBonus{0};
    bool isSlotOneUnlocked{false};
    uint32_t bossIdSlotOne{0};
    std::optional<BosstiarySlot> slotOneData;
    bool isSlotTwoUnlocked{false};
    uint32_t bossIdSlotTwo{0};
    std::optional<BosstiarySlot> slotTwoData;
    bool isTodaySlotUnlocked{false};
    uint32_t boostedBossId{0};
    std::optional<BosstiarySlot> todaySlotData;
    bool bossesUnlocked{false};
    std::vector<BossUnlocked> bossesUnlockedData;
};

struct BossCooldownData
{
    uint32_t bossRaceId{0};
    uint64_t cooldownTime{0};
};
