// Channels, private conversations, the report channel, the VIP list, the text and list windows and the NPC chat
// window: the fields of each version and feature, what reaches g_game's scripts, and what a count the frame
// cannot hold costs.
#include "handlerrows.h"
#include "readertesting.h"
#include "wirebytes.h"

#include <string>
#include <vector>

namespace {

using namespace wire;
using Mwk::GameFeature;

// A plain item type of the readers' registry: its id alone on the wire.
constexpr uint16_t kLetter = 100;

// Prepares the game and the Lua side for chat messages. `SetUp` installs the recorder once per
// test, `chatAt` then puts the game into the state a row asks for, and the row's trail of handler
// calls is compared as text.
class ChatMessages : public ReaderTest
{
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        // The trail shows calls to the handlers named here, so a row that expects a new handler
        // needs its name added to this list first.
        run(gameHandlerListRecorder({"onChannelList", "onOpenChannel", "onOpenPrivateChannel",
                                     "onOpenOwnPrivateChannel", "onCloseChannel", "onChannelEvent",
                                     "onRuleViolationChannel", "onRuleViolationRemove", "onRuleViolationCancel",
                                     "onRuleViolationLock", "onAddVip", "onVipStateChange", "onVipGroupChange",
                                     "onEditText", "onEditList", "onNpcChatWindow", "onNpcChatWindowClose"}));
    }
    void TearDown() override
    {
        // `g_game` is global and outlives the test. Its state is cleared here, before the base
        // class takes down what it set up, so no VIP or version carries over into the next test.
        g_game.resetGameStates();
        ReaderTest::TearDown();
    }

    // The versions of one case, offline and without VIPs; the features are these alone.
    void chatAt(uint16_t clientVersion, std::vector<GameFeature> features)
    {
        // The reset comes first, because rows of one table follow each other in the same game. A
        // VIP with id 5 added by one row would otherwise still be listed, with its groups, when a
        // later row changes the state of id 5 and expects an empty group list.
        g_game.resetGameStates();
        // Set again after the reset, so that the reset cannot undo it.
        g_game.setLocalPlayer(localPlayer);
        game().protocolVersion(clientVersion);
        speak(clientVersion, features);
        // The trail recorded so far is taken and thrown away, so calls caused by the preparation
        // do not count as the row's own.
        takeListTrail();
    }
    SentinelMessage m_sentinel;
};

// Runs one table of messages, each with its own version and features, and checks both the fields
// read and the order in which they reach the script.
TEST_F(ChatMessages, EachMessageReadsItsFieldsAndReachesItsHandler)
{
    // The feature set most rows start from. The VIP state row with an empty set shows what it
    // changes: without it no state byte follows the id, and the state is reported as 1.
    const std::vector<GameFeature> started = {Mwk::GameStartOnEnterGameMessage};
    // A row holds its name, version, features, message bytes and expected trail. Wire and call
    // order can differ: the detailed VIP entry sends friend, 3, 1, then state 2, then a count of 2
    // with groups 7 and 8, but the call has the state before the description. One opcode can also
    // mean two things: 0xD4 is a logout with a 32-bit id, or a group list once the groups feature
    // is on. Its last byte, 3, follows the counted groups and becomes the second argument. NPC ids
    // are unsigned, so 0x80000001 must arrive as 2147483649.
    const std::vector<HandlerRow> rows = {
        {"channel list", 1098, started, u8(0xAB) + u8(2) + u16(4) + str("Trade") + u16(7) + str("Help"),
         "onChannelList([[4,Trade],[7,Help]])"},
        {"channel opened", 1098, started, u8(0xAC) + u16(4) + str("Trade"), "onOpenChannel(4 Trade)"},
        {"channel opened with two empty name lists",
         1098,
         {Mwk::GameStartOnEnterGameMessage, Mwk::GameChannelPlayerLists},
         u8(0xAC) + u16(4) + str("Trade") + u16(0) + u16(0),
         "onOpenChannel(4 Trade)"},
        {"channel opened with names, dropped",
         1098,
         {Mwk::GameStartOnEnterGameMessage, Mwk::GameChannelPlayerLists},
         u8(0xAC) + u16(4) + str("Trade") + u16(1) + str("ann") + u16(2) + str("bob") + str("cid"),
         "onOpenChannel(4 Trade)"},
        {"private channel, the name in capitals with feature 22",
         1098,
         {Mwk::GameStartOnEnterGameMessage, Mwk::GameCapitalizedCreatureNames},
         u8(0xAD) + str("old tom"),
         "onOpenPrivateChannel(Old Tom)"},
        {"own private channel", 1098, started, u8(0xB2) + u16(9) + str("Mine"), "onOpenOwnPrivateChannel(9 Mine)"},
        {"channel closed", 1098, started, u8(0xB3) + u16(9), "onCloseChannel(9)"},
        {"channel event, the name as it came",
         1098,
         {Mwk::GameStartOnEnterGameMessage, Mwk::GameCapitalizedCreatureNames},
         u8(0xF3) + u16(9) + str("ann") + u8(2),
         "onChannelEvent(9 ann 2)"},
        {"report channel", 1098, started, u8(0xAE) + u16(3), "onRuleViolationChannel(3)"},
        {"report removed below 1200", 1100, started, u8(0xAF) + str("Tom"), "onRuleViolationRemove(Tom)"},
        {"report cancelled", 1098, started, u8(0xB0) + str("Tom"), "onRuleViolationCancel(Tom)"},
        {"report lock below 1310", 1200, started, u8(0xB1), "onRuleViolationLock()"},
        {"vip added without details or groups", 1098, started, u8(0xD2) + u32(5) + str("Ann") + u8(1),
         "onAddVip(5 Ann 1  0 false [])"},
        {"vip added with details and groups",
         1098,
         {Mwk::GameStartOnEnterGameMessage, Mwk::GameVipDetails, Mwk::GameVipGroups},
         u8(0xD2) + u32(5) + str("Ann") + str("friend") + u32(3) + u8(1) + u8(2) + u8(2) + u8(7) + u8(8),
         "onAddVip(5 Ann 2 friend 3 true [7,8])"},
        {"vip state with its byte", 1098, started, u8(0xD3) + u32(5) + u8(2), "onVipStateChange(5 2 [])"},
        {"a listed vip's state change carries its groups",
         1098,
         {Mwk::GameStartOnEnterGameMessage, Mwk::GameVipGroups},
         u8(0xD2) + u32(5) + str("Ann") + u8(1) + u8(1) + u8(7) + u8(0xD3) + u32(5) + u8(0),
         "onAddVip(5 Ann 1  0 false [7]) onVipStateChange(5 0 [7])"},
        {"vip state without feature 35: online, no byte", 1098, {}, u8(0xD3) + u32(5), "onVipStateChange(5 1 [])"},
        {"vip logout without feature 96", 1098, started, u8(0xD4) + u32(5), "onVipStateChange(5 0 [])"},
        {"vip groups with feature 96",
         1098,
         {Mwk::GameStartOnEnterGameMessage, Mwk::GameVipGroups},
         u8(0xD4) + u8(2) + u8(1) + str("Friends") + u8(0) + u8(2) + str("Guild") + u8(1) + u8(3),
         "onVipGroupChange([[1,Friends,false],[2,Guild,true]] 3)"},
        {"text window at 1009: a bare item id, kept whatever it names", 1009, started,
         u8(0x96) + u32(11) + u16(60000) + u16(200) + str("hi") + str("Ann"), "onEditText(11 60000 200 hi Ann )"},
        {"text window at 1010: an item", 1010, started,
         u8(0x96) + u32(11) + u16(kLetter) + u16(200) + str("hi") + str("Ann"), "onEditText(11 100 200 hi Ann )"},
        {"text window at 1009 with feature 101: an item with its shader",
         1009,
         {Mwk::GameStartOnEnterGameMessage, Mwk::GameItemShader},
         u8(0x96) + u32(11) + u16(kLetter) + str("glow") + u16(200) + str("hi") + str("Ann"),
         "onEditText(11 100 200 hi Ann )"},
        {"text window at 1281 with the date",
         1281,
         {Mwk::GameStartOnEnterGameMessage, Mwk::GameTextWindowDate},
         u8(0x96) + u32(11) + u16(kLetter) + u16(200) + str("hi") + str("Ann") + u8(0xEE) + str("today"),
         "onEditText(11 100 200 hi Ann today)"},
        {"list window: the door id first on the wire, second in the call", 1098, started,
         u8(0x97) + u8(4) + u32(12) + str("ann"), "onEditList(12 4 ann)"},
        {"a window message the client drops", 1098, started, u8(0x98) + u32(1) + u8(2), ""},
        {"npc chat window closed: one byte", 1098, started, u8(0x1C) + u8(1), "onNpcChatWindowClose()"},
        {"npc chat window with its buttons", 1098, started,
         u8(0x1C) + u8(0) + u8(2) + u32(0x80000001) + u32(0xFFFFFFFF) + u8(2) + u8(1) + str("Yes") + u8(2) + str("No"),
         "onNpcChatWindow([buttons=[[id=1,text=Yes],[id=2,text=No]],npcIds=[2147483649,4294967295]])"},
    };
    // The preparation goes in as a callback because version and features differ from row to row;
    // the lambda captures `this` to reach the fixture's `chatAt`.
    expectHandlerRows(rows, m_sentinel, *protocol, [this](uint16_t version, const std::vector<GameFeature>& features) {
        chatAt(version, features);
    });
}

// A count far beyond what the frame holds ends in the reader's error after the entries that are there; nothing
// reaches the handler, and nothing is allocated for the claimed count.
TEST_F(ChatMessages, ACountBeyondTheFrameIsAnErrorWithoutAnAllocationOfItsSize)
{
    // The player lists and VIP groups must be on, or the counts under test would not be part of
    // these messages: 0xD4 would be read as a logout and 0xAC would end after the channel name.
    const std::vector<GameFeature> lists = {Mwk::GameStartOnEnterGameMessage, Mwk::GameChannelPlayerLists,
                                            Mwk::GameVipGroups};
    // Each row claims the largest count its width can hold, 255 or 65535, and supplies one whole
    // entry. The first entry therefore reads well and the frame runs out at the second. The button
    // row sends 0 NPC ids first, so that the overlong count is the one for the buttons.
    const std::vector<OverlongRow> rows = {
        {"channel list", u8(0xAB) + u8(255) + u16(4) + str("Trade")},
        {"channel names", u8(0xAC) + u16(4) + str("Trade") + u16(65535) + str("ann")},
        {"vip groups of an entry", u8(0xD2) + u32(5) + str("Ann") + u8(1) + u8(255) + u8(7)},
        {"vip groups", u8(0xD4) + u8(255) + u8(1) + str("Friends") + u8(0)},
        {"npc ids", u8(0x1C) + u8(0) + u8(255) + u32(1)},
        {"npc buttons", u8(0x1C) + u8(0) + u8(0) + u8(255) + u8(1) + str("Yes")},
    };
    // One version and one feature set serve the whole table, so the callback takes no arguments;
    // it borrows `lists`, which lives until the end of the test.
    expectOverlongRows(rows, m_sentinel, *protocol, [&] { chatAt(1098, lists); });
}

} // namespace
