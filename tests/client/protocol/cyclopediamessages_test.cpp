// The bestiary, the bosstiary, the cyclopedia's houses and inspections: the fields of each version, what reaches
// g_game's scripts, and what a malformed message costs.
#include "listtrail.h"
#include "readertesting.h"
#include "sentinelmessage.h"
#include "support/logcapture.h"
#include "wirebytes.h"

#include <string>
#include <vector>

namespace {

using namespace wire;
using Mwk::GameFeature;

const std::vector<GameFeature> kStarted = {Mwk::GameStartOnEnterGameMessage};

class CyclopediaMessages : public ReaderTest
{
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        run(gameHandlerListRecorder(
            {"onParseBestiaryRaces", "onParseBestiaryOverview", "onUpdateBestiaryMonsterData",
             "onUpdateBestiaryCharmsData", "onParseSendBosstiary", "onParseBosstiarySlots", "onBossCooldown",
             "onBossDifficultyClose", "onBossDifficultyUpdate", "onBossDifficultySelection",
             "onCyclopediaHouseActionResult", "onCyclopediaHousesInfo", "onCyclopediaHouseList",
             "onParseCharacterInspection", "onParseItemDetail"}));
    }
    void TearDown() override
    {
        g_game.resetGameStates();
        ReaderTest::TearDown();
    }

    // The client version of one case; the features are these alone.
    void at(uint16_t clientVersion, const std::vector<GameFeature>& features = kStarted)
    {
        speak(clientVersion, features);
        takeListTrail();
    }
    bool dispatchWhole(const std::string& frame) { return m_sentinel.dispatchWhole(*protocol, frame); }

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
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            at(row.clientVersion);
            bool whole = false;
            EXPECT_EQ(capturingLogLines([&] { whole = dispatchWhole(row.message); }), "");
            EXPECT_TRUE(whole) << "the message was not read to its end";
            EXPECT_EQ(takeListTrail(), row.trail);
        }
    }

    SentinelMessage m_sentinel;
};

TEST_F(CyclopediaMessages, TheBestiaryClassesAndOverviewsByVersion)
{
    const std::string legacyEntries = u16(2) + u16(7) + u8(2) + u8(1) + u16(8) + u8(0);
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
    const std::string overview = u8(0xD6) + str("Mammals") + u16(2) + u16(7) + u8(2) + u8(1) + u16(8) + u8(0);
    at(1400);
    bool whole = false;
    std::string log = capturingLogLines([&] { whole = dispatchWhole(overview); });
    EXPECT_TRUE(whole);
    EXPECT_NE(log.find("Bestiary overview used legacy layout for race 'Mammals'"), std::string::npos) << log;
    EXPECT_EQ(takeListTrail(),
              "onParseBestiaryOverview(Mammals [[creatureAnimusMasteryBonus=0,currentLevel=2,id=7,occurrence=1],"
              "[creatureAnimusMasteryBonus=0,currentLevel=0,id=8,occurrence=0]] 0)");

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
        EXPECT_NE(log.find("ProtocolGame parse message exception"), std::string::npos) << log;
        EXPECT_EQ(log.find("legacy layout"), std::string::npos) << log;
        EXPECT_EQ(takeListTrail(), "");
    }
}

TEST_F(CyclopediaMessages, AMonsterPageCarriesMoreTheHigherItsLevel)
{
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
    const auto head = [](uint8_t level, bool animus) {
        return u8(0xD7) + u16(7) + str("Rat") + u8(level) + (animus ? u16(30) + u16(40) : "") + u32(100) + u16(250) +
               u16(25) + u16(5) + u8(2);
    };
    // One named entry and one of item id 0, which carries no name and no amount.
    const std::string loot =
        u8(1) + u8(2) + u16(looks::kItem) + u8(1) + u8(0) + str("gold") + u8(9) + u16(0) + u8(2) + u8(1);
    const std::string statistics = u16(15) + u8(1) + u8(0xEE) + u32(1000) + u32(700) + u16(180) + u16(25) + dbl(2, 150);
    // Element 3 twice: the later value stays.
    const std::string combat = u8(3) + u8(0) + u16(100) + u8(3) + u16(50) + u8(3) + u16(60) + u16(0xBEEF) + str("north");
    const std::string oldTail = u8(1) + u8(0) + u32(0xDEADBEEF);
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
        run("monster = nil");
        bool whole = false;
        EXPECT_EQ(capturingLogLines([&] { whole = dispatchWhole(c.message); }), "");
        EXPECT_TRUE(whole) << "the message was not read to its end";
        EXPECT_EQ(eval("monster"), c.heard);
    }
}

} // namespace
