// The cyclopedia, inspection, bestiary, bosstiary and blessing records as the scripts receive them.
#include "client/game-objects/item.h"
#include "client/game/luavaluecasts_featurerecords.h"
#include "client/game/recorddumptest.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using CyclopediaRecords = RecordDumpTest;

// Every key with its kind: numbers (also the flags that are numbers), booleans, texts, lists as empty tables;
// the keys that depend on a level, an absent slot or an empty item are not there at all.
TEST_F(CyclopediaRecords, EachRecordHasItsKeysWithTheirKindsAndEmptyListsAreEmptyTables)
{
    // One record type: its name for the failure trace, a call that pushes a default-constructed
    // value, and the whole table it must become. The push is wrapped in a function because every
    // row has its own C++ type and so picks its own luavalue_push overload.
    struct Row
    {
        const char* record;
        std::function<void()> push;
        // Keys are sorted with capitals before small letters, as XpBoostPercent stands before
        // baseCapacity. Texts are quoted, so an empty text shows as '' and can be told from an
        // absent key, and an empty list shows as {}.
        std::string dump;
    };
    // The keys are what scripts index by and need not match the C++ field: experience is pushed as
    // xperiencee, and the occurrence of a BestiaryMonsterData as ocorrence. Changing a key here
    // means changing what scripts must ask for.
    const std::vector<Row> rows = {
        {"CyclopediaCharacterGeneralStats", [] { luavalue_push(CyclopediaCharacterGeneralStats{}); },
         "{XpBoostBonusRemainingTime=0 XpBoostPercent=0 baseCapacity=0 baseExpGain=0 baseMagicLevel=0 "
         "baseSpeed=0 canBuyXpBoost=0 capacity=0 freeCapacity=0 health=0 level=0 levelPercent=0 "
         "lowLevelExpBonus=0 loyaltyMagicLevel=0 magicLevel=0 magicLevelPercent=0 mana=0 maxHealth=0 "
         "maxMana=0 offlineTrainingTime=0 regenerationCondition=0 soul=0 speed=0 staminaExpBonus=0 "
         "staminaMinutes=0 xperiencee=0}"},
        {"CyclopediaCharacterCombatStats", [] { luavalue_push(CyclopediaCharacterCombatStats{}); },
         "{armor=0 defense=0 haveBlessings=0 weaponElement=0 weaponElementDamage=0 weaponElementType=0 "
         "weaponMaxHitChance=0}"},
        {"CyclopediaCharacterOffenceStats", [] { luavalue_push(CyclopediaCharacterOffenceStats{}); },
         "{armorPenetration=0 autoAttackDamage=0 cleavePercent=0 critChanceConcoction=0 "
         "critChanceEquipament=0 critChanceFlat=0 critChanceImbuement=0 critChanceTotal=0 "
         "critChanceWheel=0 critDamageAutoAttack=0 critDamageConcoction=0 critDamageElements={} "
         "critDamageEquipament=0 critDamageFlat=0 critDamageImbuement=0 critDamageOffensiveRunes=0 "
         "critDamageTotal=0 critDamageWheel=0 damageElements={} damageHighHp=0 damageLowHp=0 "
         "damagePowerfulFoes=0 damageSpecificTargets={} elementalPierce={} extraDamageSkills={} "
         "extraDamageSpells={} extraHealingSpells={} flatDamage=0 flatDamageBase=0 flatDamageWheel=0 "
         "lifeGainHit=0 lifeGainKill=0 lifeLeechEquipament=0 lifeLeechEventBonus=0 lifeLeechImbuement=0 "
         "lifeLeechTotal=0 lifeLeechWheel=0 manaGainHit=0 manaGainKill=0 manaLeechEquipament=0 "
         "manaLeechEventBonus=0 manaLeechImbuement=0 manaLeechTotal=0 manaLeechWheel=0 "
         "offensiveRuneDamage=0 onslaught=0 onslaughtBase=0 onslaughtBonus=0 onslaughtEventBonus=0 "
         "perfectShotDamage={} weaponAccuracy={} weaponAttack=0 weaponDamage=0 weaponElement=0 "
         "weaponElementDamage=0 weaponElementType=0 weaponFlatModifier=0 weaponSkillLevel=0 "
         "weaponSkillModifier=0 weaponSkillType=0}"},
        {"CyclopediaCharacterDefenceStats", [] { luavalue_push(CyclopediaCharacterDefenceStats{}); },
         "{armor=0 defense=0 defenseEquipment=0 defenseSkillType=0 defenseWheel=0 dodgeBase=0 "
         "dodgeBonus=0 dodgeTotal=0 dodgeWheel=0 magicShieldCapacity=0 magicShieldCapacityFlat=0 "
         "magicShieldCapacityPercent=0 mitigation=0 mitigationBase=0 mitigationCombatTactics=0 "
         "mitigationEquipment=0 mitigationShield=0 mitigationWheel=0 reflectPhysical=0 resistances={} "
         "shieldingSkill=0}"},
        {"CyclopediaCharacterMiscStats", [] { luavalue_push(CyclopediaCharacterMiscStats{}); },
         "{activeFoods={} concoctions={} damageReflectionBase=0 damageReflectionBonus=0 "
         "damageReflectionTotal=0 dodgeBase=0 dodgeBonus=0 dodgeTotal=0 dodgeWheel=0 equippedAugments={} "
         "haveBlesses=0 momentumBase=0 momentumBonus=0 momentumTotal=0 momentumWheel=0 totalBlesses=0 "
         "weaponProficiencyAugments={} wheelAugments={}}"},
        {"CyclopediaCharacterItemSummary", [] { luavalue_push(CyclopediaCharacterItemSummary{}); },
         "{depot={} inbox={} inventory={} stash={} store={}}"},
        {"ItemSummaryEntry", [] { luavalue_push(ItemSummaryEntry{}); },
         "{amount=0 itemId=0 tier=0}"},
        {"RecentDeathEntry", [] { luavalue_push(RecentDeathEntry{}); },
         "{cause='' timestamp=0}"},
        {"RecentPvPKillEntry", [] { luavalue_push(RecentPvPKillEntry{}); },
         "{description='' status=0 timestamp=0}"},
        {"CharacterInfoOutfit", [] { luavalue_push(CharacterInfoOutfit{}); },
         "{addons=0 isCurrent=0 lookType=0 name='' type=0}"},
        {"CharacterInfoMount", [] { luavalue_push(CharacterInfoMount{}); },
         "{isCurrent=0 mountId=0 name='' type=0}"},
        {"CharacterInfoFamiliar", [] { luavalue_push(CharacterInfoFamiliar{}); },
         "{isCurrent=0 lookType=0 name='' type=0}"},
        {"CharacterInfoColors", [] { luavalue_push(CharacterInfoColors{}); },
         "{lookBody=0 lookFeet=0 lookHead=0 lookLegs=0 lookMountBody=0 lookMountFeet=0 lookMountHead=0 "
         "lookMountLegs=0}"},
        {"CharacterInspectionData", [] { luavalue_push(CharacterInspectionData{}); },
         "{creatureId=0 inspectionType=0 inventoryItems={} outfit={auxType=0 body=0 feet=0 head=0 legs=0 "
         "type=0} playerDescriptions={} playerName=''}"},
        {"CharacterInspectionItem", [] { luavalue_push(CharacterInspectionItem{}); },
         "{descriptions={} imbuements={} name='' slot=0}"},
        {"ItemInspectionData", [] { luavalue_push(ItemInspectionData{}); },
         "{creatureId=0 descriptions={} imbuements={} inspectionType=0 name=''}"},
        {"BestiaryCharmsData", [] { luavalue_push(BestiaryCharmsData{}); },
         "{availableCharmSlots=0 charms={} finishedMonsters={} points=0 resetAllCharmsCost=0}"},
        {"CharmData", [] { luavalue_push(CharmData{}); },
         "{asignedStatus=false availableCharmSlots=0 description='' id=0 name='' raceId=0 "
         "removeRuneCost=0 tier=0 unlockPrice=0 unlocked=false}"},
        {"BestiaryMonsterData", [] { luavalue_push(BestiaryMonsterData{}); },
         "{AnimusMasteryBonus=0 AnimusMasteryPoints=0 class='' currentLevel=0 difficulty=0 id=0 "
         "killCounter=0 lastProgressKillCount=0 loot={} ocorrence=0 secondUnlock=0 thirdDifficulty=0}"},
        {"BestiaryLootItem", [] { luavalue_push(BestiaryLootItem{}); },
         "{amount=0 diffculty=0 itemId=0 name='' specialEvent=0}"},
        {"BestiaryOverviewMonster", [] { luavalue_push(BestiaryOverviewMonster{}); },
         "{creatureAnimusMasteryBonus=0 currentLevel=0 id=0 occurrence=0}"},
        {"BestiaryRaceData", [] { luavalue_push(BestiaryRaceData{}); },
         "{bestClass='' count=0 race=0 unlockedCount=0}"},
        {"BosstiaryData", [] { luavalue_push(BosstiaryData{}); },
         "{category=0 isTrackerActived=0 kills=0 raceId=0}"},
        {"BosstiarySlotsData", [] { luavalue_push(BosstiarySlotsData{}); },
         "{boostedBossId=0 bossIdSlotOne=0 bossIdSlotTwo=0 bossesUnlocked=false bossesUnlockedData={} "
         "currentBonus=0 isSlotOneUnlocked=false isSlotTwoUnlocked=false isTodaySlotUnlocked=false "
         "nextBonus=0 playerPoints=0 totalPointsNextBonus=0}"},
        {"BosstiarySlot", [] { luavalue_push(BosstiarySlot{}); },
         "{bossRace=0 bossRaceRepeat=0 inactive=0 killBonus=0 killCount=0 lootBonus=0 removePrice=0}"},
        {"BossUnlocked", [] { luavalue_push(BossUnlocked{}); },
         "{bossId=0 bossRace=0}"},
        {"BossCooldownData", [] { luavalue_push(BossCooldownData{}); },
         "{bossRaceId=0 cooldownTime=0}"},
        {"BlessDialogData", [] { luavalue_push(BlessDialogData{}); },
         "{aol=0 blesses={} equipPveLoss=0 equipPvpLoss=0 logs={} premium=0 promotion=0 pveExpLoss=0 "
         "pvpMaxXpLoss=0 pvpMinXpLoss=0 skull=0 totalBless=0}"},
        {"BlessData", [] { luavalue_push(BlessData{}); },
         "{blessBitwise=0 playerBlessCount=0 store=0}"},
        {"BlessHistoryEntry", [] { luavalue_push(BlessHistoryEntry{}); },
         "{colorMessage=0 historyMessage='' timestamp=0}"},
    };
    // A row added or dropped must be matched by this count, so a record cannot leave the table
    // unnoticed. The assertion ends the test before the loop when the count differs.
    ASSERT_EQ(rows.size(), 30u);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.record);
        // The push leaves the new table on the Lua stack and setGlobal then names it for the dump
        // to read, so the two calls belong together in this order. The next row replaces the same
        // global.
        row.push();
        g_lua.setGlobal("pushed");
        EXPECT_EQ(eval("dump(pushed)"), row.dump);
    }
}

// The record is filled once and then only currentLevel changes, so any difference between the
// dumps comes from the level. Levels 0 and 1 give twelve keys; level 2 adds armor, attackMode,
// charmValue, experience, maxHealth, mitigation and speed; levels 3 and 4 also carry combat and
// location.
TEST_F(CyclopediaRecords, ABestiaryMonsterShowsItsStatisticsAboveLevelOneAndItsCombatAboveLevelTwo)
{
    BestiaryMonsterData monster;
    monster.id = 7;
    monster.monsterClass = "Mammals";
    monster.animusMasteryBonus = 30;
    monster.animusMasteryPoints = 40;
    // The largest unsigned 32-bit number: passed through a signed 32-bit integer it would arrive
    // as -1.
    monster.killCounter = 4294967295u;
    monster.thirdDifficulty = 250;
    monster.secondUnlock = 25;
    monster.lastProgressKillCount = 5;
    monster.difficulty = 2;
    monster.occurrence = 1;
    // The braces follow the order of the struct's fields, not of the sorted keys: item 3031,
    // difficulty 1, special event 0, the name, then amount 9.
    monster.loot = {{3031, 1, 0, "gold", 9}};
    monster.charmValue = 15;
    monster.attackMode = 1;
    monster.maxHealth = 100000;
    monster.experience = 2;
    monster.speed = 220;
    monster.armor = 12;
    monster.mitigation = 0.5;
    // Pairs of an element and its value. Elements start at 0 and Lua arrays at 1, so {0, 100}
    // belongs at index 1 and {3, 50} at index 4.
    monster.combat = {{0, 100}, {3, 50}};
    monster.location = "north";
    // Levels 0 and 1 share one dump apart from the currentLevel text, so that a key showing up too
    // early at either level fails the comparison.
    const auto lowLevel = [](const char* level) {
        return std::string("{AnimusMasteryBonus=30 AnimusMasteryPoints=40 class='Mammals' currentLevel=") + level +
               " difficulty=2 id=7 killCounter=4294967295 lastProgressKillCount=5 "
               "loot={{amount=9 diffculty=1 itemId=3031 name='gold' specialEvent=0}} ocorrence=1 "
               "secondUnlock=25 thirdDifficulty=250}";
    };
    const struct
    {
        uint8_t level;
        std::string dump;
    } cases[] = {
        {0, lowLevel("0")},
        {1, lowLevel("1")},
        {2, "{AnimusMasteryBonus=30 AnimusMasteryPoints=40 armor=12 attackMode=1 charmValue=15 class='Mammals' "
            "currentLevel=2 difficulty=2 experience=2 id=7 killCounter=4294967295 lastProgressKillCount=5 "
            "loot={{amount=9 diffculty=1 itemId=3031 name='gold' specialEvent=0}} maxHealth=100000 mitigation=0.5 "
            "ocorrence=1 secondUnlock=25 speed=220 thirdDifficulty=250}"},
    };
    for (const auto& c : cases) {
        // Without the cast the uint8_t would be streamed as a character, and levels 0 to 2 would
        // be unprintable in the failure trace.
        SCOPED_TRACE(static_cast<int>(c.level));
        monster.currentLevel = c.level;
        EXPECT_EQ(dumped(monster), c.dump);
    }
    // The global pushed still holds the table of the last case, level 2: twelve basic keys and
    // seven statistics make 19. The keys are texts, which the # operator does not count, so the
    // loop goes through pairs.
    EXPECT_EQ(eval("(function() local n = 0 for _ in pairs(pushed) do n = n + 1 end return n end)()"), "19");

    // Both levels must give the same result, which shows that level 3 is a lower bound for the
    // combat keys and not the one level that has them.
    for (const uint8_t level : {3, 4}) {
        monster.currentLevel = level;
        // Called for its side effect: the returned text is dropped, and the checks below read
        // single fields of the global pushed that the call fills.
        dumped(monster);
        EXPECT_EQ(eval("pushed.location .. ' ' .. #pushed.loot .. ' ' .. pushed.speed"), "north 1 220");
        // Each value at its element + 1; the elements between are holes.
        EXPECT_EQ(eval("table.concat({tostring(pushed.combat[1]), tostring(pushed.combat[2]), "
                       "tostring(pushed.combat[3]), tostring(pushed.combat[4]), tostring(pushed.combat[5])}, ' ')"),
                  "100 nil nil 50 nil");
    }
    // The level is still 4 from the loop, so the combat key is still due. With no values it must
    // be an empty table, whose next is nil; an absent key would give the type nil instead, and
    // next would fail on it.
    monster.combat.clear();
    dumped(monster);
    EXPECT_EQ(eval("type(pushed.combat) .. ' ' .. tostring(next(pushed.combat))"), "table nil");
}

// Sends numbers that need all 32 bits, or more than 32, through single fields, lists and nested
// records. A cut to 32 bits would show at once: 5000000000 would come back as 705032704.
TEST_F(CyclopediaRecords, WideValuesArriveWhole)
{
    CyclopediaCharacterGeneralStats general;
    general.experience = 5000000000ull;
    general.maxHealth = 4294967295u;
    BestiaryCharmsData charms;
    // 2^40 + 3 here and 2^50 + 1 below are large numbers with a small remainder. A double holds
    // whole numbers exactly up to 2^53 and keeps the remainder, while a float would round it away.
    charms.resetAllCharmsCost = (1ull << 40) + 3;
    charms.finishedMonsters = {4294967295u, 1};
    const std::vector<BossCooldownData> cooldowns = {{4000000000u, (1ull << 50) + 1}};
    setGlobal("general", general);
    setGlobal("charms", charms);
    setGlobal("cooldowns", cooldowns);
    const struct
    {
        const char* expression;
        const char* value;
    } cases[] = {
        {"general.xperiencee", "5000000000"},
        {"general.maxHealth", "4294967295"},
        {"charms.resetAllCharmsCost", "1099511627779"},
        {"charms.finishedMonsters[1]", "4294967295"},
        {"cooldowns[1].bossRaceId", "4000000000"},
        {"cooldowns[1].cooldownTime", "1125899906842625"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        // Seventeen significant digits print each of these whole numbers in full. Lua's default
        // number text can stop at fourteen, too few for the sixteen digits of 1125899906842625.
        EXPECT_EQ(eval(std::string("string.format('%.17g', ") + c.expression + ")"), c.value);
    }
}

// Slot one gets a filled record, today's slot a default one and slot two none. The record's
// presence decides about the key, not the flag or the boss id: today's slot has its key although
// isTodaySlotUnlocked is false, while bossIdSlotTwo=13 brings no slotTwoData.
TEST_F(CyclopediaRecords, ASlotsDataKeyIsThereOnlyForTheSlotsTheServerDescribed)
{
    BosstiarySlotsData slots;
    slots.isSlotOneUnlocked = true;
    slots.bossIdSlotOne = 12;
    // The values are positional: race 3, 500 kills, loot bonus 25 and kill bonus 2 come first, and
    // the remove price is second to last. A field inserted into the struct would shift the ones
    // after it.
    slots.slotOneData = BosstiarySlot{3, 500, 25, 2, 1, 4294967295u, 1};
    slots.bossIdSlotTwo = 13;
    // A record of zeros still counts as described, so it must arrive as a table of zeros, which a
    // script can tell from a missing key.
    slots.todaySlotData = BosstiarySlot{};
    slots.bossesUnlocked = true;
    slots.bossesUnlockedData = {{90, 1}, {91, 2}};
    EXPECT_EQ(dumped(slots),
              "{boostedBossId=0 bossIdSlotOne=12 bossIdSlotTwo=13 bossesUnlocked=true "
              "bossesUnlockedData={{bossId=90 bossRace=1} {bossId=91 bossRace=2}} currentBonus=0 "
              "isSlotOneUnlocked=true isSlotTwoUnlocked=false isTodaySlotUnlocked=false nextBonus=0 playerPoints=0 "
              "slotOneData={bossRace=3 bossRaceRepeat=1 inactive=1 killBonus=2 killCount=500 lootBonus=25 "
              "removePrice=4294967295} "
              "todaySlotData={bossRace=0 bossRaceRepeat=0 inactive=0 killBonus=0 killCount=0 lootBonus=0 "
              "removePrice=0} totalPointsNextBonus=0}");
}

// An item crosses into Lua as an object, shown in the dump as # and its id, while each detail pair
// becomes a table with key and value, and the outfit a nested table of numbers.
TEST_F(CyclopediaRecords, AnInspectionCarriesItsItemsAsScriptObjectsAndItsDetailsAsKeyValueTables)
{
    CharacterInspectionData inspection;
    inspection.inspectionType = 1;
    inspection.creatureId = 4294967295u;
    inspection.playerName = "Ann";
    // The first entry has everything, with 65535 as the largest 16-bit imbuement id. The second
    // has a null item and empty lists: its item key is left out, but descriptions and imbuements
    // stay as empty tables, so scripts must check only the item.
    inspection.inventoryItems = {{1, "helmet", Item::create(105), {7, 65535}, {{"Armor", "5"}, {"Weight", "1 oz"}}},
                                 {2, "gone", nullptr, {}, {}}};
    inspection.playerDescriptions = {{"Level", "8"}};
    // The id set here arrives under the key type, as type=128 in the expected outfit.
    inspection.outfit.setId(128);
    EXPECT_EQ(dumped(inspection),
              "{creatureId=4294967295 inspectionType=1 inventoryItems={{descriptions={{key='Armor' value='5'} "
              "{key='Weight' value='1 oz'}} imbuements={7 65535} item=#105 name='helmet' slot=1} "
              "{descriptions={} imbuements={} name='gone' slot=2}} "
              "outfit={auxType=0 body=0 feet=0 head=0 legs=0 type=128} playerDescriptions={{key='Level' value='8'}} "
              "playerName='Ann'}");

    // The leading numbers are the inspection type 3 and the creature id 9. Two different values
    // make a swap of the fields visible in the dump.
    const ItemInspectionData detail{3, 9, "shield", Item::create(106), {2}, {{"Defense", "20"}}};
    EXPECT_EQ(dumped(detail), "{creatureId=9 descriptions={{key='Defense' value='20'}} imbuements={2} "
                              "inspectionType=3 item=#106 name='shield'}");
}

// Fills lists inside several records and dumps them one by one, so a failure names the list
// concerned. Lists with two entries show that the order is kept; single entries show which value
// goes to which key.
TEST_F(CyclopediaRecords, NestedListsKeepTheirOrderAndEachEntryItsKeys)
{
    CyclopediaCharacterOffenceStats offence;
    offence.perfectShotDamage = {10, 20};
    // Each entry is a range and then a chance, so {5, 0.25} becomes {chance=0.25 range=5}. The
    // fractions in this test are exact in binary, so their text is the same whether they are held
    // as float or double.
    offence.weaponAccuracy = {{1, 0.5}, {5, 0.25}};
    offence.damageSpecificTargets = {{"dragons", 1.5}, {"rats", 2}};
    offence.extraHealingSpells = {{4, 0.5, 0.75}};
    offence.elementalPierce = {{2, 0.125}};
    setGlobal("offence", offence);
    CyclopediaCharacterMiscStats misc;
    misc.concoctions = {{7, 4294967295u}};
    misc.wheelAugments = {{300, 2, 0.5}, {301, 3, 1}};
    misc.equippedAugments = {{302, 4, 2}};
    setGlobal("misc", misc);
    CyclopediaCharacterItemSummary summary;
    // The middle number is the tier and the last the amount: {3035, 2, 1} is one piece of item
    // 3035 at tier 2.
    summary.stash = {{3031, 0, 100000}, {3035, 2, 1}};
    setGlobal("summary", summary);
    // The five losses are 5, 10, 15, 20 and 25 so that each can be traced to its key: lowest PvP
    // experience loss 5, highest 10, PvE experience loss 15, equipment loss 20 in PvP and 25 in
    // PvE. Eight is the total, and the skull is 3.
    const BlessDialogData bless{8, {{1, 2, 3}}, 1, 0, 5, 10, 15, 20, 25, 3, 1, {{1700000000, 1, "blessed"}}};
    setGlobal("bless", bless);
    const struct
    {
        const char* expression;
        const char* dump;
    } cases[] = {
        {"offence.perfectShotDamage", "{10 20}"},
        {"offence.weaponAccuracy", "{{chance=0.5 range=1} {chance=0.25 range=5}}"},
        {"offence.damageSpecificTargets", "{{name='dragons' value=1.5} {name='rats' value=2}}"},
        {"offence.extraHealingSpells", "{{skillId=4 valueA=0.5 valueB=0.75}}"},
        {"offence.elementalPierce", "{{element=2 value=0.125}}"},
        {"misc.concoctions", "{{duration=4294967295 id=7}}"},
        {"misc.wheelAugments", "{{spellId=300 type=2 value=0.5} {spellId=301 type=3 value=1}}"},
        {"misc.equippedAugments", "{{spellId=302 type=4 value=2}}"},
        {"misc.weaponProficiencyAugments", "{}"},
        {"summary.stash", "{{amount=100000 itemId=3031 tier=0} {amount=1 itemId=3035 tier=2}}"},
        {"bless", "{aol=1 blesses={{blessBitwise=1 playerBlessCount=2 store=3}} equipPveLoss=25 equipPvpLoss=20 "
                  "logs={{colorMessage=1 historyMessage='blessed' timestamp=1700000000}} premium=1 promotion=0 "
                  "pveExpLoss=15 pvpMaxXpLoss=10 pvpMinXpLoss=5 skull=3 totalBless=8}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        // The expression is pasted into the Lua call, so a case can reach any field of the globals
        // set above, or a whole record as with bless.
        EXPECT_EQ(eval(std::string("dump(") + c.expression + ")"), c.dump);
    }
}

// A vector pushed by itself, outside any record, becomes a Lua array of tables in the same order,
// so the first death is at index 1.
TEST_F(CyclopediaRecords, TheRecentEntriesGoAsArraysOfTheirTables)
{
    const std::vector<RecentDeathEntry> deaths = {{1700000000, "a dragon"}, {1700000001, "a rat"}};
    EXPECT_EQ(dumped(deaths), "{{cause='a dragon' timestamp=1700000000} {cause='a rat' timestamp=1700000001}}");
    // The fields are given as timestamp 5, description and status 1, while the dump sorts them by
    // key.
    const std::vector<RecentPvPKillEntry> kills = {{5, "Bob", 1}};
    EXPECT_EQ(dumped(kills), "{{description='Bob' status=1 timestamp=5}}");
    // No entries still give a table, not nil, so a script can loop over the result without
    // checking it first.
    EXPECT_EQ(dumped(std::vector<RecentPvPKillEntry>{}), "{}");
}

} // namespace
