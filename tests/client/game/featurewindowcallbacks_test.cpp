// The callbacks that feed the cyclopedia, bestiary and bosstiary windows and the item detail view.
#include "client/game-objects/item.h"
#include "client/game/game.h"
#include "client/game/luavaluecasts_featurerecords.h"
#include "client/game/recorddumptest.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// The fixture installs a Lua recorder in place of the game's window handlers. note(name) builds a
// handler that turns its arguments into text and adds one entry to trail, and heard() hands that
// text back and empties the trail. A test assigns such a handler to g_game, makes the C++ call and
// compares the text.
class FeatureWindowCallbacks : public RecordDumpTest
{
protected:
    void SetUp() override
    {
        // The base set-up goes first because the script below calls dump, which it does not define
        // itself.
        RecordDumpTest::SetUp();
        // select('#', ...) counts nil arguments as well, so a nil in the middle or at the end
        // still gets its place in the text. The extra parentheses cut select(i, ...) down to one
        // value, as it would otherwise return all arguments from i on. With the name first and ':'
        // between the words, a badge call reads
        // "onParseCyclopediaCharacterBadges:1:0:2:'Ann':...".
        run(R"(
            trail = {}
            function note(name)
                return function(...)
                    local words = {name}
                    for i = 1, select('#', ...) do table.insert(words, dump((select(i, ...)))) end
                    table.insert(trail, table.concat(words, ':'))
                end
            end
        )");
    }
    std::string heard()
    {
        // The text is copied out before the trail is cleared. In the other order each caller would
        // read an empty string and calls without a handler could not be told from calls with one.
        const std::string out = trail();
        clearTrail();
        return out;
    }
};

// Every row is called twice, first with no handler in g_game and then with the recorder, so a row
// covers both the silent case and the exact arguments in their order.
TEST_F(FeatureWindowCallbacks, EachHandsItsValuesToItsHandlerInOrderAndAMissingHandlerIsSkipped)
{
    struct Row
    {
        const char* handler;
        // std::function lets lambdas without captures share the column with those that refer to
        // the local records. The call runs twice per row, so it must not use up what it passes.
        std::function<void()> call;
        std::string heard;
    };
    // The statistics pages are long records whose keys the record tests list; these arrive as they push.
    CyclopediaCharacterOffenceStats offence;
    // One field in each of the three long records is set, so that the expected text is not just
    // that of a default record. Set these before the table is built: dumped() runs while the rows
    // are being made, but the lambdas read the records by reference later, and a change in between
    // would make the two differ.
    offence.perfectShotDamage = {4};
    CyclopediaCharacterDefenceStats defence;
    defence.resistances = {{1, 0.5}};
    CyclopediaCharacterMiscStats misc;
    misc.totalBlesses = 8;
    // Records appear as key=value pairs sorted by key with capitals first, which puts
    // AnimusMasteryBonus before class. Tuple-like entries appear as bare lists such as {10 9 50}.
    // The values 65535 and 4294967295 check that large unsigned numbers reach Lua without turning
    // negative.
    const std::vector<Row> rows = {
        {"onParseItemDetail",
         [] { g_game.processItemDetail({3, 9, "shield", Item::create(106), {}, {}}); },
         "onParseItemDetail:{creatureId=9 descriptions={} imbuements={} inspectionType=3 item=#106 name='shield'}"},
        {"onParseBestiaryRaces", [] { g_game.processParseBestiaryRaces({{0, "Mammals", 20, 3}, {1, "Birds", 9, 0}}); },
         "onParseBestiaryRaces:{{bestClass='Mammals' count=20 race=0 unlockedCount=3} "
         "{bestClass='Birds' count=9 race=1 unlockedCount=0}}"},
        {"onParseBestiaryOverview", [] { g_game.processParseBestiaryOverview("Mammals", {{7, 4, 3, 200}}, 65535); },
         "onParseBestiaryOverview:'Mammals':{{creatureAnimusMasteryBonus=200 currentLevel=4 id=7 occurrence=3}}:"
         "65535"},
        {"onUpdateBestiaryMonsterData",
         [] {
             // Only the id and the class are set; the zeros and the empty loot list in the
             // expected text are the record's defaults, which must arrive as values and not be
             // left out.
             BestiaryMonsterData monster;
             monster.id = 7;
             monster.monsterClass = "Mammals";
             g_game.processUpdateBestiaryMonsterData(monster);
         },
         "onUpdateBestiaryMonsterData:{AnimusMasteryBonus=0 AnimusMasteryPoints=0 class='Mammals' currentLevel=0 "
         "difficulty=0 id=7 killCounter=0 lastProgressKillCount=0 loot={} ocorrence=0 secondUnlock=0 "
         "thirdDifficulty=0}"},
        {"onUpdateBestiaryCharmsData", [] { g_game.processUpdateBestiaryCharmsData({0, 2, 500, {}, {90, 91}}); },
         "onUpdateBestiaryCharmsData:{availableCharmSlots=2 charms={} finishedMonsters={90 91} points=500 "
         "resetAllCharmsCost=0}"},
        {"onParseSendBosstiary", [] { g_game.processBosstiaryInfo({{90, 1, 12, 1}}); },
         "onParseSendBosstiary:{{category=1 isTrackerActived=1 kills=12 raceId=90}}"},
        {"onParseBosstiarySlots",
         [] {
             BosstiarySlotsData slots;
             // The unlock flags arrive as Lua booleans, so the untouched ones read false where the
             // untouched numbers read 0.
             slots.playerPoints = 10;
             g_game.processBosstiarySlots(slots);
         },
         "onParseBosstiarySlots:{boostedBossId=0 bossIdSlotOne=0 bossIdSlotTwo=0 bossesUnlocked=false "
         "bossesUnlockedData={} currentBonus=0 isSlotOneUnlocked=false isSlotTwoUnlocked=false "
         "isTodaySlotUnlocked=false nextBonus=0 playerPoints=10 totalPointsNextBonus=0}"},
        {"onParseCyclopediaCharacterGeneralStats",
         [] {
             CyclopediaCharacterGeneralStats stats;
             // The third argument is an empty list and must still arrive as {}, not as nil or as a
             // missing argument.
             stats.level = 8;
             g_game.processCyclopediaCharacterGeneralStats(stats, {{10, 9, 50}, {11, 11, 0}}, {});
         },
         "onParseCyclopediaCharacterGeneralStats:{XpBoostBonusRemainingTime=0 XpBoostPercent=0 baseCapacity=0 "
         "baseExpGain=0 baseMagicLevel=0 baseSpeed=0 canBuyXpBoost=0 capacity=0 freeCapacity=0 health=0 level=8 "
         "levelPercent=0 lowLevelExpBonus=0 loyaltyMagicLevel=0 magicLevel=0 magicLevelPercent=0 mana=0 "
         "maxHealth=0 maxMana=0 offlineTrainingTime=0 regenerationCondition=0 soul=0 speed=0 staminaExpBonus=0 "
         "staminaMinutes=0 xperiencee=0}:{{10 9 50} {11 11 0}}:{}"},
        {"onParseCyclopediaCharacterCombatStats",
         [] {
             // The seven different numbers show which field each position fills: 1 is
             // weaponElement, 2 weaponMaxHitChance, 3 weaponElementDamage, 4 weaponElementType, 5
             // defense, 6 armor and 7 haveBlessings. Two swapped fields would change the text.
             g_game.processCyclopediaCharacterCombatStats({1, 2, 3, 4, 5, 6, 7}, 0.25, {{7, 10}}, {}, {1, 2, 3, 4, 5},
                                                          {{1, 300}}, {{400, 500}, {600, 700}});
         },
         "onParseCyclopediaCharacterCombatStats:{armor=6 defense=5 haveBlessings=7 weaponElement=1 "
         "weaponElementDamage=3 weaponElementType=4 weaponMaxHitChance=2}:0.25:{{7 10}}:{}:{1 2 3 4 5}:{{1 300}}:"
         "{{400 500} {600 700}}"},
        {"onCyclopediaCharacterOffenceStats", [&] { g_game.processCyclopediaCharacterOffenceStats(offence); },
         "onCyclopediaCharacterOffenceStats:" + dumped(offence)},
        {"onCyclopediaCharacterDefenceStats", [&] { g_game.processCyclopediaCharacterDefenceStats(defence); },
         "onCyclopediaCharacterDefenceStats:" + dumped(defence)},
        {"onCyclopediaCharacterMiscStats", [&] { g_game.processCyclopediaCharacterMiscStats(misc); },
         "onCyclopediaCharacterMiscStats:" + dumped(misc)},
        {"onCyclopediaCharacterRecentDeaths", [] { g_game.processCyclopediaCharacterRecentDeaths({}); },
         "onCyclopediaCharacterRecentDeaths:{}"},
        {"onCyclopediaCharacterRecentKills", [] { g_game.processCyclopediaCharacterRecentKills({{5, "Bob", 1}}); },
         "onCyclopediaCharacterRecentKills:{{description='Bob' status=1 timestamp=5}}"},
        {"onUpdateCyclopediaCharacterItemSummary",
         [] { g_game.processCyclopediaCharacterItemSummary({{}, {{3031, 0, 7}}, {}, {}, {}}); },
         "onUpdateCyclopediaCharacterItemSummary:{depot={} inbox={} inventory={} stash={} "
         "store={{amount=7 itemId=3031 tier=0}}}"},
        {"onParseCyclopediaCharacterAppearances",
         [] {
             // The colours 1 to 8 run head, body, legs, feet and then the same four for the mount.
             // The empty list in the middle keeps its own place, so the last list is still the
             // fourth argument.
             g_game.processCyclopediaCharacterAppearances({1, 2, 3, 4, 5, 6, 7, 8}, {{128, "Citizen", 3, 0, 1}},
                                                          {}, {{50, "Cat", 1, 0}});
         },
         "onParseCyclopediaCharacterAppearances:{lookBody=2 lookFeet=4 lookHead=1 lookLegs=3 lookMountBody=6 "
         "lookMountFeet=8 lookMountHead=5 lookMountLegs=7}:{{addons=3 isCurrent=1 lookType=128 name='Citizen' "
         "type=0}}:{}:{{isCurrent=0 lookType=50 name='Cat' type=1}}"},
        {"onParseCyclopediaCharacterInspection",
         [] {
             CharacterInspectionData inspection;
             inspection.playerName = "Ann";
             g_game.processCyclopediaCharacterInspection(inspection);
         },
         "onParseCyclopediaCharacterInspection:{creatureId=0 inspectionType=0 inventoryItems={} "
         "outfit={auxType=0 body=0 feet=0 head=0 legs=0 type=0} playerDescriptions={} playerName='Ann'}"},
        {"onParseCyclopediaCharacterBadges",
         [] { g_game.processCyclopediaCharacterGeneralStatsBadge(1, 0, 2, "Ann", {{4294967295u, "Loyal"}}); },
         "onParseCyclopediaCharacterBadges:1:0:2:'Ann':{{4294967295 'Loyal'}}"},
    };
    // A row that is added or dropped has to change this number too, so none can go missing
    // unnoticed.
    ASSERT_EQ(rows.size(), 18u);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.handler);
        row.call();
        // This half relies on no handler being set yet, which is why the recorder is assigned only
        // afterwards.
        EXPECT_EQ(heard(), "") << "no handler, nothing heard and nothing failed";
        run(std::string("g_game.") + row.handler + " = note('" + row.handler + "')");
        row.call();
        EXPECT_EQ(heard(), row.heard);
        // Setting the handler back to nil keeps it from hearing calls made by later rows.
        run(std::string("g_game.") + row.handler + " = nil");
    }
}

} // namespace
