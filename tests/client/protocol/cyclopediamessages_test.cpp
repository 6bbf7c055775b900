// The bestiary, the bosstiary, the cyclopedia's houses and inspections: the fields of each version, what reaches
// g_game's scripts, and what a malformed message costs.
#include "listtrail.h"
#include "overlongcount.h"
#include "readertesting.h"
#include "sentinelmessage.h"
#include "support/logcapture.h"
#include "wirebytes.h"

#include <string>
#include <vector>

namespace {

using namespace wire;
using Mwk::GameFeature;

// The features used when a case names none. Cases that turn on another feature have to list this
// one again, since at sets exactly what it is given.
const std::vector<GameFeature> kStarted = {Mwk::GameStartOnEnterGameMessage};

// Records every listed g_game handler as one line of text, the trail, and compares it with the
// expected line after each frame. The rows go through expectRows, which demands a silent log and a
// fully read frame; the tests of malformed messages dispatch by themselves, because they expect
// the opposite of both. In a trail the arguments are separated by spaces, and the fields of a
// table are listed by name in alphabetical order.
class CyclopediaMessages : public ReaderTest
{
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        // Only the handlers named here leave a trail. A new message needs its handler in this
        // list, or its row would see an empty trail, just as if the message had been dropped.
        run(gameHandlerListRecorder(
            {"onParseBestiaryRaces", "onParseBestiaryOverview", "onUpdateBestiaryMonsterData",
             "onUpdateBestiaryCharmsData", "onParseSendBosstiary", "onParseBosstiarySlots", "onBossCooldown",
             "onBossDifficultyClose", "onBossDifficultyUpdate", "onBossDifficultySelection",
             "onCyclopediaHouseActionResult", "onCyclopediaHousesInfo", "onCyclopediaHouseList",
             "onParseCharacterInspection", "onParseItemDetail", "onAddAutomapFlag", "onRemoveAutomapFlag",
             "onCyclopediaMapDiscoveryData", "onCyclopediaMapDiscoveryArea", "onCyclopediaMapDonations",
             "onCyclopediaMapCurrentArea", "onCyclopediaMapExploringArea", "onParseCyclopediaTracker"}));
    }
    void TearDown() override
    {
        // Drops the game state that the messages left in the global g_game before the base fixture
        // is taken down.
        g_game.resetGameStates();
        ReaderTest::TearDown();
    }

    // The client version of one case; the features are these alone.
    void at(uint16_t clientVersion, const std::vector<GameFeature>& features = kStarted)
    {
        speak(clientVersion, features);
        // Throws away whatever has been recorded so far, so that the next trail holds the calls of
        // this case alone.
        takeListTrail();
    }
    // True if the parser stopped exactly at the end of the frame, false after a parse error. All
    // frames of a test share the one sentinel.
    bool dispatchWhole(const std::string& frame) { return m_sentinel.dispatchWhole(*protocol, frame); }

    // A complete message, opcode included, sent with the default features. An empty trail means
    // that the message is read and dropped without a call.
    struct Row
    {
        const char* name;
        uint16_t clientVersion;
        std::string message;
        std::string trail;
    };
    // Each message read to its end without a word in the log, and what its handler heard.
    void expectRows(const std::vector<Row>& rows)
    {
        // The version is set again for every row, so the rows do not depend on their order.
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            at(row.clientVersion);
            bool whole = false;
            EXPECT_EQ(capturingLogLines([&] { whole = dispatchWhole(row.message); }), "");
            EXPECT_TRUE(whole) << "the message was not read to its end";
            // Taking the trail also empties it for the next row.
            EXPECT_EQ(takeListTrail(), row.trail);
        }
    }

    SentinelMessage m_sentinel;
};

// The entry of a class grows with the version: id, level and occurrence at first, a bonus for each
// entry and one value at the end from 1340, and padding bytes within the entry at 1530.
TEST_F(CyclopediaMessages, TheBestiaryClassesAndOverviewsByVersion)
{
    // Two entries in the older layout. The one at level 2 has an occurrence byte; the one at level
    // 0 has none and is reported with 0. A reader that always took the byte would run out of data
    // on the second entry.
    const std::string legacyEntries = u16(2) + u16(7) + u8(2) + u8(1) + u16(8) + u8(0);
    // The number of a class is not sent, it is its place in the list: Mammals becomes race 0 and
    // Birds race 1. At 1340 the entry at level 0 still carries its bonus of 5, although it has no
    // occurrence, and the value 65535 checks that the last field is taken as unsigned.
    const std::vector<Row> rows = {
        {"the classes are numbered by their place", 1098,
         u8(0xD5) + u16(2) + str("Mammals") + u16(20) + u16(3) + str("Birds") + u16(9) + u16(0),
         "onParseBestiaryRaces([[bestClass=Mammals,count=20,race=0,unlockedCount=3],"
         "[bestClass=Birds,count=9,race=1,unlockedCount=0]])"},
        {"no classes", 1098, u8(0xD5) + u16(0), "onParseBestiaryRaces([])"},
        {"an overview below 1340: no bonus, no trailing value", 1339, u8(0xD6) + str("Mammals") + legacyEntries,
         "onParseBestiaryOverview(Mammals [[creatureAnimusMasteryBonus=0,currentLevel=2,id=7,occurrence=1],"
         "[creatureAnimusMasteryBonus=0,currentLevel=0,id=8,occurrence=0]] 0)"},
        {"an overview at 1340 with bonuses and the trailing value", 1340,
         u8(0xD6) + str("Mammals") + u16(2) + u16(7) + u8(4) + u8(3) + u16(200) + u16(8) + u8(0) + u16(5) +
             u16(65535),
         "onParseBestiaryOverview(Mammals [[creatureAnimusMasteryBonus=200,currentLevel=4,id=7,occurrence=3],"
         "[creatureAnimusMasteryBonus=5,currentLevel=0,id=8,occurrence=0]] 65535)"},
        {"an overview at 1530 with its padding bytes", 1530,
         u8(0xD6) + str("Birds") + u16(1) + u16(7) + u8(0xEE) + u8(1) + u8(2) + u8(0xEE) + u16(3) + u16(9),
         "onParseBestiaryOverview(Birds [[creatureAnimusMasteryBonus=3,currentLevel=1,id=7,occurrence=2]] 9)"},
    };
    expectRows(rows);
}

// Servers between the layouts send the older one under a newer version: below 1530 it is read again that way,
// from 1530 it is an error like any other.
TEST_F(CyclopediaMessages, AnOverviewThatDoesNotReadInTheNewerLayoutIsReadInTheOlderOneBelow1530)
{
    // The older layout without bonuses. Read in the newer one, the id 8 would be taken as the
    // bonus of the first entry and a single byte would be left for the second, so the first
    // attempt has to fail.
    const std::string overview = u8(0xD6) + str("Mammals") + u16(2) + u16(7) + u8(2) + u8(1) + u16(8) + u8(0);
    at(1400);
    bool whole = false;
    std::string log = capturingLogLines([&] { whole = dispatchWhole(overview); });
    // The second attempt begins again at the entries and must consume the frame exactly. The log
    // tells of the change of layout, and the handler is called once, with 0 for the bonuses and
    // for the value at the end that were not sent.
    EXPECT_TRUE(whole);
    EXPECT_NE(log.find("Bestiary overview used legacy layout for race 'Mammals'"), std::string::npos) << log;
    EXPECT_EQ(takeListTrail(),
              "onParseBestiaryOverview(Mammals [[creatureAnimusMasteryBonus=0,currentLevel=2,id=7,occurrence=1],"
              "[creatureAnimusMasteryBonus=0,currentLevel=0,id=8,occurrence=0]] 0)");

    // Each case fails for good. The first has the older layout at a version that no longer falls
    // back to it; the others use 1098, where the older layout is the only one. The limits lie just
    // below the values sent: a level of 4 and an occurrence of 3 are still accepted.
    const struct
    {
        const char* name;
        uint16_t clientVersion;
        std::string message;
    } failures[] = {
        {"the older layout at 1530", 1530, overview},
        {"an entry of id 0, even when well formed", 1098, u8(0xD6) + str("M") + u16(1) + u16(0) + u8(0)},
        {"a level above 4", 1098, u8(0xD6) + str("M") + u16(1) + u16(7) + u8(5) + u8(1)},
        {"an occurrence above 3", 1098, u8(0xD6) + str("M") + u16(1) + u16(7) + u8(1) + u8(4)},
        {"a count beyond the frame", 1098, u8(0xD6) + str("M") + u16(60000) + u16(7) + u8(0)},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.name);
        at(failure.clientVersion);
        log = capturingLogLines([&] { whole = dispatchWhole(failure.message); });
        EXPECT_FALSE(whole);
        // The error must be the parser's ordinary one, with no word of the older layout. The trail
        // stays empty, so the entries read before the bad one are not handed on.
        EXPECT_NE(log.find("ProtocolGame parse message exception"), std::string::npos) << log;
        EXPECT_EQ(log.find("legacy layout"), std::string::npos) << log;
        EXPECT_EQ(takeListTrail(), "");
    }
}

// The page is built from parts that follow each other: the head, then occurrence and loot, the
// statistics from level 2, the resistances and the location from level 3, and a tail at level 4
// that is gone at 1410.
TEST_F(CyclopediaMessages, AMonsterPageCarriesMoreTheHigherItsLevel)
{
    // Replaces the recorder for this one handler, since the full table would be too long to
    // compare. Fields that a low level does not send are expected as nil, so tostring is put
    // around them. The combat table is indexed by element plus one: element 0 is found at 1 and
    // element 3 at 4, while 2 stays nil.
    run(R"(
        g_game.onUpdateBestiaryMonsterData = function(m)
            monster = string.format('level %d animus %d/%d occurrence %s loot %s charm %s mitigation %s ' ..
                                    'combat %s,%s,%s location %s', m.currentLevel, m.AnimusMasteryBonus,
                                    m.AnimusMasteryPoints, tostring(m.ocorrence), m.loot and #m.loot or 'nil',
                                    tostring(m.charmValue), tostring(m.mitigation), tostring(m.combat and m.combat[1]),
                                    tostring(m.combat and m.combat[4]), tostring(m.combat and m.combat[2]),
                                    tostring(m.location))
        end
    )");
    // The part that every level has. The two animus values are present from 1340; the caller says
    // so itself, as the lambda does not know the version, and 1339 must then show 0/0.
    const auto head = [](uint8_t level, bool animus) {
        return u8(0xD7) + u16(7) + str("Rat") + u8(level) + (animus ? u16(30) + u16(40) : "") + u32(100) + u16(250) +
               u16(25) + u16(5) + u8(2);
    };
    // One named entry and one of item id 0, which carries no name and no amount.
    const std::string loot =
        u8(1) + u8(2) + u16(looks::kItem) + u8(1) + u8(0) + str("gold") + u8(9) + u16(0) + u8(2) + u8(1);
    // The first value is heard as the charm value, 15, and the last one, dbl(2, 150), as a
    // mitigation of 1.5.
    const std::string statistics = u16(15) + u8(1) + u8(0xEE) + u32(1000) + u32(700) + u16(180) + u16(25) + dbl(2, 150);
    // Element 3 twice: the later value stays.
    const std::string combat = u8(3) + u8(0) + u16(100) + u8(3) + u16(50) + u8(3) + u16(60) + u16(0xBEEF) + str("north");
    // The first byte tells whether the four-byte value follows; the case without it sends two
    // zeros and nothing more. Nothing of the tail reaches the handler, so only the check for a
    // fully read frame notices if it is misread.
    const std::string oldTail = u8(1) + u8(0) + u32(0xDEADBEEF);
    // The loot part begins with the occurrence byte, then the count of 2. At 1529 a page of level
    // 0 still has both; at 1530 it ends with the head, and the occurrence and the loot are
    // reported as 0 and empty.
    const struct
    {
        const char* name;
        uint16_t clientVersion;
        std::string message;
        const char* heard;
    } cases[] = {
        {"level 1 below 1340", 1339, head(1, false) + loot,
         "level 1 animus 0/0 occurrence 1 loot 2 charm nil mitigation nil combat nil,nil,nil location nil"},
        {"level 1 at 1400", 1400, head(1, true) + loot,
         "level 1 animus 30/40 occurrence 1 loot 2 charm nil mitigation nil combat nil,nil,nil location nil"},
        {"level 2 at 1400", 1400, head(2, true) + loot + statistics,
         "level 2 animus 30/40 occurrence 1 loot 2 charm 15 mitigation 1.5 combat nil,nil,nil location nil"},
        {"level 3 at 1400", 1400, head(3, true) + loot + statistics + combat,
         "level 3 animus 30/40 occurrence 1 loot 2 charm 15 mitigation 1.5 combat 100,60,nil location north"},
        {"level 4 at 1400 with the older tail", 1400, head(4, true) + loot + statistics + combat + oldTail,
         "level 4 animus 30/40 occurrence 1 loot 2 charm 15 mitigation 1.5 combat 100,60,nil location north"},
        {"level 4 at 1400 whose tail has no value", 1400,
         head(4, true) + loot + statistics + combat + u8(0) + u8(0),
         "level 4 animus 30/40 occurrence 1 loot 2 charm 15 mitigation 1.5 combat 100,60,nil location north"},
        {"level 4 at 1410 without it", 1410, head(4, true) + loot + statistics + combat,
         "level 4 animus 30/40 occurrence 1 loot 2 charm 15 mitigation 1.5 combat 100,60,nil location north"},
        {"level 0 at 1529 with occurrence and loot", 1529, head(0, true) + loot,
         "level 0 animus 30/40 occurrence 1 loot 2 charm nil mitigation nil combat nil,nil,nil location nil"},
        {"level 0 at 1530 without them", 1530, head(0, true),
         "level 0 animus 30/40 occurrence 0 loot 0 charm nil mitigation nil combat nil,nil,nil location nil"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        at(c.clientVersion);
        // Cleared for each case, so that a page that calls no handler cannot pass with the text of
        // the case before.
        run("monster = nil");
        bool whole = false;
        EXPECT_EQ(capturingLogLines([&] { whole = dispatchWhole(c.message); }), "");
        EXPECT_TRUE(whole) << "the message was not read to its end";
        EXPECT_EQ(eval("monster"), c.heard);
    }
}

// At 1410 the message changes throughout: names, descriptions and prices go, a tier byte comes,
// and the ids of the finished monsters grow from two bytes to four.
TEST_F(CyclopediaMessages, TheCharmsByVersion)
{
    // Below 1410 the tier is made up from the unlocked flag, 1 or 0, and an assigned byte of 2
    // still names a creature, but the byte 1 of the locked second charm does not. From 1410 a tier
    // above 0 means unlocked and only the byte 1 is followed by a creature, so the third charm,
    // with a 2, has none. The reset price 1099511627779 is 2^40 + 3, which 32 bits would cut to 3.
    const std::vector<Row> rows = {
        {"names and prices below 1410; an assigned charm names its creature", 1409,
         u8(0xD8) + u32(500) + u8(3) + u8(1) + str("Wound") + str("Hurts") + u8(0) + u16(1000) + u8(1) + u8(2) +
             u16(77) + u32(30000) + u8(2) + str("Zap") + str("Shock") + u8(0) + u16(2000) + u8(0) + u8(1) + u8(3) +
             str("Cure") + str("Heals") + u8(0) + u16(3000) + u8(1) + u8(0) + u8(5) + u16(2) + u16(10) + u16(11),
         "onUpdateBestiaryCharmsData([availableCharmSlots=0,charms=[[asignedStatus=true,availableCharmSlots=0,"
         "description=Hurts,id=1,name=Wound,raceId=77,removeRuneCost=30000,tier=1,unlockPrice=1000,unlocked=true],"
         "[asignedStatus=false,availableCharmSlots=0,description=Shock,id=2,name=Zap,raceId=0,removeRuneCost=0,"
         "tier=0,unlockPrice=2000,unlocked=false],[asignedStatus=false,availableCharmSlots=0,description=Heals,"
         "id=3,name=Cure,raceId=0,removeRuneCost=0,tier=1,unlockPrice=3000,unlocked=true]],"
         "finishedMonsters=[10,11],points=500,resetAllCharmsCost=0])"},
        {"tiers from 1410; only an assigned byte of 1 names a creature", 1410,
         u8(0xD8) + u64((1ull << 40) + 3) + u8(3) + u8(1) + u8(2) + u8(1) + u16(77) + u32(30000) + u8(2) + u8(0) +
             u8(0) + u8(3) + u8(1) + u8(2) + u8(3) + u16(1) + u32(4000000000u),
         "onUpdateBestiaryCharmsData([availableCharmSlots=3,charms=[[asignedStatus=true,availableCharmSlots=0,"
         "description=,id=1,name=,raceId=77,removeRuneCost=30000,tier=2,unlockPrice=0,unlocked=true],"
         "[asignedStatus=false,availableCharmSlots=0,description=,id=2,name=,raceId=0,removeRuneCost=0,tier=0,"
         "unlockPrice=0,unlocked=false],[asignedStatus=false,availableCharmSlots=0,description=,id=3,name=,raceId=0,"
         "removeRuneCost=0,tier=1,unlockPrice=0,unlocked=true]],finishedMonsters=[4000000000],points=0,"
         "resetAllCharmsCost=1099511627779])"},
    };
    expectRows(rows);
}

// Covers the boss list, the slots, the cooldowns and the three courses of the difficulty dialog,
// which is told apart by its first byte.
TEST_F(CyclopediaMessages, TheBosstiaryMessages)
{
    // Race, kill count, loot bonus, kill bonus, repeat, price for removal and the inactive flag,
    // in that order. It is sent only where a slot is both unlocked and has a boss.
    const std::string slotData = u8(3) + u32(500) + u16(25) + u8(2) + u8(1) + u32(999) + u8(1);
    // The slot rows show both halves of that rule: slot two is unlocked with boss 0, and today's
    // slot names boss 91 while locked, so neither has data behind it. In the result such a slot
    // has no data table at all. The second row unlocks only today's slot, with boss 93. The
    // cooldown is 2^40 + 1, so a 32-bit read would leave 1.
    const std::vector<Row> rows = {
        {"the boss list before 1320: no tracker flag", 1319,
         u8(0x73) + u16(2) + u32(90) + u8(1) + u32(12) + u8(0xEE) + u32(91) + u8(2) + u32(0) + u8(0xEE),
         "onParseSendBosstiary([[category=1,isTrackerActived=0,kills=12,raceId=90],"
         "[category=2,isTrackerActived=0,kills=0,raceId=91]])"},
        {"the boss list from 1320 with it", 1320, u8(0x73) + u16(1) + u32(90) + u8(1) + u32(12) + u8(0xEE) + u8(1),
         "onParseSendBosstiary([[category=1,isTrackerActived=1,kills=12,raceId=90]])"},
        {"slots: data only for an unlocked slot with a boss", 1320,
         u8(0x62) + u32(10) + u32(20) + u16(1) + u16(2) + u8(1) + u32(90) + slotData + u8(1) + u32(0) + u8(0) +
             u32(91) + u8(1) + u16(1) + u32(92) + u8(4),
         "onParseBosstiarySlots([boostedBossId=91,bossIdSlotOne=90,bossIdSlotTwo=0,bossesUnlocked=true,"
         "bossesUnlockedData=[[bossId=92,bossRace=4]],currentBonus=1,isSlotOneUnlocked=true,isSlotTwoUnlocked=true,"
         "isTodaySlotUnlocked=false,nextBonus=2,playerPoints=10,slotOneData=[bossRace=3,bossRaceRepeat=1,inactive=1,"
         "killBonus=2,killCount=500,lootBonus=25,removePrice=999],totalPointsNextBonus=20])"},
        {"slots without unlocked bosses: no list", 1320,
         u8(0x62) + u32(0) + u32(0) + u16(0) + u16(0) + u8(0) + u32(0) + u8(0) + u32(0) + u8(1) + u32(93) + slotData +
             u8(0),
         "onParseBosstiarySlots([boostedBossId=93,bossIdSlotOne=0,bossIdSlotTwo=0,bossesUnlocked=false,"
         "bossesUnlockedData=[],currentBonus=0,isSlotOneUnlocked=false,isSlotTwoUnlocked=false,"
         "isTodaySlotUnlocked=true,nextBonus=0,playerPoints=0,todaySlotData=[bossRace=3,bossRaceRepeat=1,inactive=1,"
         "killBonus=2,killCount=500,lootBonus=25,removePrice=999],totalPointsNextBonus=0])"},
        {"cooldowns, whole", 1320, u8(0xBD) + u16(1) + u32(4000000000u) + u64((1ull << 40) + 1),
         "onBossCooldown([[bossRaceId=4000000000,cooldownTime=1099511627777]])"},
        {"the difficulty dialog closes", 1320, u8(0x2F) + u8(1), "onBossDifficultyClose()"},
        {"the difficulty dialog updates", 1320,
         u8(0x2F) + u8(2) + u16(7) + u8(2) + str("a") + str("b") + u8(0),
         "onBossDifficultyUpdate(7 [a,b] [])"},
        {"the difficulty dialog opens", 1320,
         u8(0x2F) + u8(0) + u32(5) + u8(0) + u16(1) + u16(2) + u16(3) + u16(4) + u32(6) + str("t1") + str("t2") +
             str("t3") + str("t4") + str("t5") + u16(0xEEEE) + u8(1) + str("x") + u8(1) + str("y"),
         "onBossDifficultySelection(5 true 1 2 3 4 6 t1 t2 t3 t4 t5 [x] [y])"},
        {"any other kind opens it too; C not 0 is false", 1320,
         u8(0x2F) + u8(9) + u32(5) + u8(3) + u16(1) + u16(2) + u16(3) + u16(4) + u32(6) + str("") + str("") +
             str("") + str("") + str("") + u16(0) + u8(0) + u8(0),
         "onBossDifficultySelection(5 false 1 2 3 4 6      [] [])"},
    };
    expectRows(rows);
}

// The house list is a run of entries whose length depends on the state, with nothing between them
// to find the next one by. An entry read too short or too long therefore spoils the ids after it.
TEST_F(CyclopediaMessages, TheHouseMessagesReadEveryStateAndPassTheIdsAndStates)
{
    // Much of what is read does not go on to Lua. The 9 of an action is not passed, and its first
    // and third argument are 0; only type 1 has the additional byte. The list hands over ids and
    // states alone, so the last entry, of state 6, is covered by the check for a fully read frame.
    const std::vector<Row> rows = {
        {"an action of type 1 carries a byte more and sets the flag", 1320,
         u8(0xC3) + u32(9) + u8(1) + u8(0xEE) + u8(4), "onCyclopediaHouseActionResult(0 1 0 true 4)"},
        {"an action of another type", 1320, u8(0xC3) + u32(9) + u8(2) + u8(0),
         "onCyclopediaHouseActionResult(0 2 0 false 0)"},
        {"houses info names the house", 1320,
         u8(0xC6) + u32(77) + bytes({1, 2, 3, 4, 5, 6, 7}) + u32(8) + u16(2) + u32(1) + u32(2),
         "onCyclopediaHousesInfo([77])"},
        {"houses info of house 0 is an empty list", 1320, u8(0xC6) + u32(0) + bytes({0, 0, 0, 0, 0, 0, 0}) + u32(0) + u16(0),
         "onCyclopediaHousesInfo([])"},
        {"a house list in every state", 1320,
         u8(0xC7) + u16(8) +
             // State 0 without a name: nothing after its two bytes.
             u32(1) + u8(0) + u8(0) + str("") + u8(1) + u8(0) +
             // State 0 with a name and the flag: both wide values.
             u32(2) + u8(0) + u8(0) + str("Ann") + u8(1) + u8(0) + u32(5) + u64(100) + u64(200) +
             // State 1: nothing more.
             u32(3) + u8(0) + u8(1) +
             // State 2 with its flag.
             u32(4) + u8(0) + u8(2) + str("Bob") + u32(6) + u8(1) + u8(1) + u8(2) +
             // State 3 with both flags.
             u32(5) + u8(0) + u8(3) + str("Bob") + u32(6) + u8(1) + u8(1) + u8(2) + u32(7) + str("Cid") + u8(3) +
             u64(300) + u8(1) + u8(4) + u8(5) + u8(6) +
             // State 4 with and without its flag.
             u32(6) + u8(0) + u8(4) + str("Bob") + u32(6) + u8(1) + u8(1) + u8(2) + u32(8) + u8(9) + u32(7) + u8(0) +
             u8(4) + str("Bob") + u32(6) + u8(0) + u32(8) +
             // Above 4: nothing more.
             u32(8) + u8(0) + u8(6),
         "onCyclopediaHouseList([1,2,3,4,5,6,7,8] [0,0,1,2,3,4,4,6])"},
    };
    expectRows(rows);
}

// The first byte decides between the two forms: 1 is a character with its worn items, its outfit
// and its own descriptions, 0 a single object. They end in different handlers.
TEST_F(CyclopediaMessages, AnInspectionOfACharacterOrOfAnObject)
{
    // The type as one byte and then the four colours, head, body, legs and feet. The type must not
    // be 0 here; the walker's is 1, as the expected outfit shows.
    const std::string outfit = u8(looks::kWalker) + u8(1) + u8(2) + u8(3) + u8(4);
    // The character is reported with an inspection type of 3, which is not the byte sent, while
    // the object keeps the 4 of its message. Both ids of the imbuements have to survive, 65535
    // included, and the object shows an empty list for a count of 0.
    const std::vector<Row> rows = {
        {"a character, its worn items with their imbuements and details", 1320,
         u8(0x76) + u8(1) + u8(0) + u32(4000000000u) + u8(1) + u8(1) + str("helmet") + u16(looks::kItem) + u8(2) +
             u16(7) + u16(65535) + u8(1) + str("Armor") + str("5") + str("Ann") + outfit + u8(1) + str("Level") +
             str("8"),
         "onParseCharacterInspection([creatureId=4000000000,inspectionType=3,inventoryItems=[[descriptions="
         "[[key=Armor,value=5]],imbuements=[7,65535],item=item3031x0,name=helmet,slot=1]],outfit=[auxType=0,body=2,"
         "feet=4,head=1,legs=3,type=1],playerDescriptions=[[key=Level,value=8]],playerName=Ann])"},
        {"an object of any other kind, through the game", 1320,
         u8(0x76) + u8(0) + u8(4) + u32(9) + u8(0xEE) + str("shield") + u16(looks::kItem) + u8(0) + u8(2) +
             str("Defense") + str("20") + str("Weight") + str("1 oz"),
         "onParseItemDetail([creatureId=9,descriptions=[[key=Defense,value=20],[key=Weight,value=1 oz]],"
         "imbuements=[],inspectionType=4,item=item3031x0,name=shield])"},
    };
    expectRows(rows);

    // With feature 118 the outfit's wings, aura, effect and shader follow the outfit.
    run("g_game.onParseCharacterInspection = function(r) inspected = r.playerName .. ' ' .. r.outfit.type .. ' ' .. "
        "r.outfit.wings .. ' ' .. r.outfit.auras .. ' ' .. r.outfit.effects .. ' ' .. r.outfit.shaders end");
    // Sent apart from the rows because expectRows always uses the default features.
    at(1320, {Mwk::GameStartOnEnterGameMessage, Mwk::GameWingsAurasEffectsShader});
    // The item count is 0, so the name follows at once. The three numbers and the shader's name
    // stand between the outfit and the description count; if they were not read, the count would
    // be taken from the 5.
    EXPECT_TRUE(dispatchWhole(u8(0x76) + u8(1) + u8(0) + u32(1) + u8(0) + str("Ann") + outfit + u16(5) + u16(6) +
                              u16(7) + str("glow") + u8(0)));
    EXPECT_EQ(eval("inspected"), "Ann 1 5 6 7 glow");
}

// Opcode 0xDD is the point of interest: up to 1529 it is always a flag, while from 1530 a byte in
// front chooses between the flag and the messages of the cyclopedia map.
TEST_F(CyclopediaMessages, TheAutomapFlagsTheCyclopediaMapAndTheTracker)
{
    // Position x, y and z, then the icon and the text. The same bytes serve both versions, with
    // only the sub-type byte put before them from 1530.
    const std::string flag = u16(100) + u16(200) + u8(7) + u8(3) + str("camp");
    // The donations go beyond 32 bits on purpose: 2^40 + 5 is heard as 1099511627781 and 2^33 as
    // 8589934592. The tracker without a type byte is reported as type 0. The rows with an empty
    // trail show that a dropped message is still consumed exactly, be it 36 fixed bytes or a count
    // of check bytes with the bytes themselves.
    const std::vector<Row> rows = {
        {"before 1530 every message is a flag", 1529, u8(0xDD) + flag, "onAddAutomapFlag([x=100,y=200,z=7] 3 camp)"},
        {"from 1530 sub-type 0 is one", 1530, u8(0xDD) + u8(0) + flag, "onAddAutomapFlag([x=100,y=200,z=7] 3 camp)"},
        {"discovery data", 1530,
         u8(0xDD) + u8(1) + u16(1) + u16(5) + u8(1) + u8(2) + u16(2) + u16(3) + u16(4) + u16(0),
         "onCyclopediaMapDiscoveryData([[5,1,2]] [3,4] [])"},
        {"a discovery area", 1530, u8(0xDD) + u8(5) + u16(9) + u8(1) + u8(2) + u8(1) + u16(100) + u16(200) + u8(7) + u8(4),
         "onCyclopediaMapDiscoveryArea(9 1 2 [[100,200,7,4]])"},
        {"donations, whole", 1530,
         u8(0xDD) + u8(9) + u64((1ull << 40) + 5) + u8(1) + u16(3) + u8(1) + u64(1ull << 33),
         "onCyclopediaMapDonations(1099511627781 [[3,1,8589934592]])"},
        {"the current area", 1530, u8(0xDD) + u8(10) + u16(12), "onCyclopediaMapCurrentArea(12)"},
        {"the area being explored", 1530, u8(0xDD) + u8(11) + u16(13), "onCyclopediaMapExploringArea(13)"},
        {"the tracker before 1320: no type byte", 1319,
         u8(0xB9) + u8(1) + u16(1) + u32(4000000000u) + u16(2) + u16(3) + u16(4) + u8(5),
         "onParseCyclopediaTracker(0 [[1,4000000000,2,3,4,5]])"},
        {"the tracker from 1320", 1320, u8(0xB9) + u8(1) + u8(0), "onParseCyclopediaTracker(1 [])"},
        {"boss data, dropped", 1320, u8(0x61) + std::string(36, '\x01'), ""},
        {"a bestiary entry update, dropped", 1320, u8(0xD9) + u16(7), ""},
        {"check bytes inside the frame, dropped", 1320, u8(0x63) + u32(3) + bytes({1, 2, 3}), ""},
        {"no check bytes", 1320, u8(0x63) + u32(0), ""},
    };
    expectRows(rows);

    // With feature 38 the flag's trailing byte decides between adding and removing.
    const auto automapRemoval = static_cast<GameFeature>(38);
    // The flag is the same in both cases, and only the byte after its text differs: 1 removes, 0
    // adds. Both handlers get the same arguments.
    const struct
    {
        uint8_t trailing;
        const char* heard;
    } removals[] = {{1, "onRemoveAutomapFlag([x=100,y=200,z=7] 3 camp)"}, {0, "onAddAutomapFlag([x=100,y=200,z=7] 3 camp)"}};
    for (const auto& removal : removals) {
        SCOPED_TRACE(static_cast<int>(removal.trailing));
        // Version 1098 is below 1530, so the message begins with the position and has no sub-type.
        at(1098, {Mwk::GameStartOnEnterGameMessage, automapRemoval});
        EXPECT_TRUE(dispatchWhole(u8(0xDD) + flag + u8(removal.trailing)));
        EXPECT_EQ(takeListTrail(), removal.heard);
    }

    // Each frame must end in an error of its own kind. The count 0xFFFFFFFF stands for the hard
    // case: added to a 32-bit position it gives one less than the position, so a check of the sum
    // against the frame's end would let it pass. It has to be refused like the count of 5 with one
    // byte behind it.
    const struct
    {
        const char* name;
        std::string message;
        const char* error;
    } failures[] = {
        {"an unknown map sub-type", u8(0xDD) + u8(7), "unknown 0xDD cyclopedia map sub-type 7"},
        {"check bytes past the frame's end", u8(0x63) + u32(5) + bytes({1}), "eof reached"},
        {"check bytes of a count that would wrap the read position", u8(0x63) + u32(0xFFFFFFFFu), "eof reached"},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.name);
        // From 1530 on, 0xDD has sub-types, which the unknown sub-type 7 and the frame sent
        // afterwards both need.
        at(1530);
        bool whole = true;
        const std::string log = capturingLogLines([&] { whole = dispatchWhole(failure.message); });
        EXPECT_FALSE(whole);
        EXPECT_NE(log.find(failure.error), std::string::npos) << log;
        // Nothing may have been handed to Lua before the error was found.
        EXPECT_EQ(takeListTrail(), "");
        // The next frame parses as usual.
        EXPECT_TRUE(dispatchWhole(u8(0xDD) + u8(10) + u16(12)));
        // Shows that neither the read position nor the parser is left in a state that harms the
        // next frame.
        EXPECT_EQ(takeListTrail(), "onCyclopediaMapCurrentArea(12)");
    }
}

// A count far beyond what the frame holds ends in the reader's error after the entries that are there; nothing
// reaches the handler, and nothing is allocated for the claimed count.
TEST_F(CyclopediaMessages, ACountBeyondTheFrameIsAnErrorWithoutAnAllocationOfItsSize)
{
    // Each frame claims 65535 entries and holds a single one. That entry is complete, so the
    // reader gets past it and fails on the second, not within the first. All are laid out for
    // 1320: the boss entry has its tracker flag, the finished monster is a two-byte id, and the
    // house is in state 1, which has no further fields.
    const struct
    {
        const char* name;
        std::string frame;
    } cases[] = {
        {"bestiary classes", u8(0xD5) + u16(65535) + str("Mammals") + u16(1) + u16(1)},
        {"finished monsters", u8(0xD8) + u32(0) + u8(0) + u8(0) + u16(65535) + u16(1)},
        {"boss list", u8(0x73) + u16(65535) + u32(1) + u8(1) + u32(1) + u8(0) + u8(0)},
        {"unlocked bosses", u8(0x62) + u32(0) + u32(0) + u16(0) + u16(0) + u8(0) + u32(0) + u8(0) + u32(0) + u8(0) +
                                u32(0) + u8(1) + u16(65535) + u32(1) + u8(1)},
        {"cooldowns", u8(0xBD) + u16(65535) + u32(1) + u64(1)},
        {"house list", u8(0xC7) + u16(65535) + u32(1) + u8(0) + u8(1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        at(1320);
        // The shared helper does the dispatch and judges the refusal; what is left to check here
        // is that the one entry that was read did not reach a handler.
        expectOverlongCountRefused(m_sentinel, *protocol, c.frame);
        EXPECT_EQ(takeListTrail(), "");
    }
}

} // namespace
