// The trackers, the analyzers, the item values, the supply stash and the client events: the layout of every
// message under each version, what reaches g_game's scripts and the local player, the party analyzer's pace on
// a clock the test holds, and the unknown kinds whose bodies end the frame.
#include "client/things/thingtypemanager.h"
#include "handlerrowstest.h"
#include "support/thingtypepeer.h"
#include "wirebytes.h"

#include <string>
#include <vector>

namespace {

using namespace wire;

// The steady clock the party analyzer reads, moved only by the tests.
int64_t s_now = 0;
// The clock reads s_now at each call, so a test that adds to s_now moves the time for the very
// next message.
int64_t heldClock()
{
    return s_now;
}

// The rows of these tests give a name, a client version, features, the message bytes and the calls
// expected from them. An empty last column means that the message must be read without reaching a
// recorded handler.
class TrackerMessages : public HandlerRowsTest
{
protected:
    void SetUp() override
    {
        HandlerRowsTest::SetUp();
        recordHandlers({"onPartyAnalyzer", "onClientEvent", "onImpactTracker", "onSupplyTracker", "onLootStats",
                        "onQuestTracker", "onUpdateQuestTracker", "onKillTracker"});
        run("function LocalPlayer:onTakeScreenshot(type) table.insert(listTrail, 'screenshot(' .. type .. ')') end");
        // s_now outlives a test and the party analyzer test moves it, so each test starts again
        // from the same time.
        s_now = 1'000'000;
        ProtocolGame::setRealClock(heldClock);
    }
    void TearDown() override
    {
        // The held clock is taken out again before the base class shuts down, so that it does not
        // stay installed for tests of other fixtures.
        ProtocolGame::setRealClock(nullptr);
        HandlerRowsTest::TearDown();
    }
};

TEST_F(TrackerMessages, ThePartyAnalyzerReportsAtMostOnceASecondAndReadsEveryReportWhole)
{
    // The report has one member and one name. The member id 4000000000 does not fit a signed
    // 32-bit number and the loot 5000000000 does not fit 32 bits at all, so a field read or passed
    // on too narrowly shows in the result. The expected text lists the member's keys by alphabet,
    // not in the order of the message.
    const std::string report = u8(0x2B) + u32(1) + u32(2) + u8(3) + u8(1) + u32(4000000000u) + u8(1) +
                               u64(5'000'000'000u) + u64(6) + u64(7) + u64(8) + u8(1) + u8(1) + u32(9) + str("Knight");
    const std::string reported = "onPartyAnalyzer(1 2 3 [[damage=7,healing=8,highlight=1,loot=5000000000,"
                                 "memberID=4000000000,supply=6]] [9] [Knight])";
    expectRows({{"the first report of a connection", 1310, {}, report, reported}});
    s_now += 400;
    expectRows({{"400 ms later: read and dropped", 1310, {}, report, ""}});
    // The time is now 1100 ms past the first report but just 700 ms past the dropped one. That
    // this report gets through shows that a dropped report does not restart the wait.
    s_now += 700;
    expectRows({{"1100 ms after the first", 1310, {}, report, reported}});
    // Exactly 1000 ms after the last delivered report is enough, so the limit itself counts as a
    // full second.
    s_now += 1000;
    expectRows({{"without names",
                 1310,
                 {},
                 u8(0x2B) + u32(1) + u32(2) + u8(3) + u8(0) + u8(0),
                 "onPartyAnalyzer(1 2 3 [] [] [])"}});
}

TEST_F(TrackerMessages, ClientEventsAreScreenshotsBefore1521AndTypedEventsFrom)
{
    // From 1521 a type byte comes first and decides the body. Events 5 and 6 carry a byte and a
    // word in opposite orders, and the word 300 does not fit one byte, so mixing them up changes
    // the result. Event 1 divides at 9: the value 8 still goes to the local player as a
    // screenshot, while 9 goes to onClientEvent.
    expectRows({
        {"1520: a screenshot's type", 1520, {}, u8(0x75) + u8(9), "screenshot(9)"},
        {"1521: event 1 below 9 is a screenshot", 1521, {}, u8(0x75) + u8(1) + u8(8), "screenshot(8)"},
        {"event 1 from 9 goes to the scripts", 1521, {}, u8(0x75) + u8(1) + u8(9), "onClientEvent(1 9)"},
        {"event 2", 1521, {}, u8(0x75) + u8(2) + str("a"), "onClientEvent(2 a)"},
        {"event 3", 1521, {}, u8(0x75) + u8(3) + str("b"), "onClientEvent(3 b)"},
        {"event 4", 1521, {}, u8(0x75) + u8(4) + u16(65535), "onClientEvent(4 65535)"},
        {"event 5", 1521, {}, u8(0x75) + u8(5) + u8(7) + u16(300), "onClientEvent(5 7 300)"},
        {"event 6", 1521, {}, u8(0x75) + u8(6) + u16(300) + u8(7), "onClientEvent(6 300 7)"},
        {"event 7", 1521, {}, u8(0x75) + u8(7) + u16(301) + u8(8), "onClientEvent(7 301 8)"},
        {"event 8", 1521, {}, u8(0x75) + u8(8) + str("c") + u8(9), "onClientEvent(8 c 9)"},
        {"event 9", 1521, {}, u8(0x75) + u8(9) + u16(302) + str("d") + u8(10), "onClientEvent(9 302 d 10)"},
        {"event 10", 1521, {}, u8(0x75) + u8(10) + u16(303) + str("e"), "onClientEvent(10 303 e)"},
    });
    // Its body unknown, an event of type 11 (or 0) ends the frame at once.
    for (const int type : {0, 11}) {
        // The frame holds nothing after the type, since there is no known layout to fill in. The
        // refusal must name the type in the log.
        SCOPED_TRACE(type);
        const std::string log = expectRefused(1521, {}, u8(0x75) + u8(static_cast<uint8_t>(type)));
        EXPECT_NE(log.find("unknown client event type " + std::to_string(type)), std::string::npos) << log;
    }
    // A refused frame must leave nothing behind that disturbs the following one.
    expectRows({{"the next frame parses", 1521, {}, u8(0x75) + u8(4) + u16(1), "onClientEvent(4 1)"}});
}

TEST_F(TrackerMessages, QuestTrackerEntriesCarryTheLowByteOfTheirNumberFrom1410)
{
    // The texts of an entry are the same in both versions. What differs is the word in front,
    // which shifts every later field if it is read at the wrong version.
    const std::string entryTexts = str("quest") + str("mission") + str("doing");
    // The number is sent as a word but handed on as its low byte: 300 is 256 + 44, so scripts see
    // 44. Before 1410 they get 0 in its place, and an update also has an empty name, which is why
    // two spaces stand in a row in its expected text.
    expectRows({
        {"1409: the list without numbers",
         1409,
         {},
         u8(0xD0) + u8(1) + u8(5) + u8(1) + u16(77) + entryTexts,
         "onQuestTracker(5 [[0,77,quest,mission,doing]])"},
        {"1410: 300 passes as 44",
         1410,
         {},
         u8(0xD0) + u8(1) + u8(5) + u8(1) + u16(300) + u16(77) + entryTexts,
         "onQuestTracker(5 [[44,77,quest,mission,doing]])"},
        {"1409: an update without number or name",
         1409,
         {},
         u8(0xD0) + u8(0) + u16(77) + str("m") + str("d"),
         "onUpdateQuestTracker(0 77  m d)"},
        {"1410: an update with both",
         1410,
         {},
         u8(0xD0) + u8(0) + u16(300) + u16(77) + str("q") + str("m") + str("d"),
         "onUpdateQuestTracker(44 77 q m d)"},
    });
    // Kind 0 is an update and kind 1 a list. The body of kind 2 has no known length, so the frame
    // is refused.
    const std::string log = expectRefused(1410, {}, u8(0xD0) + u8(2));
    EXPECT_NE(log.find("unknown quest tracker kind 2"), std::string::npos) << log;
}

TEST_F(TrackerMessages, TrackersAndItemValuesReadTheirFields)
{
    // One item type with an upgrade classification, whose values carry a tier.
    ThingTypePeer(*g_things.getThingType(looks::kItem, ThingCategoryItem)).classification(2);
    // This is an item without a classification, so no tier byte follows its value, which is above
    // 32 bits to prove the wider field.
    const std::string plainValue = u16(100) + u64(10'000'000'000u);
    // Fields that a message lacks still reach the handler as defaults: impact type 3 passes 0 and
    // an empty text. The kill row sends the outfit's type in one byte, then head, body, legs and
    // feet. The item value rows expect no call, so they test widths alone: at 1281 the classified
    // item has the tier byte 3 before its value, while at 1280 it has none.
    expectRows({
        {"impact of type 1: a byte",
         1310,
         {},
         u8(0xCC) + u8(1) + u32(4000000000u) + u8(7),
         "onImpactTracker(1 4000000000 7 )"},
        {"impact of type 2: a byte and a text",
         1310,
         {},
         u8(0xCC) + u8(2) + u32(5) + u8(7) + str("fire"),
         "onImpactTracker(2 5 7 fire)"},
        {"impact of type 3: nothing more", 1310, {}, u8(0xCC) + u8(3) + u32(5), "onImpactTracker(3 5 0 )"},
        {"supply", 1310, {}, u8(0xCE) + u16(268), "onSupplyTracker(268)"},
        {"loot", 1310, {}, u8(0xCF) + u16(100) + str("an apple"), "onLootStats(item100x0 an apple)"},
        {"kills: the outfit without its mount",
         1310,
         {},
         u8(0xD1) + str("rat") + u8(1) + bytes({1, 2, 3, 4}) + u8(2) + u16(100) + u16(101),
         "onKillTracker(rat [auxType=0,body=2,feet=4,head=1,legs=3,type=1] [item100x0,item101x0])"},
        {"item values at 1280: a 32-bit value",
         1280,
         {},
         u8(0xCD) + u16(2) + u16(100) + u32(1) + u16(looks::kItem) + u32(2),
         ""},
        {"item values at 1281: a tier only by classification",
         1281,
         {},
         u8(0xCD) + u16(2) + plainValue + u16(looks::kItem) + u8(3) + u64(4),
         ""},
    });
}

TEST_F(TrackerMessages, TheSupplyStashFlagIsFollowedByAByteFrom1220)
{
    // At 1220 the flag is 0 and the byte after it is 1, so taking the wrong one of the two as the
    // flag would give the opposite answer.
    for (const auto& [protocolVersion, message] :
         {std::pair<uint16_t, std::string>{1219, u8(0x2A) + u8(1)}, {1220, u8(0x2A) + u8(0) + u8(1)}}) {
        SCOPED_TRACE(protocolVersion);
        // The row below gives 1310 in both passes, so the difference between them comes from the
        // protocol version set here.
        game().protocolVersion(protocolVersion);
        // The player starts with the opposite of what the message says, false before the flag 1
        // and true before the flag 0. A message that was ignored would therefore fail the check.
        localPlayer->setSupplyStashAvailable(protocolVersion == 1220);
        expectRows({{"the flag", 1310, {}, message, ""}});
        EXPECT_EQ(localPlayer->isSupplyStashAvailable(), protocolVersion == 1219);
    }
}

} // namespace
