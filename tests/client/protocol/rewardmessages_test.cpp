// The rewards and the task board's pages: the fields each reads, the entry fields computed from them, the maps
// that reach g_game's scripts, and a task-board sub-type without a page.
#include "client/things/racetype.h"
#include "handlerrows.h"
#include "listtrail.h"
#include "readertesting.h"
#include "sentinelmessage.h"
#include "support/logcapture.h"
#include "wirebytes.h"

#include <string>
#include <vector>

namespace {

using namespace wire;

// A message and the calls it makes, as the list recorder writes them.
struct Row
{
    const char* name;
    // The whole frame: the opcode byte, for 0x5B a sub-type byte as well, then the body.
    std::string message;
    // Calls stand in the order they were made, joined by one space. The bounty page calls two
    // handlers for one message, so its rows hold both calls in one string.
    std::string trail;
};

// Each test hands the protocol whole frames through the sentinel and compares the recorded handler
// calls as text. A row thus checks two things: that the reader consumed the message up to its end,
// and that the computed values reached the script under the right keys. Map keys stand in
// alphabetical order in that text, not in wire order.
class RewardMessages : public ReaderTest
{
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        // The preferred list offers every race that is no boss, once, by id.
        ThingTypeManagerPeer::races(
            {{3, "wolf", {}, false}, {1, "rat", {}, false}, {2, "king", {}, true}, {3, "wolf", {}, false}});
        // The weekly message carries no level: the currentPlayerLevel=180 in its rows comes from
        // this player.
        localPlayer->setLevel(180, 0);
        // speak() sets only the client version, so without this line the protocol version would
        // stay at the 1098 that ReaderTest::SetUp gives it.
        game().protocolVersion(1334);
        speak(1334, {Mwk::GameStartOnEnterGameMessage});
        run(gameHandlerListRecorder({"onBountyTaskData", "onBountyPreferredData", "onWeeklyTaskData",
                                     "onTaskHuntingShopData", "onDailyRewardCollectionState", "onDailyReward",
                                     "onOpenRewardWall", "onRewardHistory"}));
    }
    void TearDown() override
    {
        // The game states are reset while the fixture still holds its player and protocol;
        // ReaderTest::TearDown then releases both.
        g_game.resetGameStates();
        ReaderTest::TearDown();
    }

    // False when the message was not read to its end, which includes a frame given up on an error,
    // as for the unknown task-board page.
    bool dispatchWhole(const std::string& frame) { return m_sentinel.dispatchWhole(*protocol, frame); }
    void expectRows(const std::vector<Row>& rows)
    {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            // Called for its side effect: taking the trail empties it, so calls left by an earlier
            // dispatch cannot leak into this row's comparison.
            takeListTrail();
            // An expectation rather than an assertion: after a short read the trail is still
            // compared, which shows how far the values came out right, and the later rows still
            // run.
            EXPECT_TRUE(dispatchWhole(row.message)) << "the message was not read to its end";
            EXPECT_EQ(takeListTrail(), row.trail);
        }
    }

    // One sentinel serves every dispatch of a test, including those made by the overlong-count
    // check.
    SentinelMessage m_sentinel;
};

// A bounty task as the server writes it.
std::string bountyTask(uint8_t index, uint16_t raceId, uint16_t total, uint32_t xp, uint8_t points, uint16_t current,
                       uint8_t rarity)
{
    // Fourteen bytes. The 0xEE before the rarity must be read past but reaches no key of the map;
    // a reader that forgot it would report the capped rarity 2 in every task and shift all that
    // follows.
    return u8(index) + u16(raceId) + u16(total) + u32(xp) + u8(points) + u16(current) + u8(0xEE) + u8(rarity);
}
std::string bountyUpgrade(uint8_t level, uint8_t active, uint16_t cost)
{
    // Five bytes, with another 0xEE that no key shows. The level is turned into currentValue and
    // nextValue by the reader; the server sends neither.
    return u8(level) + u8(0xEE) + u8(active) + u16(cost);
}
// The status with a claim byte of 1, then four upgrades of level 1 with no cost, and no slots.
std::string bountyRest(uint8_t difficulty)
{
    // The first byte is rerollPoints. The claim byte comes out inverted: 1 here gives
    // claimDaily=0, while the 0 in the three-task row gives claimDaily=1.
    std::string rest = u8(0) + u8(1) + u8(difficulty);
    // The upgrades have no count on the wire; the reader expects exactly four. The order matters,
    // because level 1 is worth 250 in the first three places and 100 in the fourth.
    for (int kind = 0; kind < 4; ++kind)
        rest += bountyUpgrade(1, 0, 0);
    // The count of preferred slots. At 0 the second handler is still called, with an empty slot
    // list.
    return rest + u8(0);
}
// The weekly page's progress block, the difficulty bytes d and u, the finished flag F and the extra flag.
std::string weeklyProgress(uint8_t d, uint32_t maxXp, uint32_t maxDeliveryXp, uint8_t kills, uint8_t deliveries,
                           uint8_t finished, uint8_t u, uint32_t reset, uint8_t extra, uint32_t points, uint32_t seals)
{
    // The difficulty bytes d and u are separated by six other fields, so a swap or a missing field
    // between them shows up in several keys at once.
    return u8(d) + u32(maxXp) + u32(maxDeliveryXp) + u8(kills) + u8(deliveries) + u8(finished) + u8(u) + u32(reset) +
           u8(extra) + u32(points) + u32(seals);
}

// Completion needs a total above 0 and enough kills: 100 of 100 is done, while 49 of 50 and 0 of 0
// are not. With a single task the rule gives way to isActive=1, and even 10 of 10 stays
// isCompleted=0. taskIndex is the byte sent, not the position: the lone task keeps its 4.
TEST_F(RewardMessages, TheBountyPageComputesItsTasksStatusUpgradesAndSlots)
{
    // A count of 2, then a byte and two races for each slot. The byte is inverted, so 0 gives
    // locked=1 and 1 gives locked=0. The slot numbers 1 and 2 come from the position, and price=0
    // has no counterpart on the wire.
    const std::string preferredSlots = u8(2) + u8(0) + u16(35) + u16(0) + u8(1) + u16(0) + u16(36);
    // nextValue is 0 in two different cases: the level 10 upgrade costs 0, and the level 180
    // upgrade costs 9 but already stands at 10000. An upgrade of level 0 is worth 0 and has 250
    // next, the very value that level 1 has in the second row.
    const std::vector<Row> rows = {
        {"three tasks: done when the kills reach a total that is not 0; rarity capped at 2",
         u8(0x5B) + u8(0) + u8(3) + bountyTask(0, 35, 100, 4000000000u, 5, 100, 7) + bountyTask(1, 36, 0, 10, 1, 0, 1) +
             bountyTask(2, 37, 50, 20, 2, 49, 0) + u8(3) + u8(0) + u8(1) + bountyUpgrade(165, 1, 5) +
             bountyUpgrade(10, 0, 0) + bountyUpgrade(0, 0, 7) + bountyUpgrade(180, 1, 9) + preferredSlots,
         "onBountyTaskData([claimDaily=1,difficulty=2,rerollPoints=3] "
         "[[currentKills=100,isActive=0,isCompleted=1,raceId=35,rarity=2,rewardPoints=5,rewardReroll=1,"
         "rewardXp=4000000000,taskIndex=0,totalKills=100],"
         "[currentKills=0,isActive=0,isCompleted=0,raceId=36,rarity=1,rewardPoints=1,rewardReroll=1,rewardXp=10,"
         "taskIndex=1,totalKills=0],"
         "[currentKills=49,isActive=0,isCompleted=0,raceId=37,rarity=0,rewardPoints=2,rewardReroll=1,rewardXp=20,"
         "taskIndex=2,totalKills=50]] "
         "[[currentValue=4975,isActiveUpgrade=1,nextValue=5000,upgradeCost=5],"
         "[currentValue=700,isActiveUpgrade=0,nextValue=0,upgradeCost=0],"
         "[currentValue=0,isActiveUpgrade=0,nextValue=250,upgradeCost=7],"
         "[currentValue=10000,isActiveUpgrade=1,nextValue=0,upgradeCost=9]]) "
         "onBountyPreferredData([[locked=1,preferred=35,price=0,slot=1,unwanted=0],"
         "[locked=0,preferred=0,price=0,slot=2,unwanted=36]] 0 [1,3])"},
        {"a single task is active and never completed",
         u8(0x5B) + u8(0) + u8(1) + bountyTask(4, 35, 10, 1, 1, 10, 0) + bountyRest(0),
         "onBountyTaskData([claimDaily=0,difficulty=1,rerollPoints=0] "
         "[[currentKills=10,isActive=1,isCompleted=0,raceId=35,rarity=0,rewardPoints=1,rewardReroll=1,rewardXp=1,"
         "taskIndex=4,totalKills=10]] "
         "[[currentValue=250,isActiveUpgrade=0,nextValue=0,upgradeCost=0],"
         "[currentValue=250,isActiveUpgrade=0,nextValue=0,upgradeCost=0],"
         "[currentValue=250,isActiveUpgrade=0,nextValue=0,upgradeCost=0],"
         "[currentValue=100,isActiveUpgrade=0,nextValue=0,upgradeCost=0]]) "
         "onBountyPreferredData([] 0 [1,3])"},
    };
    expectRows(rows);
}

TEST_F(RewardMessages, TheBountyDifficultyIsTheServersByteAfterItWithinOneToFour)
{
    // 255 has to give 1, not 4: a reader that added one in a wider type and then capped 256 at 4
    // would fail this row. From 0 to 3 the result is the byte plus one, and 7 is capped at 4.
    const std::vector<std::pair<int, int>> rows = {{255, 1}, {0, 1}, {2, 3}, {3, 4}, {7, 4}};
    for (const auto& [byte, difficulty] : rows) {
        // The byte is held as an int, so the trace prints a number and not a character.
        SCOPED_TRACE(byte);
        ASSERT_TRUE(dispatchWhole(u8(0x5B) + u8(0) + u8(0) + bountyRest(static_cast<uint8_t>(byte))));
        const std::string trail = takeListTrail();
        // The comma ends the number, so that a longer one starting with the same digit cannot
        // match.
        EXPECT_NE(trail.find("difficulty=" + std::to_string(difficulty) + ","), std::string::npos) << trail;
    }
}

// Each kill entry is read as total before current: 5 then 6 gives total=5, current=6 and state=1.
// The any-creature pair comes first, without a race, and becomes an entry with raceId=0; in the
// first row, where both numbers are 0 and no other task exists, the list stays empty.
TEST_F(RewardMessages, TheWeeklyPageComputesItsStatesDifficultyAndSlots)
{
    // The difficulty is d plus one, at most 4 (7 gives 4, 0 gives 1), but 0 when the week holds no
    // task. unlockedDifficulty follows u in the same way and ignores the empty week: 255 gives 1,
    // 1 gives 2, 3 gives 4. The extra flag raises the slots from 6 to 9, and the reset values 0
    // and 4294967295 give 0 and 255 remaining days.
    const std::vector<Row> rows = {
        {"nothing in the week: difficulty 0 whatever the byte; six slots",
         u8(0x5B) + u8(1) + u16(0) + u16(0) + u8(0) + u8(0) + weeklyProgress(2, 100, 200, 0, 0, 0, 255, 0, 0, 7, 8),
         "onWeeklyTaskData([completedDeliveryTasks=0,completedKillTasks=0,currentPlayerLevel=180,difficulty=0,"
         "extraSlot=0,maxDeliveryExperience=200,maxExperience=100,pointsEarned=7,remainingDays=0,resetTimestamp=0,"
         "soulsealsEarned=8,totalTaskSlots=6,unlockedDifficulty=1,weeklyProgressFinished=0] [] [])"},
        {"an any-creature task without a total is never done; a claimed delivery always is; nine slots",
         u8(0x5B) + u8(1) + u16(0) + u16(5) + u8(2) + u16(35) + u16(0) + u16(0) + u16(36) + u16(5) + u16(6) + u8(3) +
             u8(1) + u16(300) + u8(0xEE) + u8(0xEE) + u32(10) + u32(3) + u8(1) + u8(2) + u16(301) + u8(0xEE) +
             u8(0xEE) + u32(4) + u32(4) + u8(0) + u8(3) + u16(302) + u8(0xEE) + u8(0xEE) + u32(4) + u32(3) + u8(0) +
             weeklyProgress(7, 4294967295u, 1, 2, 3, 1, 1, 4294967295u, 1, 4294967295u, 0),
         "onWeeklyTaskData([completedDeliveryTasks=3,completedKillTasks=2,currentPlayerLevel=180,difficulty=4,"
         "extraSlot=1,maxDeliveryExperience=1,maxExperience=4294967295,pointsEarned=4294967295,remainingDays=255,"
         "resetTimestamp=4294967295,soulsealsEarned=0,totalTaskSlots=9,unlockedDifficulty=2,"
         "weeklyProgressFinished=1] "
         "[[current=5,raceId=0,state=0,total=0],[current=0,raceId=35,state=0,total=0],"
         "[current=6,raceId=36,state=1,total=5]] "
         "[[claimed=1,current=3,itemId=300,slotIndex=1,state=1,total=10],"
         "[claimed=0,current=4,itemId=301,slotIndex=2,state=1,total=4],"
         "[claimed=0,current=3,itemId=302,slotIndex=3,state=0,total=4]])"},
        {"an any-creature task whose count reached its total is done; the week has a difficulty",
         u8(0x5B) + u8(1) + u16(10) + u16(10) + u8(0) + u8(0) + weeklyProgress(0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0),
         "onWeeklyTaskData([completedDeliveryTasks=0,completedKillTasks=0,currentPlayerLevel=180,difficulty=1,"
         "extraSlot=0,maxDeliveryExperience=0,maxExperience=0,pointsEarned=0,remainingDays=0,resetTimestamp=0,"
         "soulsealsEarned=0,totalTaskSlots=6,unlockedDifficulty=4,weeklyProgressFinished=0] "
         "[[current=10,raceId=0,state=1,total=10]] [])"},
    };
    // The completed counts are the server's and are not recounted from the entries: the second row
    // reports 2 kill tasks and 3 deliveries done, although only one kill entry and two delivery
    // entries have state=1.
    expectRows(rows);
}

// The id is the offer's position from 0. A type 4 offer has no texts, only a number, a price and a
// status byte, and its number is one more than the purchases made: 3 gives 2, 1 gives 0, and 0
// stays 0 instead of wrapping.
TEST_F(RewardMessages, TheHuntingShopFillsEachOfferByItsType)
{
    // The key with no value, as it stands between currentPurchases and id.
    const std::string empty = "description=,";
    // A status byte of 4 means bought. The first offer is bought with status 0, because its number
    // and price are both 0. Only type 4 repeats its price as nextCost. The third number of an item
    // offer (5 for the item 3031) is read but reaches no key, and the unlisted type 9 is read as
    // two texts, an item id, a price and a status.
    const std::vector<Row> rows = {
        {"every type",
         u8(0x5B) + u8(2) + u8(7) + u8(4) + u16(0) + u32(0) + u8(0) + u8(4) + u16(3) + u32(4000000000u) + u8(0) +
             u8(4) + u16(1) + u32(5) + u8(4) + u8(2) + str("Outfit") + str("A look") + u32(130) + u8(3) + u32(700) +
             u8(4) + u8(3) + str("Item") + str("Thing") + u32(3031) + u32(5) + u32(800) + u8(0) + u8(1) + str("Mount") +
             str("Ride") + u32(368) + u32(900) + u8(4) + u8(9) + str("Other") + str("") + u32(12) + u32(1) + u8(0),
         "onTaskHuntingShopData(["
         "[bought=1,currentPurchases=0," +
             empty +
             "id=0,itemId=0,lookAddons=0,lookType=0,maxPurchases=0,nextCost=0,"
             "offerType=4,price=0,title=],"
             "[bought=0,currentPurchases=2," +
             empty +
             "id=1,itemId=0,lookAddons=0,lookType=0,maxPurchases=0,"
             "nextCost=4000000000,offerType=4,price=4000000000,title=],"
             "[bought=1,currentPurchases=0," +
             empty +
             "id=2,itemId=0,lookAddons=0,lookType=0,maxPurchases=0,nextCost=5,"
             "offerType=4,price=5,title=],"
             "[bought=1,currentPurchases=0,description=A look,id=3,itemId=0,lookAddons=3,lookType=130,maxPurchases=0,"
             "nextCost=0,offerType=2,price=700,title=Outfit],"
             "[bought=0,currentPurchases=0,description=Thing,id=4,itemId=3031,lookAddons=0,lookType=0,maxPurchases=0,"
             "nextCost=0,offerType=3,price=800,title=Item],"
             "[bought=1,currentPurchases=0,description=Ride,id=5,itemId=0,lookAddons=0,lookType=368,maxPurchases=0,"
             "nextCost=0,offerType=1,price=900,title=Mount],"
             "[bought=0,currentPurchases=0," +
             empty +
             "id=6,itemId=12,lookAddons=0,lookType=0,maxPurchases=0,nextCost=0,"
             "offerType=9,price=1,title=Other]])"},
    };
    expectRows(rows);
}

// A day of the daily reward whose mode carries nothing more, as the handler receives it.
std::string emptyDay(uint8_t mode)
{
    // Fits mode 2 with no entries as well, but not mode 1, whose itemsToSelect is set from the
    // wire even when its list is empty.
    return "[bundleItems=[],itemsToSelect=0,redeemMode=" + std::to_string(mode) + ",selectableItems=[]]";
}

// For each day the free reward comes before the premium one, so the wire alternates between the
// two lists that the handler receives separately. The bonuses and the dragon count follow the last
// day; a day read one byte short would garble them.
TEST_F(RewardMessages, TheDailyRewardReadsEachDaysRewardsByTheirModeAndTheStreakBonuses)
{
    // The bundle type decides what follows it: type 1 has an item id, a name and a count, type 2 a
    // count alone, type 3 a 16-bit value that lands in itemId, and type 5 nothing. The names "Prey
    // Wildcards" and "XP Boost" are supplied by the reader, not sent.
    const std::vector<Row> rows = {
        {"no days: empty lists, the bonuses and the dragons still read",
         u8(0xE4) + u8(0) + u8(1) + str("Regeneration") + u8(255) + u8(7),
         "onDailyReward([bonuses=[[id=255,name=Regeneration]],days=0,freeRewards=[],maxUnlockableDragons=7,"
         "premiumRewards=[]])"},
        {"a day to choose from for free, a bundle of every type for premium",
         u8(0xE4) + u8(1) + u8(1) + u8(2) + u8(2) + u16(3031) + str("gold coin") + u32(4000000000u) + u16(65535) +
             str("") + u32(0) + u8(2) + u8(4) + u8(1) + u16(268) + str("mana potion") + u8(255) + u8(2) + u8(3) +
             u8(3) + u16(65535) + u8(5) + u8(0) + u8(0),
         "onDailyReward([bonuses=[],days=1,freeRewards=[[bundleItems=[],itemsToSelect=2,redeemMode=1,"
         "selectableItems=[[itemId=3031,name=gold coin,weight=4000000000],[itemId=65535,name=,weight=0]]]],"
         "maxUnlockableDragons=0,premiumRewards=[[bundleItems=["
         "[bundleType=1,count=255,itemId=268,name=mana potion],[bundleType=2,count=3,itemId=0,name=Prey Wildcards],"
         "[bundleType=3,count=0,itemId=65535,name=XP Boost],[bundleType=5,count=0,itemId=0,name=]],"
         "itemsToSelect=0,redeemMode=2,selectableItems=[]]]])"},
        {"modes other than 1 and 2 carry nothing; empty lists of both modes; days in wire order",
         u8(0xE4) + u8(2) + u8(0) + u8(7) + u8(1) + u8(9) + u8(0) + u8(2) + u8(0) + u8(2) + str("A") + u8(1) +
             str("B") + u8(2) + u8(0),
         "onDailyReward([bonuses=[[id=1,name=A],[id=2,name=B]],days=2,freeRewards=[" + emptyDay(0) +
             ",[bundleItems=[],itemsToSelect=9,redeemMode=1,selectableItems=[]]],maxUnlockableDragons=0,"
             "premiumRewards=[" +
             emptyDay(7) + "," + emptyDay(2) + "]])"},
    };
    expectRows(rows);
}

TEST_F(RewardMessages, ADailyRewardCountBeyondTheFrameIsAnErrorWithoutAnAllocationOfItsSize)
{
    // Each row claims 255 entries and supplies one whole entry, or two in the bundle row, where a
    // type 5 entry is just its type byte. The reader thus gets through valid data before it runs
    // out.
    const std::vector<OverlongRow> rows = {
        {"days", u8(0xE4) + u8(255) + u8(0) + u8(0)},
        {"items to choose", u8(0xE4) + u8(1) + u8(1) + u8(1) + u8(255) + u16(3031) + str("gold coin") + u32(1)},
        {"bundle entries", u8(0xE4) + u8(1) + u8(2) + u8(255) + u8(5) + u8(5)},
        {"bonuses", u8(0xE4) + u8(0) + u8(255) + str("Regeneration") + u8(1)},
    };
    // The empty callable adds no step of this fixture's own; the version and features from SetUp
    // hold for every row.
    expectOverlongRows(rows, m_sentinel, *protocol, [] {});
}

// The handler's arguments are A, B, C, D, S, E, H, F, G of the wire's order A B C D (S flag E | G H E) F.
TEST_F(RewardMessages, TheRewardWallReadsTheBranchItsFourthByteNames)
{
    // A fourth byte that is not 0, be it 3 or 255, selects the text branch, which leaves H and G
    // at 0. In the last row it is 0, so G=8, H=4294967295 and E=10 are read in that order and
    // passed on as E, H, F, G. The double space in the second trail is the empty text.
    const std::vector<Row> rows = {
        {"a text and the value its flag announces",
         u8(0xE2) + u8(1) + u32(4000000000u) + u8(2) + u8(3) + str("Claim") + u8(1) + u16(65535) + u16(7),
         "onOpenRewardWall(1 4000000000 2 3 Claim 65535 0 7 0)"},
        {"a text whose flag announces nothing", u8(0xE2) + u8(0) + u32(0) + u8(0) + u8(255) + str("") + u8(0) + u16(9),
         "onOpenRewardWall(0 0 0 255  0 0 9 0)"},
        {"no text: the second set of values",
         u8(0xE2) + u8(4) + u32(5) + u8(6) + u8(0) + u8(8) + u32(4294967295u) + u16(10) + u16(11),
         "onOpenRewardWall(4 5 6 0  10 4294967295 11 8)"},
    };
    expectRows(rows);
}

TEST_F(RewardMessages, TheCollectionStateAndTheHistoryReachTheirHandlers)
{
    // An empty history still calls its handler, with an empty list. The byte 2 becomes true, so
    // the test for it is against 0 and not against 1.
    const std::vector<Row> rows = {
        {"collection state", u8(0xDE) + u8(3), "onDailyRewardCollectionState(3)"},
        {"an empty history", u8(0xE5) + u8(0), "onRewardHistory([])"},
        {"history entries in wire order, the byte as a boolean",
         u8(0xE5) + u8(2) + u32(4000000000u) + u8(2) + str("Gold") + u16(65535) + u32(1) + u8(0) + str("") + u16(0),
         "onRewardHistory([[4000000000,true,Gold,65535],[1,false,,0]])"},
    };
    expectRows(rows);
}

TEST_F(RewardMessages, ATaskBoardSubTypeWithoutAPageIsReportedAndEndsTheFrame)
{
    // The unknown page's body is what the sentinel's bytes would be: a dispatcher that went on would take it for
    // a message.
    bool whole = true;
    // The flag starts as true, so the check below passes only if dispatchWhole ran and returned
    // false.
    const std::string log = capturingLogLines([&] { whole = dispatchWhole(u8(0x5B) + u8(3)); });
    EXPECT_FALSE(whole) << "the dispatcher went on inside the unknown page";
    EXPECT_NE(log.find("[ProtocolGame::parseTaskBoardData] Unknown subtype 3"), std::string::npos) << log;
    // Two lines are expected: the reader names the sub-type, and the dispatcher then logs the
    // exception that ended the frame.
    EXPECT_NE(log.find("ProtocolGame parse message exception"), std::string::npos) << log;
    EXPECT_EQ(takeListTrail(), "");
}

} // namespace
