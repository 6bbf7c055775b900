// The local player's situation: equipment, blessings, fight modes, the cancelled attack and walk, cooldowns,
// counters, the highscore page and the action bar's inventory summary. The width of every field under each
// version and feature, and what reaches g_game, the local player and their scripts.
#include "listtrail.h"
#include "overlongcount.h"
#include "readertesting.h"
#include "sentinelmessage.h"
#include "support/logcapture.h"
#include "support/sendspy.h"
#include "wirebytes.h"

#include <fmt/format.h>
#include <string>
#include <vector>

namespace {

using namespace wire;
using Mwk::GameFeature;

// Item types of the readers' registry: a plain one, and one with an upgrade class, whose tiers count apart.
constexpr uint16_t kRing = 100;
// An ordinary id until SetUp gives its type classification 2; the tier tests depend on that.
constexpr uint16_t kTieredSword = 200;
// The first id past the registry.
constexpr uint16_t kUnknownItem = looks::kItem + 1;

// The g_game handlers that SetUp replaces with recording ones. A call to a handler missing here
// does not show in the trail, so a new row for another message needs its handler's name added.
constexpr const char* kGameHandlers[] = {
    "onInspectionState",         "onUpdateBlessDialog", "onSpellCooldown",     "onSpellGroupCooldown",
    "onMultiUseCooldown",        "onFightModeChange",   "onChaseModeChange",   "onSafeFightChange",
    "onPVPModeChange",           "onRestingAreaState",  "onProcessHighscores", "onUnjustifiedPointsChange",
    "onOpenPvpSituationsChange", "onTutorialHint",      "updateInventoryItems"};
// These are fields of the player object, not of g_game, so statusAt sets them anew on every player
// it makes.
constexpr const char* kPlayerHandlers[] = {"onInventoryChange", "onBlessingsChange", "onCancelWalk"};

// Gives each case a fresh player and protocol and gathers what the handlers were told. The calls
// land in two places, g_game's in the Lua list trail and the player's in the recorder, and
// takeTrail joins them into one string. statusAt has to come before the first frame of a test,
// because it makes the protocol that dispatchWhole feeds.
class StatusMessages : public ReaderTest
{
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        // The count is looks::kItem + 1, so the ids end at looks::kItem and kUnknownItem stays
        // without a type. The callback touches only kTieredSword; the other types keep no
        // classification.
        ThingTypeManagerPeer::fill(ThingCategoryItem, looks::kItem + 1, [](ThingTypePeer& peer, uint16_t id) {
            if (id == kTieredSword) peer.classification(2);
        });
        run(gameHandlerListRecorder({std::begin(kGameHandlers), std::end(kGameHandlers)}));
    }
    void TearDown() override
    {
        // g_game is global and still refers to the test's player; its states are dropped before
        // the base class takes down what they rest on.
        g_game.resetGameStates();
        ReaderTest::TearDown();
    }

    // A new player and protocol at these versions and features; the game start is left to the enter-game
    // message, so that these messages do not fire it.
    void statusAt(uint16_t clientVersion, uint16_t protocolVersion, std::vector<GameFeature> features)
    {
        // The reset comes first, so that the state of the previous row is gone before new versions
        // and a new player are set.
        g_game.resetGameStates();
        game().protocolVersion(protocolVersion);
        features.push_back(Mwk::GameStartOnEnterGameMessage);
        speak(clientVersion, features);
        // With a new player the inventory, the item counts and the walk lock begin empty. A test
        // that wants to see a second message act on the same player must therefore call
        // dispatchWhole again and not statusAt.
        localPlayer = std::make_shared<LocalPlayer>();
        g_game.setLocalPlayer(localPlayer);
        protocol = std::make_shared<ProtocolGame>();
        for (const char* field : kPlayerHandlers)
            recorder().recordField(*localPlayer, field);
        // Discards what g_game's handlers recorded during the set-up, so that the trail of a row
        // begins with its message.
        takeListTrail();
    }
    bool dispatchWhole(const std::string& frame) { return m_sentinel.dispatchWhole(*protocol, frame); }
    // g_game's handlers as the list trail writes them, then the local player's, in the recorder's words.
    std::string takeTrail()
    {
        // Both sources are emptied by the reading. As g_game's calls are put first whatever their
        // true order, the trail says nothing about the order between a g_game handler and a player
        // handler. It is an empty string when no handler was called.
        std::string trail = takeListTrail();
        for (const std::string& call : calls())
            trail += (trail.empty() ? "" : " ") + call;
        return trail;
    }

    SentinelMessage m_sentinel;
};

// Each row must be read to its last byte, log no parse exception and give exactly the expected
// trail. For messages whose trail is empty the first two checks carry the weight, since a wrong
// width would not show in the handlers.
TEST_F(StatusMessages, EachMessageReadsItsFieldsAndReachesItsHandler)
{
    // Two blessings, each a word, a count and a store byte; nine single bytes; then one history
    // entry of time, colour and text. The nine bytes differ where they can, so that a swap shows:
    // 40 is equipPvpLoss and 50, sent after it, is equipPveLoss. The trail lists the keys by
    // alphabet, not in wire order. The time 0xFFFFFFF0 must come out as 4294967280, not as a
    // negative number.
    const std::string blessDialog = u8(0x9B) + u8(2) + u16(1) + u8(1) + u8(0) + u16(0x8000) + u8(3) + u8(2) +
                                    bytes({1, 0, 10, 20, 30, 40, 50, 3, 1}) + u8(1) + u32(0xFFFFFFF0) + u8(4) +
                                    str("bought");
    // The part before the world list. The 0 says that a page follows; a set flag ends the message
    // there. The byte 9 is read but does not reach the handler.
    const std::string highscoreHead = u8(0xB1) + u8(0) + u8(9) + str("Velmo") + str("Amber") + u8(1) + u8(2);
    // The part after the world list: one category, page numbers 2 and 40, one entry and the time.
    // The 77, the 8 and the three zero bytes are read and do not reach the handler. The entry's
    // last value needs 64 bits: 0x123456789A is 78187493530.
    const std::string highscoreTail = u32(77) + u8(1) + u8(5) + str("Level") + u8(8) + u16(2) + u16(40) + u8(1) +
                                      u32(1) + str("Ann") + str("Sir") + u8(4) + str("Amber") + u16(300) + u8(1) +
                                      u64(0x123456789A) + bytes({0, 0, 0}) + u32(1700000000);
    struct Row
    {
        const char* name;
        uint16_t clientVersion;
        uint16_t protocolVersion;
        std::vector<GameFeature> features;
        std::string message;
        std::string trail;
    };
    // Rows on either side of a version or feature keep the rest alike and differ by the field in
    // question: blessings gain a byte from 1199 to 1200, the dropped list loses its last byte from
    // 1096 to 1097. Values are picked to betray a wrong width, as spell 300 does, which fits no
    // byte. In the highscore page the world count 3 includes the first world, "All", which is left
    // out of the handler's list. The safe-fight byte counts as true for any of the non-zero values
    // sent here, 1 and 7.
    const std::vector<Row> rows = {
        {"inspection state", 1098, 1098, {}, u8(0x77) + u32(0x10000001) + u8(2), "onInspectionState(268435457 2)"},
        {"inventory slot set", 1098, 1098, {}, u8(0x78) + u8(3) + u16(kRing), "onInventoryChange(3, Item, nil)"},
        {"inventory slot cleared while empty", 1098, 1098, {}, u8(0x79) + u8(3), ""},
        {"blessing dialog",
         1098,
         1098,
         {},
         blessDialog,
         "onUpdateBlessDialog([aol=1,blesses=[[blessBitwise=1,playerBlessCount=1,store=0],"
         "[blessBitwise=32768,playerBlessCount=3,store=2]],equipPveLoss=50,equipPvpLoss=40,logs=[[colorMessage=4,"
         "historyMessage=bought,timestamp=4294967280]],premium=1,promotion=0,pveExpLoss=30,pvpMaxXpLoss=20,"
         "pvpMinXpLoss=10,skull=3,totalBless=2])"},
        {"blessing dialog, empty lists",
         1098,
         1098,
         {},
         u8(0x9B) + u8(0) + bytes({0, 0, 0, 0, 0, 0, 0, 0, 0}) + u8(0),
         "onUpdateBlessDialog([aol=0,blesses=[],equipPveLoss=0,equipPvpLoss=0,logs=[],premium=0,promotion=0,"
         "pveExpLoss=0,pvpMaxXpLoss=0,pvpMinXpLoss=0,skull=0,totalBless=0])"},
        {"blessings at 1199: no colour", 1199, 1199, {}, u8(0x9C) + u16(5), "onBlessingsChange(5, 0, 0)"},
        {"blessings at 1200 with the colour", 1200, 1200, {}, u8(0x9C) + u16(5) + u8(2), "onBlessingsChange(5, 0, 2)"},
        {"a dropped value", 1098, 1098, {}, u8(0x9D) + u32(1), ""},
        {"a dropped list at 1096 with its trailing byte", 1096, 1096, {}, u8(0x9E) + u8(2) + u8(1) + u8(2) + u8(3), ""},
        {"a dropped list at 1097 without it", 1097, 1097, {}, u8(0x9E) + u8(2) + u8(1) + u8(2), ""},
        {"spell cooldown, a byte id", 1098, 1098, {}, u8(0xA4) + u8(200) + u32(1500), "onSpellCooldown(200 1500)"},
        {"spell cooldown with feature 91, a word id",
         1098,
         1098,
         {Mwk::GameDoubleSpells},
         u8(0xA4) + u16(300) + u32(0xFFFFFFFF),
         "onSpellCooldown(300 4294967295)"},
        {"spell group cooldown", 1098, 1098, {}, u8(0xA5) + u8(2) + u32(1000), "onSpellGroupCooldown(2 1000)"},
        {"multi-use cooldown", 1098, 1098, {}, u8(0xA6) + u32(900), "onMultiUseCooldown(900)"},
        {"fight modes",
         1098,
         1098,
         {},
         u8(0xA7) + u8(3) + u8(1) + u8(0),
         "onFightModeChange(3) onChaseModeChange(1) onSafeFightChange(false) onPVPModeChange(0)"},
        {"fight modes with the PvP mode",
         1098,
         1098,
         {Mwk::GamePvpModeSetting},
         u8(0xA7) + u8(3) + u8(1) + u8(7) + u8(2),
         "onFightModeChange(3) onChaseModeChange(1) onSafeFightChange(true) onPVPModeChange(2)"},
        {"fight modes with feature 136: no fight mode, counted as 1",
         1098,
         1098,
         {Mwk::GameFightModesWithoutFightMode},
         u8(0xA7) + u8(1) + u8(1),
         "onFightModeChange(1) onChaseModeChange(1) onSafeFightChange(true) onPVPModeChange(0)"},
        {"fight modes with features 136 and 50",
         1098,
         1098,
         {Mwk::GameFightModesWithoutFightMode, Mwk::GamePvpModeSetting},
         u8(0xA7) + u8(0) + u8(0) + u8(3),
         "onFightModeChange(1) onChaseModeChange(0) onSafeFightChange(false) onPVPModeChange(3)"},
        {"a dropped byte", 1098, 1098, {}, u8(0xA8) + u8(1), ""},
        {"resting area", 1098, 1098, {}, u8(0xA9) + u8(1) + u8(0) + str("resting"), "onRestingAreaState(1 0 resting)"},
        {"highscores: a set flag carries nothing more", 1310, 1310, {}, u8(0xB1) + u8(1), ""},
        {"highscores: a full page",
         1310,
         1310,
         {},
         highscoreHead + u8(3) + u32(0) + str("All") + u32(5) + str("Amber") + u32(6) + str("Brass") + highscoreTail,
         "onProcessHighscores(Velmo Amber 1 2 [[5,Amber],[6,Brass]] [[5,Level]] 2 40 "
         "[[1,Ann,Sir,4,Amber,300,1,78187493530]] 1700000000)"},
        {"highscores: world count 0 still sends the first world",
         1310,
         1310,
         {},
         highscoreHead + u8(0) + u32(0) + str("All") + highscoreTail,
         "onProcessHighscores(Velmo Amber 1 2 [] [[5,Level]] 2 40 [[1,Ann,Sir,4,Amber,300,1,78187493530]] "
         "1700000000)"},
        {"walk cancelled", 1098, 1098, {}, u8(0xB5) + u8(2), "onCancelWalk(2)"},
        {"walk delay", 1098, 1098, {}, u8(0xB6) + u16(500), ""},
        {"unjustified points without feature 68: read, not kept",
         1098,
         1098,
         {},
         u8(0xB7) + bytes({1, 2, 3, 4, 5, 6, 7}),
         ""},
        {"unjustified points",
         1098,
         1098,
         {Mwk::GameUnjustifiedPointsMessage},
         u8(0xB7) + bytes({1, 2, 3, 4, 5, 6, 7}),
         "onUnjustifiedPointsChange([killsDay=1,killsDayRemaining=2,killsMonth=5,killsMonthRemaining=6,"
         "killsWeek=3,killsWeekRemaining=4,skullTime=7])"},
        {"open PvP situations", 1098, 1098, {}, u8(0xB8) + u8(4), "onOpenPvpSituationsChange(4)"},
        {"tutorial hint", 1098, 1098, {}, u8(0xDC) + u8(12), "onTutorialHint(12)"},
        {"inventory summary below protocol 1500",
         1098,
         1499,
         {},
         u8(0xF5) + u16(1) + u16(kRing) + u8(0) + u16(500),
         "updateInventoryItems()"},
        {"inventory summary from protocol 1500",
         1500,
         1500,
         {},
         u8(0xF5) + u16(2) + u16(kRing) + u8(0) + u8(0x3F) + u16(kTieredSword) + u8(1) + bytes({0x80, 1, 2, 3}),
         "updateInventoryItems()"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        statusAt(row.clientVersion, row.protocolVersion, row.features);
        bool whole = false;
        const std::string log = capturingLog([&] { whole = dispatchWhole(row.message); });
        EXPECT_TRUE(whole) << "the message was not read to its end";
        // A parse error must not hide behind an empty expected trail, so the log is searched as
        // well.
        EXPECT_EQ(log.find("parse message exception"), std::string::npos) << log;
        EXPECT_EQ(takeTrail(), row.trail);
    }
}

// The slot number becomes part of the item's position: x is 0xFFFF, y the slot and z 0. The item
// set and the item cleared are seen by the same player, so only one statusAt is made.
TEST_F(StatusMessages, AnInventorySlotHoldsItsItemAtTheSlotsPositionUntilCleared)
{
    statusAt(1098, 1098, {});
    ASSERT_TRUE(dispatchWhole(u8(0x78) + u8(3) + u16(kRing)));
    const ItemPtr ring = localPlayer->getInventoryItem(3);
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->getId(), kRing);
    EXPECT_EQ(ring->getPosition(), (Position{0xFFFF, 3, 0}));
    // The same position seen from a script, where x must arrive as 65535 and not as -1.
    run("ringSlot = g_game.getLocalPlayer():getInventoryItem(3):getPosition()");
    run("assert(ringSlot.x == 65535 and ringSlot.y == 3 and ringSlot.z == 0)");

    ASSERT_TRUE(dispatchWhole(u8(0x79) + u8(3)));
    EXPECT_FALSE(localPlayer->getInventoryItem(3));
    // The handler gets the slot, the new item and the former one, so setting and clearing show the
    // item in opposite places.
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"onInventoryChange(3, Item, nil)", "onInventoryChange(3, nil, Item)"}));
}

// The attack of a session that takes actions, whose sequence is the target's id: the cancel ends it when it
// names that sequence or none.
TEST_F(StatusMessages, AnAttackCancelEndsTheAttackItNamesOrAnyWithoutASequence)
{
    constexpr uint32_t kFoe = 0x40000001;
    struct Row
    {
        const char* name;
        uint16_t clientVersion;
        std::vector<GameFeature> features;
        std::string message;
        bool attackEnds;
    };
    // In the last row both values are on the wire, the sequence first and the dropped one after
    // it. The sequence is 7, which is not the target's, so the attack goes on; read in the wrong
    // order, it would be kFoe and the attack would end. In the row before it, without the feature,
    // the 7 is the dropped value and the sequence counts as 0, which ends any attack.
    const std::vector<Row> rows = {
        {"no sequence on the wire: 0, any attack", 1098, {}, u8(0xA3), true},
        {"with feature 32, the attack's sequence", 1098, {Mwk::GameActionSequence}, u8(0xA3) + u32(kFoe), true},
        {"with feature 32, another sequence", 1098, {Mwk::GameActionSequence}, u8(0xA3) + u32(7), false},
        {"with feature 32, sequence 0", 1098, {Mwk::GameActionSequence}, u8(0xA3) + u32(0), true},
        {"at 1530 a dropped value follows", 1530, {}, u8(0xA3) + u32(7), true},
        {"at 1530 with feature 32", 1530, {Mwk::GameActionSequence}, u8(0xA3) + u32(7) + u32(kFoe), false},
    };
    const SendSpySession session;
    const auto foe = placed(kStart);
    foe->setId(kFoe);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        statusAt(row.clientVersion, row.clientVersion, row.features);
        // This follows statusAt, which resets the game and replaces the player. The attack goes
        // out through the session's protocol, while the cancel is fed to the fixture's own.
        game().online(true).session(session.protocol, localPlayer);
        g_game.attack(foe);
        // Without an attack under way the rows that expect its end would pass for nothing.
        ASSERT_TRUE(g_game.isAttacking());
        EXPECT_TRUE(dispatchWhole(row.message)) << "the message was not read to its end";
        EXPECT_EQ(g_game.isAttacking(), !row.attackEnds);
        // In rows where the attack goes on it is still set here; it is taken off before the next
        // row begins.
        g_game.setAttackingCreature(nullptr);
        game().online(false);
    }
}

// The bounds are exact: a delay of 300 still locks the walk after 299 of the clock's steps and no
// longer after 300.
TEST_F(StatusMessages, AWalkDelayLocksTheWalkForItsTime)
{
    statusAt(1098, 1098, {});
    ASSERT_TRUE(dispatchWhole(u8(0xB6) + u16(300)));
    EXPECT_TRUE(localPlayer->isWalkLocked());
    clock().advance(299);
    EXPECT_TRUE(localPlayer->isWalkLocked());
    clock().advance(1);
    EXPECT_FALSE(localPlayer->isWalkLocked());
}

// A byte that names no direction still cancels the step, but neither turns the player nor reaches the scripts
// as a direction.
TEST_F(StatusMessages, AWalkCancelWithoutADirectionCancelsTheWalkOnly)
{
    // 8 is taken without a word, while 9 and 200 are reported in the log. In all three cases the
    // rest of the outcome is the same.
    for (const uint8_t direction : {uint8_t{8}, uint8_t{9}, uint8_t{200}}) {
        SCOPED_TRACE(direction);
        statusAt(1098, 1098, {});
        // A known direction to start from, so that a turn caused by the message would show.
        localPlayer->setDirection(Mwk::East);
        bool whole = false;
        const std::string log = capturingLog([&] { whole = dispatchWhole(u8(0xB5) + u8(direction)); });
        EXPECT_TRUE(whole);
        EXPECT_TRUE(localPlayer->isWalkLocked()) << "the refused step locks the walk";
        EXPECT_EQ(localPlayer->getDirection(), Mwk::East);
        EXPECT_EQ(takeTrail(), "");
        // Compares both ways: the log line must be there for 9 and 200 and must be missing for 8.
        EXPECT_EQ(log.find("invalid direction") != std::string::npos, direction > 8) << log;
    }
}

// Builds inventory summaries, whose entries are an item id, a tier and an amount, and reads the
// sums back from the player, because updateInventoryItems is called without arguments and tells
// nothing of the contents.
class InventorySummary : public StatusMessages
{
protected:
    // The summary of these entries at the protocol version.
    bool summarise(uint16_t protocolVersion, uint16_t count, const std::string& entries)
    {
        // The client version stays at 1098, so only the protocol version decides the width of an
        // amount. Every call makes a new player, which therefore holds nothing of an earlier
        // summary.
        statusAt(1098, protocolVersion, {});
        return dispatchWhole(u8(0xF5) + u16(count) + entries);
    }
    uint32_t amount(uint16_t itemId, uint8_t tier) const { return localPlayer->getInventoryCount(itemId, tier); }
};

// From 1500 the top bits of the first byte give the length. Up to 0x3F the byte is the amount.
// From 0x40 to 0x7F its low six bits are the high part of two bytes: 0x41 0x00 is 1 * 256 + 0 =
// 256, and 0x7F 0xFF is 63 * 256 + 255 = 16383. From 0x80 on three bytes follow, highest first: 1,
// 2, 3 give 65536 + 512 + 3 = 66051.
TEST_F(InventorySummary, AmountsAreWordsBeforeProtocol1500AndOfOneTwoOrFourBytesFrom1500)
{
    struct Row
    {
        uint16_t protocolVersion;
        std::string amount;
        uint32_t expected;
    };
    const std::vector<Row> rows = {
        {1499, u16(0x3F), 63},
        {1499, u16(65535), 65535},
        {1500, bytes({0x00}), 0},
        {1500, bytes({0x3F}), 63},
        {1500, bytes({0x40, 0x05}), 5},
        {1500, bytes({0x41, 0x00}), 256},
        {1500, bytes({0x7F, 0xFF}), 16383},
        {1500, bytes({0x80, 0x01, 0x02, 0x03}), 66051},
        // The first byte's low bits are not part of the amount.
        {1500, bytes({0xBF, 0x01, 0x02, 0x03}), 66051},
        {1500, bytes({0xFF, 0xFF, 0xFF, 0xFF}), 16777215},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.amount) + " at " + std::to_string(row.protocolVersion));
        // The reading to the end proves the length chosen for the amount, the sum below its value.
        EXPECT_TRUE(summarise(row.protocolVersion, 1, u16(kRing) + u8(0) + row.amount));
        EXPECT_EQ(amount(kRing, 0), row.expected);
    }
}

// Amounts with the same id and tier add up, where the tier counts only for an item with a
// classification. For the ring, 10 under tier 2 and 5 under tier 0 give 15 under tier 0. For the
// sword, 7 and 65535 under tier 2 give 65542, more than the word each amount came in.
TEST_F(InventorySummary, TiersCountApartOnlyForClassifiedItemsAndSumsSaturate)
{
    const std::string entries = u16(kRing) + u8(2) + u16(10) +       // unclassified: filed under tier 0
                                u16(kRing) + u8(0) + u16(5) +        // the same key again: added
                                u16(kTieredSword) + u8(2) + u16(7) + // classified: its tier kept
                                u16(kTieredSword) + u8(0) + u16(1) + //
                                u16(kUnknownItem) + u8(3) + u16(4) + // no type: tier 0, logged
                                u16(kTieredSword) + u8(2) + u16(65535);
    EXPECT_TRUE(summarise(1499, 6, entries));
    EXPECT_EQ(amount(kRing, 0), 15u);
    EXPECT_EQ(amount(kRing, 2), 0u);
    EXPECT_EQ(amount(kTieredSword, 2), 65542u);
    EXPECT_EQ(amount(kTieredSword, 0), 1u);
    EXPECT_EQ(amount(kUnknownItem, 0), 4u);
    EXPECT_EQ(amount(kUnknownItem, 3), 0u);
    // The handler is called once for the summary, not once for each entry.
    EXPECT_EQ(takeTrail(), "updateInventoryItems()");

    // The largest amount the four-byte form can carry, 16777215.
    const std::string full = bytes({0x80, 0xFF, 0xFF, 0xFF});
    std::string saturating;
    // 257 times 2^24 - 1 passes 2^32 - 1; one more, under a tier the ring does not keep, adds to the full sum.
    for (int i = 0; i < 257; ++i)
        saturating += u16(kRing) + u8(0) + full;
    // After 256 full amounts the sum is 4294967040, so the 257th goes past the limit and must stop
    // at 4294967295. The last entry adds 1 to that, which would turn the sum to 0 if it wrapped.
    EXPECT_TRUE(summarise(1500, 258, saturating + u16(kRing) + u8(1) + u8(1)));
    EXPECT_EQ(amount(kRing, 0), 4294967295u);
}

TEST_F(InventorySummary, ANewSummaryReplacesTheLastAndNoPlayerTakesNone)
{
    EXPECT_TRUE(summarise(1499, 1, u16(kRing) + u8(0) + u16(3)));
    // Sent with dispatchWhole, because summarise would make a new player, and the ring's amount
    // would be 0 without any replacing.
    EXPECT_TRUE(dispatchWhole(u8(0xF5) + u16(1) + u16(kTieredSword) + u8(1) + u16(4)));
    EXPECT_EQ(amount(kRing, 0), 0u) << "the earlier summary was kept";
    EXPECT_EQ(amount(kTieredSword, 1), 4u);
    EXPECT_EQ(takeTrail(), "updateInventoryItems() updateInventoryItems()");

    // With no player in the game the frame is still read to its end, but no handler is called, and
    // the former player, which the fixture still holds, keeps its amounts.
    g_game.setLocalPlayer(nullptr);
    EXPECT_TRUE(dispatchWhole(u8(0xF5) + u16(1) + u16(kRing) + u8(0) + u16(3)));
    EXPECT_EQ(amount(kTieredSword, 1), 4u);
    EXPECT_EQ(takeTrail(), "");
}

// 10000 entries are the most a summary may hold. More are refused before any is read: the bytes behind the
// count cannot be told from messages, so the rest of the frame goes with them, reported; the next frame parses.
TEST_F(InventorySummary, MoreThan10000EntriesAbandonTheFrameAndTheNextFrameParses)
{
    std::string entries;
    // The ids run from 1 to 3000 and start over. 10000 is three rounds and 1000 more, so ids 1 to
    // 1000 come four times and the rest three times, which is why id 1 sums to 4 and id 3000 to 3.
    for (int i = 0; i < 10000; ++i)
        entries += u16(static_cast<uint16_t>(1 + i % 3000)) + u8(0) + u16(1);
    EXPECT_TRUE(summarise(1499, 10000, entries));
    EXPECT_EQ(amount(1, 0), 4u);
    EXPECT_EQ(amount(3000, 0), 3u);
    EXPECT_EQ(takeTrail(), "updateInventoryItems()");

    bool whole = true;
    // The frame really holds 10001 entries, so it is the limit that refuses it and not a lack of
    // bytes.
    const std::string log =
        capturingLogLines([&] { whole = dispatchWhole(u8(0xF5) + u16(10001) + entries + u16(1) + u8(0) + u16(1)); });
    EXPECT_FALSE(whole);
    EXPECT_NE(log.find("WARNING: [game_actionBar][parsePlayerInventory]: inventory size 10001 exceeds maximum allowed "
                       "10000"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("ProtocolGame parse message exception"), std::string::npos) << log;
    EXPECT_NE(log.find("ProtocolGame::parsePlayerInventory: inventory size 10001"), std::string::npos) << log;
    EXPECT_EQ(takeTrail(), "");
    // The refusal comes before the player's amounts are touched: those of the accepted summary are
    // still there.
    EXPECT_EQ(amount(1, 0), 4u) << "a refused summary replaced the player's";

    // The same protocol and player as before, with no statusAt between, so this shows that the
    // refused frame left the protocol able to read on.
    EXPECT_TRUE(dispatchWhole(u8(0xF5) + u16(1) + u16(kRing) + u8(0) + u16(9)));
    EXPECT_EQ(amount(kRing, 0), 9u);
    EXPECT_EQ(takeTrail(), "updateInventoryItems()");
}

// A count far beyond what the frame holds ends in the reader's error after the entries that are there; nothing
// reaches the handler, and nothing is allocated for the claimed count.
TEST_F(StatusMessages, ACountBeyondTheFrameIsAnErrorWithoutAnAllocationOfItsSize)
{
    // The nine single bytes between the blessings and their history, needed to reach the history's
    // count.
    const std::string nineBytes = bytes({0, 0, 0, 0, 0, 0, 0, 0, 0});
    const std::string highscoreHead = u8(0xB1) + u8(0) + u8(0) + str("") + str("") + u8(0) + u8(0);
    struct Row
    {
        const char* name;
        std::string message;
    };
    // Every count in the message is tried in turn: those before it are 0 or fit their entries, and
    // then one claims far more than follows. The inventory summary claims 10000, the most that is
    // allowed, so that it gets past the limit and fails at the end of the frame.
    const std::vector<Row> rows = {
        {"blessings", u8(0x9B) + u8(255) + u16(1) + u8(1) + u8(0)},
        {"blessing history", u8(0x9B) + u8(0) + nineBytes + u8(255) + u32(1) + u8(0) + str("x")},
        {"dropped list", u8(0x9E) + u8(255) + u8(1)},
        {"highscore worlds", highscoreHead + u8(255) + u32(0) + str("") + u32(1) + str("a")},
        {"highscore categories", highscoreHead + u8(0) + u32(0) + str("") + u32(0) + u8(255) + u8(1) + str("a")},
        {"highscore entries",
         highscoreHead + u8(0) + u32(0) + str("") + u32(0) + u8(0) + u8(0) + u16(1) + u16(1) + u8(255) + u32(1)},
        {"inventory summary", u8(0xF5) + u16(10000) + u16(kRing) + u8(0) + u16(1)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        statusAt(1310, 1310, {});
        expectOverlongCountRefused(m_sentinel, *protocol, row.message);
        // Entries that were read before the error must not reach a handler as a shortened list.
        EXPECT_EQ(takeTrail(), "");
    }
}

} // namespace
