/*
 * Turns the bestiary, charm and bosstiary records into Lua tables that scripts can read. Each
 * record type has a constexpr tuple that pairs Lua keys with pointers to members, and a
 * luavalue_push overload that hands the record and its tuple to pushRecord. A record held inside
 * another, such as the loot of a monster, gets its own table through the overload for its type.
 * BestiaryMonsterData is the exception: its overload builds the table itself, since the set of
 * keys grows with currentLevel. The tuples are constant, so the pushes share no mutable state.
 */
#include "client/game/bestiaryrecords.h"
#include "client/game/luarecordfields.h"
#include "client/game/luavaluecasts_featurerecords.h"

#include <tuple>

namespace {
using game_lua_detail::field;
using game_lua_detail::pushRecord;
using game_lua_detail::setRecordFields;

// Scripts index by the string and C++ reads through the pointer. Renaming a member therefore
// breaks the build here, while changing a string compiles and only shows up as nil in a script.
constexpr auto kCharmFields = std::tuple{field("id", &CharmData::id),
                                         field("name", &CharmData::name),
                                         field("description", &CharmData::description),
                                         field("unlockPrice", &CharmData::unlockPrice),
                                         field("unlocked", &CharmData::unlocked),
                                         field("asignedStatus", &CharmData::asignedStatus),
                                         field("raceId", &CharmData::raceId),
                                         field("removeRuneCost", &CharmData::removeRuneCost),
                                         field("availableCharmSlots", &CharmData::availableCharmSlots),
                                         field("tier", &CharmData::tier)};
// availableCharmSlots is also a key of the single charm, but each record publishes its own member,
// so the two values are independent.
constexpr auto kCharmsFields = std::tuple{field("resetAllCharmsCost", &BestiaryCharmsData::resetAllCharmsCost),
                                          field("availableCharmSlots", &BestiaryCharmsData::availableCharmSlots),
                                          field("points", &BestiaryCharmsData::points),
                                          field("charms", &BestiaryCharmsData::charms),
                                          field("finishedMonsters", &BestiaryCharmsData::finishedMonsters)};

// The key for the member difficulty is spelled diffculty: a script finds the value under
// loot.diffculty, and loot.difficulty is nil.
constexpr auto kLootFields = std::tuple{field("itemId", &BestiaryLootItem::itemId),
                                        field("diffculty", &BestiaryLootItem::difficulty),
                                        field("specialEvent", &BestiaryLootItem::specialEvent),
                                        field("name", &BestiaryLootItem::name),
                                        field("amount", &BestiaryLootItem::amount)};

using Monster = BestiaryMonsterData;
// These 12 keys are set at any currentLevel. The member behind "class" needs another name because
// class is a C++ keyword, and occurrence is published under the key ocorrence.
constexpr auto kMonsterFields = std::tuple{field("id", &Monster::id),
                                           field("class", &Monster::monsterClass),
                                           field("currentLevel", &Monster::currentLevel),
                                           field("AnimusMasteryBonus", &Monster::animusMasteryBonus),
                                           field("AnimusMasteryPoints", &Monster::animusMasteryPoints),
                                           field("killCounter", &Monster::killCounter),
                                           field("thirdDifficulty", &Monster::thirdDifficulty),
                                           field("secondUnlock", &Monster::secondUnlock),
                                           field("lastProgressKillCount", &Monster::lastProgressKillCount),
                                           field("difficulty", &Monster::difficulty),
                                           field("ocorrence", &Monster::occurrence),
                                           field("loot", &Monster::loot)};
// Seven keys that exist only when currentLevel is above 1. Below that they are absent, so a script
// reads nil and not 0.
constexpr auto kMonsterStatisticsFields = std::tuple{field("charmValue", &Monster::charmValue),
                                                     field("attackMode", &Monster::attackMode),
                                                     field("maxHealth", &Monster::maxHealth),
                                                     field("experience", &Monster::experience),
                                                     field("speed", &Monster::speed),
                                                     field("armor", &Monster::armor),
                                                     field("mitigation", &Monster::mitigation)};
// Two more keys, set only when currentLevel is above 2.
constexpr auto kMonsterCombatFields =
    std::tuple{field("combat", &Monster::combat), field("location", &Monster::location)};

// The key here is occurrence, while the full monster record uses ocorrence, so a script that
// handles both records needs both spellings.
constexpr auto kOverviewFields =
    std::tuple{field("id", &BestiaryOverviewMonster::id),
               field("currentLevel", &BestiaryOverviewMonster::currentLevel),
               field("occurrence", &BestiaryOverviewMonster::occurrence),
               field("creatureAnimusMasteryBonus", &BestiaryOverviewMonster::creatureAnimusMasteryBonus)};
// Both counts go out as stored. A script that wants the unlocked share has to divide them itself
// and handle a count of 0.
constexpr auto kRaceFields = std::tuple{field("race", &BestiaryRaceData::race),
                                        field("bestClass", &BestiaryRaceData::bestClass),
                                        field("count", &BestiaryRaceData::count),
                                        field("unlockedCount", &BestiaryRaceData::unlockedCount)};

// The category goes out as its stored value, with no text for it, so turning it into a label is
// left to the reader of the table.
constexpr auto kBosstiaryFields = std::tuple{field("raceId", &BosstiaryData::raceId),
                                             field("category", &BosstiaryData::category),
                                             field("kills", &BosstiaryData::kills),
                                             field("isTrackerActived", &BosstiaryData::isTrackerActived)};
// inactive is an ordinary key beside the rest. No other key depends on it here, so scripts have to
// test it themselves.
constexpr auto kBossSlotFields = std::tuple{field("bossRace", &BosstiarySlot::bossRace),
                                            field("killCount", &BosstiarySlot::killCount),
                                            field("lootBonus", &BosstiarySlot::lootBonus),
                                            field("killBonus", &BosstiarySlot::killBonus),
                                            field("bossRaceRepeat", &BosstiarySlot::bossRaceRepeat),
                                            field("removePrice", &BosstiarySlot::removePrice),
                                            field("inactive", &BosstiarySlot::inactive)};
// Keeps the id and the race of a boss together, so a script needs no second lookup to match them.
constexpr auto kBossUnlockedFields =
    std::tuple{field("bossId", &BossUnlocked::bossId), field("bossRace", &BossUnlocked::bossRace)};

using Slots = BosstiarySlotsData;
// No condition links the flags to the data: slotOneData is listed whatever isSlotOneUnlocked says,
// and the same goes for slot two and today's slot. Scripts should check the flag before they use
// the data.
constexpr auto kBossSlotsFields = std::tuple{field("playerPoints", &Slots::playerPoints),
                                             field("totalPointsNextBonus", &Slots::totalPointsNextBonus),
                                             field("currentBonus", &Slots::currentBonus),
                                             field("nextBonus", &Slots::nextBonus),
                                             field("isSlotOneUnlocked", &Slots::isSlotOneUnlocked),
                                             field("bossIdSlotOne", &Slots::bossIdSlotOne),
                                             field("slotOneData", &Slots::slotOneData),
                                             field("isSlotTwoUnlocked", &Slots::isSlotTwoUnlocked),
                                             field("bossIdSlotTwo", &Slots::bossIdSlotTwo),
                                             field("slotTwoData", &Slots::slotTwoData),
                                             field("isTodaySlotUnlocked", &Slots::isTodaySlotUnlocked),
                                             field("boostedBossId", &Slots::boostedBossId),
                                             field("todaySlotData", &Slots::todaySlotData),
                                             field("bossesUnlocked", &Slots::bossesUnlocked),
                                             field("bossesUnlockedData", &Slots::bossesUnlockedData)};

// cooldownTime is passed on without any conversion, so its meaning is set by whoever fills the
// record.
constexpr auto kBossCooldownFields = std::tuple{field("bossRaceId", &BossCooldownData::bossRaceId),
                                                field("cooldownTime", &BossCooldownData::cooldownTime)};
} // namespace

int luavalue_push(const CharmData& charm)
{
    return pushRecord(charm, kCharmFields);
}

int luavalue_push(const BestiaryCharmsData& charms)
{
    return pushRecord(charms, kCharmsFields);
}

int luavalue_push(const BestiaryLootItem& loot)
{
    return pushRecord(loot, kLootFields);
}

// Builds one table in up to three steps. A monster at level 1 gets 12 keys, at level 2 it gets 12
// + 7 = 19, and at level 3 or more all 21.
int luavalue_push(const BestiaryMonsterData& monster)
{
    // The largest possible key count, 12 + 7 + 2 = 21. Taking it from the tuples keeps it right
    // when a field is added to one of them.
    constexpr int kAllKeys = std::tuple_size_v<decltype(kMonsterFields)> +
                             std::tuple_size_v<decltype(kMonsterStatisticsFields)> +
                             std::tuple_size_v<decltype(kMonsterCombatFields)>;
    // The array part is 0 because the keys are all strings. The second number only reserves room,
    // so a low-level monster that fills fewer keys is no problem.
    g_lua.createTable(0, kAllKeys);
    // The table has to exist before this call, which fills it and does not create one.
    setRecordFields(monster, kMonsterFields);
    // The two tests are separate and not an else chain, so level 3 passes both and keeps the
    // statistics as well as the combat keys.
    if (monster.currentLevel > 1) setRecordFields(monster, kMonsterStatisticsFields);
    if (monster.currentLevel > 2) setRecordFields(monster, kMonsterCombatFields);
    // One value is left for Lua, the table, however many keys were set.
    return 1;
}

int luavalue_push(const BestiaryOverviewMonster& monster)
{
    return pushRecord(monster, kOverviewFields);
}

int luavalue_push(const BestiaryRaceData& race)
{
    return pushRecord(race, kRaceFields);
}

int luavalue_push(const BosstiaryData& boss)
{
    return pushRecord(boss, kBosstiaryFields);
}

int luavalue_push(const BosstiarySlot& slot)
{
    return pushRecord(slot, kBossSlotFields);
}

int luavalue_push(const BossUnlocked& boss)
{
    return pushRecord(boss, kBossUnlockedFields);
}

int luavalue_push(const BosstiarySlotsData& slots)
{
    return pushRecord(slots, kBossSlotsFields);
}

int luavalue_push(const BossCooldownData& cooldown)
{
    return pushRecord(cooldown, kBossCooldownFields);
}
