// The local player's own character as the server describes it: the width of every field under each client
// version and feature, and what reaches the player and its scripts.
#include "readertesting.h"
#include "sentinelmessage.h"
#include "wirebytes.h"

#include <fmt/format.h>
#include <vector>

namespace {

using namespace wire;
using Mwk::GameFeature;


// Puts the statistics into one string, so that a field read at the wrong width, which shifts the
// fields after it, shows up whole in a single comparison.
std::string statistics(const LocalPlayer& player)
{
    return fmt::format("hp:{}/{} free:{} total:{} exp:{} level:{}/{} mana:{}/{} ml:{}/{}/{} soul:{} stamina:{} "
                       "speed:{} regen:{} offline:{} boost:{} shield:{}/{}",
                       player.getHealth(), player.getMaxHealth(), player.getFreeCapacity(), player.getTotalCapacity(),
                       player.getExperience(), player.getLevel(), player.getLevelPercent(), player.getMana(),
                       player.getMaxMana(), player.getMagicLevel(), player.getBaseMagicLevel(),
                       player.getMagicLevelPercent(), player.getSoul(), player.getStamina(), player.getBaseSpeed(),
                       player.getRegenerationTime(), player.getOfflineTrainingTime(), player.getStoreExpBoostTime(),
                       player.getManaShield(), player.getMaxManaShield());
}

// The skills that hold anything, as index:level/base/percent.
std::string skills(const LocalPlayer& player)
{
    std::vector<std::string> held;
    for (uint8_t skill = 0; skill < LocalPlayer::kSkills; ++skill) {
        const uint16_t level = player.getSkillLevel(skill);
        const uint16_t base = player.getSkillBaseLevel(skill);
        const uint16_t percent = player.getSkillLevelPercent(skill);
        // Skills with three zeros are left out, so a row lists just the skills its message fills;
        // the index in front keeps a value stored under the wrong skill visible.
        if (level || base || percent) held.push_back(fmt::format("{}:{}/{}/{}", skill, level, base, percent));
    }
    return fmt::format("{}", fmt::join(held, " "));
}

// The local player's events that these messages fire and that the tests read.
constexpr const char* kRecordedEvents[] = {
    "onExperienceRateChange", "onBaseCapacityChange", "onFlatDamageHealingChange", "onAttackInfoChange",
    "onConvertedDamageChange", "onImbuementsChange", "onDefenseInfoChange", "onForgeBonusesChange",
    "onPremiumChange", "onVocationChange", "onStatesChange"};

// Each case starts with fresh(), then sends a frame through dispatchWhole() and compares the
// player's getters and events. Events with plain arguments go to the recorder and are read by
// calls(); the two that carry Lua tables are written to the Lua global trail and read by trail().
class PlayerStats : public ReaderTest
{
protected:
    // A new player and protocol for each case, at these versions and features; the game start is left to the
    // enter-game message.
    void fresh(uint16_t version, std::vector<GameFeature> features)
    {
        // The list is taken by value, so adding the feature leaves the caller's row as it was. A
        // test that sets the features again later has to name this one itself.
        features.push_back(Mwk::GameStartOnEnterGameMessage);
        speak(version, features);
        localPlayer = std::make_shared<LocalPlayer>();
        g_game.setLocalPlayer(localPlayer);
        protocol = std::make_shared<ProtocolGame>();
        // The push puts the player on the Lua stack for setGlobal to name; the script below hangs
        // its handlers on that global, so this has to come before run().
        luavalue_push(localPlayer);
        g_lua.setGlobal("player");
        // The recorded fields belong to the player object, so they have to be set up again for
        // each new player.
        for (const char* field : kRecordedEvents)
            recorder().recordField(*localPlayer, field);
        // Lists and maps, which the recorder cannot show.
        run(R"(
            trail = {}
            player.onSpellsChange = function(self, spells)
                table.insert(trail, 'spells:' .. table.concat(spells, ','))
            end
            player.onCombatAbsorbValuesChange = function(self, values)
                local keys = {}
                for key in pairs(values) do table.insert(keys, key) end
                table.sort(keys)
                local words = {}
                for _, key in ipairs(keys) do table.insert(words, key .. '=' .. tostring(values[key])) end
                table.insert(trail, 'absorb:' .. table.concat(words, ','))
            end
        )");
        // Reading the calls also empties the recorder. Doing it here drops what an earlier case or
        // the setup left, so the next calls() holds only what the message under test fired.
        calls();
    }
    // False when the frame was not read to its end.
    bool dispatchWhole(const std::string& frame) { return m_sentinel.dispatchWhole(*protocol, frame); }
    // Gives the trail as a single string in a vector, its entries joined by spaces, or as an empty
    // vector when no list event fired. Reading does not clear it; fresh() does, by assigning a new
    // table.
    std::vector<std::string> trail()
    {
        std::vector<std::string> lines;
        // The join is done in Lua and left in a global, because popString can fetch one string but
        // not a table.
        run("trailText = table.concat(trail, ' ')");
        g_lua.getGlobal("trailText");
        const std::string text = g_lua.popString();
        return text.empty() ? lines : std::vector<std::string>{text};
    }

    // One sentinel serves all the cases of a test, while fresh() replaces the protocol it
    // dispatches to.
    SentinelMessage m_sentinel;
};

// One statistics message with the full state it must lead to. The expected text is compared with
// statistics(), so it names the fields the message does not carry as well, at the zeros of a new
// player.
struct Case
{
    const char* name;
    uint16_t version;
    std::vector<GameFeature> features;
    std::string message;
    std::string expected;
    // Compared whole and in order; the empty default therefore demands that none of the recorded
    // events fires.
    std::vector<std::string> events = {};
};

// health 150/200, free capacity, experience 1000, level 8 at 50 %, mana 40/60 in the narrow widths.
std::string narrowHead(uint16_t freeCapacity)
{
    // The free capacity is a parameter because its unit depends on the version: 5000 stays 5000 at
    // 772 and becomes 50 at 773.
    return u16(150) + u16(200) + u16(freeCapacity);
}
// Kept apart from the head and from the mana because optional fields go in between: the total
// capacity comes before the experience, and the experience rates come after the level percent.
const std::string kNarrowMiddle = u32(1000) + u8(8) + u8(50);
const std::string kNarrowMana = u16(40) + u16(60);
// Magic level 3 at 70 %, before 1281.
const std::string kMagicLevel = u8(3) + u8(70);
// From 1097: the store boost time 9 and a dropped byte.
const std::string kStoreBoost = u16(9) + u8(0xEE);

// The order of the fields is fixed, and a version or feature only widens, adds or removes one:
// health, free and total capacity, experience, level, rates, mana, magic level, soul, stamina,
// speed, regeneration, offline training, store boost, mana shield. A gate that is wrong by one
// version shifts what follows it.
TEST_F(PlayerStats, StatisticsFollowEveryWidthGate)
{
    // Hundredths are cut, not rounded: 12399 gives a total capacity of 123, 123456 a free capacity
    // of 1234 and 4567 a level percent of 45. The wide experience has its low half first, so
    // u32(0) + u32(2) is 2 * 4294967296 = 8589934592. dbl(2, 150) stands for 1.5, which the event
    // reports as 150. Without the rate of type 1 the others keep their numbers, so 102 arrives as
    // type 2 and not as type 1.
    const std::vector<Case> cases = {
        {"772: the free capacity as it is", 772, {},
         u8(0xA0) + narrowHead(5000) + kNarrowMiddle + kNarrowMana + kMagicLevel,
         "hp:150/200 free:5000 total:0 exp:1000 level:8/50 mana:40/60 ml:3/3/70 soul:0 stamina:0 speed:0 regen:0 "
         "offline:0 boost:0 shield:0/0"},
        {"773: the free capacity in hundredths", 773, {},
         u8(0xA0) + narrowHead(5000) + kNarrowMiddle + kNarrowMana + kMagicLevel,
         "hp:150/200 free:50 total:0 exp:1000 level:8/50 mana:40/60 ml:3/3/70 soul:0 stamina:0 speed:0 regen:0 "
         "offline:0 boost:0 shield:0/0"},
        {"1280 with feature 8: the total capacity, in hundredths", 1280, {Mwk::GameTotalCapacity},
         u8(0xA0) + narrowHead(5000) + u32(12399) + kNarrowMiddle + kNarrowMana + kMagicLevel + kStoreBoost,
         "hp:150/200 free:50 total:123 exp:1000 level:8/50 mana:40/60 ml:3/3/70 soul:0 stamina:0 speed:0 regen:0 "
         "offline:0 boost:9 shield:0/0"},
        {"1281 with feature 8: no total capacity and no magic level, but the mana shield", 1281,
         {Mwk::GameTotalCapacity},
         u8(0xA0) + narrowHead(5000) + kNarrowMiddle + kNarrowMana + kStoreBoost + u16(30) + u16(35),
         "hp:150/200 free:50 total:0 exp:1000 level:8/50 mana:40/60 ml:0/0/0 soul:0 stamina:0 speed:0 regen:0 "
         "offline:0 boost:9 shield:30/35"},
        {"1281 with feature 28: the mana shield in 32 bits", 1281, {Mwk::GameDoubleHealth},
         u8(0xA0) + u32(150) + u32(200) + u16(5000) + kNarrowMiddle + u32(40) + u32(60) + kStoreBoost + u32(70000) +
             u32(80000),
         "hp:150/200 free:50 total:0 exp:1000 level:8/50 mana:40/60 ml:0/0/0 soul:0 stamina:0 speed:0 regen:0 "
         "offline:0 boost:9 shield:70000/80000"},
        {"every wide field and every optional one", 1098,
         {Mwk::GameDoubleHealth, Mwk::GameDoubleFreeCapacity, Mwk::GameDoubleExperience, Mwk::GameDoubleLevel,
          Mwk::GameLevelPercentInHundredths, Mwk::GameSkillsBase, Mwk::GameSoul, Mwk::GamePlayerStamina,
          Mwk::GamePlayerRegenerationTime, Mwk::GameOfflineTrainingTime},
         u8(0xA0) + u32(70000) + u32(80000) + u32(123456) + u32(0) + u32(2) + u16(300) + u16(4567) + u32(90000) +
             u32(95000) + u8(3) + u8(2) + u8(70) + u8(100) + u16(2520) + u16(220) + u16(15) + u16(600) + kStoreBoost,
         "hp:70000/80000 free:1234 total:0 exp:8589934592 level:300/45 mana:90000/95000 ml:3/2/70 soul:100 "
         "stamina:2520 speed:220 regen:15 offline:600 boost:9 shield:0/0"},
        {"1096 with feature 66: one rate as a double", 1096, {Mwk::GameExperienceBonus},
         u8(0xA0) + narrowHead(5000) + kNarrowMiddle + dbl(2, 150) + kNarrowMana + kMagicLevel,
         "hp:150/200 free:50 total:0 exp:1000 level:8/50 mana:40/60 ml:3/3/70 soul:0 stamina:0 speed:0 regen:0 "
         "offline:0 boost:0 shield:0/0",
         {"onExperienceRateChange(0, 150)"}},
        {"a rate below zero is no rate", 1096, {Mwk::GameExperienceBonus},
         u8(0xA0) + narrowHead(5000) + kNarrowMiddle + dbl(2, -150) + kNarrowMana + kMagicLevel,
         "hp:150/200 free:50 total:0 exp:1000 level:8/50 mana:40/60 ml:3/3/70 soul:0 stamina:0 speed:0 regen:0 "
         "offline:0 boost:0 shield:0/0"},
        {"1097 with feature 66: five rates", 1097, {Mwk::GameExperienceBonus},
         u8(0xA0) + narrowHead(5000) + kNarrowMiddle + u16(100) + u16(101) + u16(102) + u16(103) + u16(104) +
             kNarrowMana + kMagicLevel + kStoreBoost,
         "hp:150/200 free:50 total:0 exp:1000 level:8/50 mana:40/60 ml:3/3/70 soul:0 stamina:0 speed:0 regen:0 "
         "offline:0 boost:9 shield:0/0",
         {"onExperienceRateChange(0, 100)", "onExperienceRateChange(1, 101)", "onExperienceRateChange(2, 102)",
          "onExperienceRateChange(3, 103)", "onExperienceRateChange(4, 104)"}},
        {"1281 with feature 66: no rate of type 1", 1281, {Mwk::GameExperienceBonus},
         u8(0xA0) + narrowHead(5000) + kNarrowMiddle + u16(100) + u16(102) + u16(103) + u16(104) + kNarrowMana +
             kStoreBoost + u16(0) + u16(0),
         "hp:150/200 free:50 total:0 exp:1000 level:8/50 mana:40/60 ml:0/0/0 soul:0 stamina:0 speed:0 regen:0 "
         "offline:0 boost:9 shield:0/0",
         {"onExperienceRateChange(0, 100)", "onExperienceRateChange(2, 102)", "onExperienceRateChange(3, 103)",
          "onExperienceRateChange(4, 104)"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // A new player for each row, since the zeros expected for absent fields would otherwise
        // hide behind values of the row before, such as the total capacity of 123 from 1280.
        fresh(row.version, row.features);
        EXPECT_TRUE(dispatchWhole(row.message)) << "the message was not read to its end";
        EXPECT_EQ(statistics(*localPlayer), row.expected);
        // Also catches an event too many: the row with the rate below zero expects an empty list.
        EXPECT_EQ(calls(), row.events);
    }
}

// Sends two messages to the same player, the second without the optional fields. Calling fresh()
// in between would defeat the test, as a new player has those zeros anyway.
TEST_F(PlayerStats, WhatAFeatureLeavesOutIsResetToZero)
{
    fresh(1098, {Mwk::GameSoul, Mwk::GamePlayerStamina, Mwk::GameSkillsBase});
    const std::string withOptional = u8(0xA0) + narrowHead(5000) + kNarrowMiddle + kNarrowMana + u8(3) + u8(3) +
                                     u8(70) + u8(100) + u16(2520) + u16(220) + kStoreBoost;
    // Asserted rather than expected: unless the first message has set soul, stamina and speed, the
    // zeros at the end prove nothing.
    ASSERT_TRUE(dispatchWhole(withOptional));
    ASSERT_EQ(localPlayer->getSoul(), 100);
    // Changes the features but keeps version and player. The enter-game feature is repeated
    // because this list replaces the one fresh() has set.
    onlyFeatures({Mwk::GameStartOnEnterGameMessage});
    ASSERT_TRUE(dispatchWhole(u8(0xA0) + narrowHead(5000) + kNarrowMiddle + kNarrowMana + kMagicLevel + kStoreBoost));
    // Soul was 100, stamina 2520 and speed 220; all three must be back at 0, while the fields
    // still in the message keep their values.
    EXPECT_EQ(statistics(*localPlayer), "hp:150/200 free:50 total:0 exp:1000 level:8/50 mana:40/60 ml:3/3/70 soul:0 "
                                        "stamina:0 speed:0 regen:0 offline:0 boost:9 shield:0/0");
}

// Seven classic skills of level 10 + i and percent 20 + i in the narrow widths, without base levels.
std::string narrowSkills()
{
    std::string bytes;
    // The values differ by skill and between level and percent, so a swapped pair or a skipped
    // skill changes the result.
    for (int i = 0; i < 7; ++i) bytes += u8(10 + i) + u8(20 + i);
    return bytes;
}
// The base repeats the level because the narrow bytes carry none: skill 0 is sent as 10 and 20 and
// reads 10/10/20.
const std::string kNarrowSkills = "0:10/10/20 1:11/11/21 2:12/12/22 3:13/13/23 4:14/14/24 5:15/15/25 6:16/16/26";

// Plain skills from `first` on: level 40 + index and base 30 + index.
std::string plainSkills(std::initializer_list<int> indexes)
{
    std::string bytes;
    // These skills come without a percent, hence the 0 at the end of the expected text: skill 7 is
    // sent as 47 and 37 and reads 7:47/37/0.
    for (const int index : indexes) bytes += u16(40 + index) + u16(30 + index);
    return bytes;
}

// The same seven skills are sent in each width, followed by the additional ones that the row's
// features and version allow.
TEST_F(PlayerStats, SkillsFollowEveryWidthGate)
{
    std::string wideWithBase;
    // Five bytes a skill. Levels from 300 on do not fit in one byte, so a reader using the narrow
    // width cannot arrive at them by chance.
    for (int i = 0; i < 7; ++i) wideWithBase += u16(300 + i) + u16(200 + i) + u8(20 + i);
    std::string narrowWithBase;
    for (int i = 0; i < 7; ++i) narrowWithBase += u8(10 + i) + u8(5 + i) + u8(20 + i);
    std::string from1281;
    // Five bytes a skill again, but split differently: a one-byte level, a 16-bit field that is
    // dropped and a 16-bit percent. The filler 0xEEEE would stand out if it landed in a level or
    // percent.
    for (int i = 0; i < 7; ++i) from1281 += u8(10 + i) + u16(0xEEEE) + u16(4200);
    // From 1281 the magic level leads the skills message: level, base, a dropped field and the
    // percent. Here 4200 becomes 42, whereas the same 4200 stays as it is in a skill.
    const std::string magicLevel1281 = u16(60) + u16(55) + u16(0xEEEE) + u16(4200);
    struct Row
    {
        const char* name;
        uint16_t version;
        std::vector<GameFeature> features;
        std::string message;
        std::string skills;
        // Level, base and percent of the magic level. The default is what a new player has, for
        // the rows below 1281 whose message carries no magic level.
        std::string magicLevel = "0/0/0";
    };
    // Without feature 109 the fourth additional skill must be stored as 11 and not as 10. With
    // feature 126, version 1332 adds skill 16 in front of the total capacity; reading it at 1331
    // already would take the four bytes of 777 for its level and base.
    const std::vector<Row> rows = {
        {"narrow, the base level equal to the level", 1098, {}, u8(0xA1) + narrowSkills(), kNarrowSkills},
        {"wide levels, wide base levels", 1098, {Mwk::GameDoubleSkills, Mwk::GameSkillsBase, Mwk::GameBaseSkillU16},
         u8(0xA1) + wideWithBase,
         "0:300/200/20 1:301/201/21 2:302/202/22 3:303/203/23 4:304/204/24 5:305/205/25 6:306/206/26"},
        {"narrow base levels", 1098, {Mwk::GameSkillsBase}, u8(0xA1) + narrowWithBase,
         "0:10/5/20 1:11/6/21 2:12/7/22 3:13/8/23 4:14/9/24 5:15/10/25 6:16/11/26"},
        {"1281: the skill percent as it is, the magic level's in hundredths", 1281, {},
         u8(0xA1) + magicLevel1281 + from1281,
         "0:10/10/4200 1:11/11/4200 2:12/12/4200 3:13/13/4200 4:14/14/4200 5:15/15/4200 6:16/16/4200", "60/55/42"},
        {"feature 76 without 109: skills 7, 8, 9 and 11", 1098, {Mwk::GameAdditionalSkills},
         u8(0xA1) + narrowSkills() + plainSkills({7, 8, 9, 11}),
         kNarrowSkills + " 7:47/37/0 8:48/38/0 9:49/39/0 11:51/41/0"},
        {"feature 76 with 109: skills 7 to 12", 1098, {Mwk::GameAdditionalSkills, Mwk::GameAllAdditionalSkills},
         u8(0xA1) + narrowSkills() + plainSkills({7, 8, 9, 10, 11, 12}),
         kNarrowSkills + " 7:47/37/0 8:48/38/0 9:49/39/0 10:50/40/0 11:51/41/0 12:52/42/0"},
        {"feature 126 at 1331: skills 13 to 15", 1331, {Mwk::GameForgeSkillStats},
         u8(0xA1) + magicLevel1281 + from1281 + plainSkills({13, 14, 15}) + u32(777) + u32(0xEEEEEEEE),
         "0:10/10/4200 1:11/11/4200 2:12/12/4200 3:13/13/4200 4:14/14/4200 5:15/15/4200 6:16/16/4200 13:53/43/0 "
         "14:54/44/0 15:55/45/0",
         "60/55/42"},
        {"feature 126 at 1332: skills 13 to 16", 1332, {Mwk::GameForgeSkillStats},
         u8(0xA1) + magicLevel1281 + from1281 + plainSkills({13, 14, 15, 16}) + u32(777) + u32(0xEEEEEEEE),
         "0:10/10/4200 1:11/11/4200 2:12/12/4200 3:13/13/4200 4:14/14/4200 5:15/15/4200 6:16/16/4200 13:53/43/0 "
         "14:54/44/0 15:55/45/0 16:56/46/0",
         "60/55/42"},
    };
    // The check after the loop reads the player of the last row, so that row has to stay one whose
    // message carries the total capacity 777.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fresh(row.version, row.features);
        EXPECT_TRUE(dispatchWhole(row.message)) << "the message was not read to its end";
        EXPECT_EQ(skills(*localPlayer), row.skills);
        EXPECT_EQ(fmt::format("{}/{}/{}", localPlayer->getMagicLevel(), localPlayer->getBaseMagicLevel(),
                              localPlayer->getMagicLevelPercent()),
                  row.magicLevel);
    }
    // The total capacity of feature 126 is taken as it is.
    EXPECT_EQ(localPlayer->getTotalCapacity(), 777u);
}

TEST_F(PlayerStats, TheBonusesAndTheCombatDetailsKeepTheLastOfARepeatedKey)
{
    // All three features together put their blocks into one message, in this order: bonuses,
    // skills 13 to 16 with the capacity, combat details.
    fresh(1500, {Mwk::GameMagicLevelBonuses, Mwk::GameForgeSkillStats, Mwk::GameCombatDetails});
    // A count of three, then key and value: 1 gives 5, 4 gives 6, 1 gives 7. The second entry for
    // key 1 replaces the first, which leaves two entries.
    const std::string bonuses = u8(3) + u8(1) + u16(5) + u8(4) + u16(6) + u8(1) + u16(7);
    // Starts with the total and the base capacity in hundredths, 1234 and 1000. The one-byte 2
    // near the end counts the absorb values; both have key 3, with 0.1 and then 0.2, and the later
    // one must win.
    const std::string combat = u32(123400) + u32(100000) + u16(12) + u16(30) + u8(2) + dbl(2, 150) + u8(4) +
                               dbl(1, 1) + dbl(1, 2) + dbl(1, 3) + dbl(1, 4) + dbl(1, 5) + u16(40) + u16(41) +
                               u16(42) + dbl(2, 25) + dbl(2, 50) + u16(43) + u8(2) + u8(3) + dbl(2, 10) + u8(3) +
                               dbl(2, 20) + dbl(1, 6) + dbl(1, 7) + dbl(1, 8);
    std::string from1281;
    for (int i = 0; i < 7; ++i) from1281 += u8(10 + i) + u16(0) + u16(0);
    const std::string message = u8(0xA1) + u16(60) + u16(55) + u16(0) + u16(4200) + from1281 + bonuses +
                                plainSkills({13, 14, 15, 16}) + u32(777) + u32(0) + combat;
    ASSERT_TRUE(dispatchWhole(message)) << "the message was not read to its end";
    EXPECT_EQ(localPlayer->getMagicLevelBonuses(), (std::map<uint8_t, uint16_t>{{1, 7}, {4, 6}}));
    EXPECT_EQ(localPlayer->getBaseCapacity(), 1000u);
    EXPECT_EQ(localPlayer->getTotalCapacity(), 1234u) << "the combat details' capacity comes last";
    // The events come in the order of the fields in the message. The total capacity has no
    // recorded event, so the base capacity opens the list.
    EXPECT_EQ(calls(), (std::vector<std::string>{"onBaseCapacityChange(1000)", "onFlatDamageHealingChange(12)",
                                                 "onAttackInfoChange(30, 2)", "onConvertedDamageChange(1.5, 4)",
                                                 "onImbuementsChange(0.1, 0.2, 0.3, 0.4, 0.5)",
                                                 "onDefenseInfoChange(40, 41, 42, 0.25, 0.5, 43)",
                                                 "onForgeBonusesChange(0.6, 0.7, 0.8)"}));
    // One entry for key 3, with the second value, although two were sent.
    EXPECT_EQ(trail(), (std::vector<std::string>{"absorb:3=0.2"}));
}

// The counterpart of the defence event at 1500, where a third 16-bit value of 42 follows 40 and
// 41. At 1499 that value is not in the message and the script gets 0 in its place.
TEST_F(PlayerStats, TheDefenceHasNoEquipmentValueBefore1500)
{
    fresh(1499, {Mwk::GameCombatDetails});
    std::string from1281;
    for (int i = 0; i < 7; ++i) from1281 += u8(10 + i) + u16(0) + u16(0);
    // All fields but the defence are zero, and the absorb count of 0 means that no entries follow
    // it. Reading a third defence value here would take bytes of the double 0.25.
    const std::string combat = u32(0) + u32(0) + u16(0) + u16(0) + u8(0) + dbl(0, 0) + u8(0) + dbl(0, 0) +
                               dbl(0, 0) + dbl(0, 0) + dbl(0, 0) + dbl(0, 0) + u16(40) + u16(41) + dbl(2, 25) +
                               dbl(2, 50) + u16(43) + u8(0) + dbl(0, 0) + dbl(0, 0) + dbl(0, 0);
    ASSERT_TRUE(dispatchWhole(u8(0xA1) + u16(0) + u16(0) + u16(0) + u16(0) + from1281 + combat));
    // Kept in a variable because calls() empties the recorder, and the search needs both iterators
    // from the same vector.
    const std::vector<std::string> events = calls();
    EXPECT_NE(std::find(events.begin(), events.end(), "onDefenseInfoChange(40, 41, 0, 0.25, 0.5, 43)"), events.end());
}

TEST_F(PlayerStats, StatesBasicDataAndExperienceGains)
{
    struct Row
    {
        const char* name;
        uint16_t version;
        std::vector<GameFeature> features;
        std::string message;
        std::vector<std::string> events;
        // The expected trail(), for the spell list that the recorder cannot show; empty for the
        // rows about states.
        std::vector<std::string> lists = {};
    };
    // The states have their highest bit set up to 32 bits, so a sign slip would show: 0x81 must
    // arrive as 129. In 64 bits the two halves of 1 make 4294967296 + 1. The second basic data row
    // sends premium as 0, which a new player already has, so no premium event is expected; its
    // expiration of 99 and both 0xEE bytes must be read and dropped.
    const std::vector<Row> rows = {
        {"states in a byte", 1098, {}, u8(0xA2) + u8(0x81), {"onStatesChange(129, 0)"}},
        {"states in 16 bits", 1098, {Mwk::GamePlayerStateU16}, u8(0xA2) + u16(0x8001), {"onStatesChange(32769, 0)"}},
        {"1404: states in 32 bits", 1404, {}, u8(0xA2) + u32(0x80000001), {"onStatesChange(2147483649, 0)"}},
        {"1405: states in 64 bits with the trailing byte", 1405, {Mwk::GamePlayerStateTrailingByte},
         u8(0xA2) + u32(1) + u32(1) + u8(0xEE), {"onStatesChange(4294967297, 0)"}},
        {"basic data: narrow spell ids", 1098, {},
         u8(0x9F) + u8(1) + u8(4) + u16(3) + u8(1) + u8(2) + u8(200),
         {"onPremiumChange(true)", "onVocationChange(4, 0)"}, {"spells:1,2,200"}},
        {"basic data: wide spell ids and every dropped field", 1281,
         {Mwk::GameDoubleSpells, Mwk::GamePremiumExpiration, Mwk::GameVocationFlags},
         u8(0x9F) + u8(0) + u32(99) + u8(4) + u8(0xEE) + u16(2) + u16(300) + u16(301) + u8(0xEE),
         {"onVocationChange(4, 0)"}, {"spells:300,301"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fresh(row.version, row.features);
        EXPECT_TRUE(dispatchWhole(row.message)) << "the message was not read to its end";
        EXPECT_EQ(calls(), row.events);
        EXPECT_EQ(trail(), row.lists);
    }

    fresh(1200, {});
    // This event is a field of the global g_game and not of the player, so fresh() does not record
    // it.
    recorder().recordGlobalField("g_game", "onUpdateExperience");
    // Two 64-bit values, low half first. All bits set must reach the script as -1, which shows
    // that the value is taken as signed; the second is plainly 500.
    EXPECT_TRUE(dispatchWhole(u8(0xAF) + u32(0xFFFFFFFF) + u32(0xFFFFFFFF) + u32(500) + u32(0)));
    EXPECT_EQ(calls(), (std::vector<std::string>{"g_game.onUpdateExperience(-1, 500)"}));
}

} // namespace
