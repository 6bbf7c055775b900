// The wheel of destiny, passive data, the soul pit, weapon proficiency and its reshape, the virtues and the exiva
// options: the width of every field under each version, what reaches g_game's scripts and the local player, and
// what a count the frame cannot hold costs.
#include "client/things/racetype.h"
#include "overlongcount.h"
#include "readertesting.h"
#include "sentinelmessage.h"
#include "wirebytes.h"

#include <string>
#include <vector>

namespace {

using namespace wire;

// Item types of the readers' registry: one the market names, one it does not.
constexpr uint16_t kSword = 300;
// This id exists in the registry but gets no market data, so its proficiency is reported under
// category 32.
constexpr uint16_t kStone = 301;
constexpr uint8_t kSwordCategory = 17;

// The wheel's fields before its first list, each of its own value; the block's 36 values are 1 to 36.
std::string wheelHead()
{
    // The widths here are the same in every version tested: a 32-bit number, three bytes, two
    // words and then the block of 36 words. The first list, whose layout depends on the protocol
    // version, is added by each test.
    std::string head = u8(0x5F) + u32(77) + u8(1) + u8(2) + u8(3) + u16(400) + u16(500);
    // No two values in the block are equal, so a word that is skipped, repeated or swapped changes
    // the text that the handler records.
    for (uint16_t value = 1; value <= 36; ++value)
        head += u16(value);
    return head;
}
// This is the recorded text that belongs to wheelHead. It leaves the call open and ends in a
// space, so a test appends the remaining arguments and the closing bracket. The two functions must
// be changed together.
std::string wheelHeadTrail()
{
    std::string block;
    for (int value = 1; value <= 36; ++value)
        block += (value == 1 ? "" : ",") + std::to_string(value);
    return "onDestinyWheel(77 1 2 3 400 500 [" + block + "] ";
}
// Empty second list, no gems and empty byte maps, as they close the wheel message.
const std::string kWheelEmptyTail = u8(0) + u16(0) + u8(0) + u8(0);

// A message at its versions and the calls it makes.
struct MessageRow
{
    // Client and protocol version are separate because they can differ, and a row with client 1530
    // and protocol 1499 shows which of them the wheel follows.
    const char* name;
    uint16_t clientVersion;
    uint16_t protocolVersion;
    std::string message;
    std::string trail;
};

// A test sets the versions with at, sends a message through dispatchWhole, and reads the calls
// back with takeTrail. The Lua functions installed in SetUp turn each argument into text and
// append the call to keyedTrail, so one string comparison covers the handler's name, its arguments
// and how many calls were made.
class WheelMessages : public ReaderTest
{
protected:
    void SetUp() override
    {
        // The base class comes first because the lines after it change item types and races that
        // must already be registered.
        ReaderTest::SetUp();
        ThingTypePeer(*g_things.getThingType(kSword, ThingCategoryItem)).market({"sword", kSwordCategory});
        // Race 35 has a name, race 37 is known but nameless, and 36 is left out. The soul pit rows
        // use all three, and the last two are both shown by their id.
        ThingTypeManagerPeer::races({{35, "dragon", {}, false}, {37, "", {}, false}});
        // Tables as [array part, then key=value for every other key, numbers first]; so a byte map keyed from
        // 2 shows as [2=9,5=7].
        run(R"(
            keyedTrail = {}
            local function words(value)
                if type(value) ~= 'table' then return tostring(value) end
                local count = 0
                while value[count + 1] ~= nil do count = count + 1 end
                local parts = {}
                for i = 1, count do parts[i] = words(value[i]) end
                local keys = {}
                for key in pairs(value) do
                    if not (type(key) == 'number' and key >= 1 and key <= count) then table.insert(keys, key) end
                end
                table.sort(keys, function(a, b)
                    if type(a) == type(b) then return a < b end
                    return type(a) == 'number'
                end)
                for _, key in ipairs(keys) do table.insert(parts, tostring(key) .. '=' .. words(value[key])) end
                return '[' .. table.concat(parts, ',') .. ']'
            end
            for _, name in ipairs({'onDestinyWheel', 'onPassiveData', 'onSoulPitModal', 'onWeaponProficiency',
                                   'onWeaponProficiencyReshape', 'onVirtuesYellowBorder',
                                   'onReceiveExivaOptions'}) do
                g_game[name] = function(...)
                    local parts = {}
                    for i = 1, select('#', ...) do parts[i] = words((select(i, ...))) end
                    table.insert(keyedTrail, name .. '(' .. table.concat(parts, ' ') .. ')')
                end
            end
        )");
    }
    void TearDown() override
    {
        // The tests put g_game into a running game through at, so its state is reset before the
        // base class takes down what it rests on.
        g_game.resetGameStates();
        ReaderTest::TearDown();
    }

    // The versions of one case; the enter-game message starts the game, so that these messages do not.
    void at(uint16_t clientVersion, uint16_t protocolVersion)
    {
        game().protocolVersion(protocolVersion);
        // With this feature the game start is tied to the enter-game message, so a message under
        // test does not start the game and add calls of its own.
        speak(clientVersion, {Mwk::GameStartOnEnterGameMessage});
        // Whatever was recorded while the versions were set is thrown away, so a test sees just
        // the calls of its own message.
        takeTrail();
    }
    std::string takeTrail()
    {
        // The text is fetched before the list is emptied, and reading the trail therefore also
        // clears it. A second call in a row returns an empty string.
        const std::string text = eval("table.concat(keyedTrail, ' ')");
        run("keyedTrail = {}");
        return text;
    }
    bool dispatchWhole(const std::string& frame) { return m_sentinel.dispatchWhole(*protocol, frame); }
    void expectRows(const std::vector<MessageRow>& rows)
    {
        // Each row sets its versions anew, so rows do not depend on their order. A row with an
        // empty trail still proves something, as the message must be read to its exact end and
        // make no recorded call.
        for (const MessageRow& row : rows) {
            SCOPED_TRACE(row.name);
            at(row.clientVersion, row.protocolVersion);
            EXPECT_TRUE(dispatchWhole(row.message)) << "the message was not read to its end";
            EXPECT_EQ(takeTrail(), row.trail);
        }
    }

    // The same sentinel serves both the messages that must be read whole and those that must be
    // refused for their count.
    SentinelMessage m_sentinel;
};

TEST_F(WheelMessages, TheWheelReadsTheFieldsOfItsProtocolVersion)
{
    const std::string head = wheelHead();
    const std::string trail = wheelHeadTrail();
    const std::string twoEntries = u16(2) + u16(11) + u16(12);
    // The bytes of 0xEE stand for fields that are read but not passed on. If one were taken for
    // part of an entry, 11 and 12 would come out as other numbers.
    const std::string twoEntriesWithBytes = u16(2) + u16(11) + u8(0xEE) + u16(12) + u8(0xEE);
    // These are the arguments after the block when the first list holds 11 and 12 and everything
    // behind it is empty.
    const std::string emptyRest = "[11,12] [] [] [] [] 0)";
    // A gem is an id, three bytes for locked, domain and type, and then its bonuses: one for type
    // 0, two for type 1 and three for type 2 or the unknown type 9. Absent bonuses are reported as
    // 0. In the byte map row, the pairs 5 and 1, 2 and 9, 5 and 7 leave 2=9 and 5=7, because the
    // second 5 overwrites the first. A wheel whose flag is 0 ends after that byte, and the handler
    // still gets every argument, as zeros and empty tables.
    const std::vector<MessageRow> rows = {
        {"flag 0: five bytes and the defaults", 1098, 1098, u8(0x5F) + u32(77) + u8(0),
         "onDestinyWheel(77 0 0 0 0 0 [] [] [] [] [] [] 0)"},
        {"1499: two bytes an entry, nothing after the list", 1098, 1499, head + twoEntries + kWheelEmptyTail,
         trail + emptyRest},
        {"the client version plays no part", 1530, 1499, head + twoEntries + kWheelEmptyTail, trail + emptyRest},
        {"1500: three bytes an entry and a byte after the list", 1098, 1500,
         head + twoEntriesWithBytes + u8(0xEE) + kWheelEmptyTail, trail + emptyRest},
        {"1520: a word after that byte", 1098, 1520,
         head + twoEntriesWithBytes + u8(0xEE) + u16(0xEEEE) + kWheelEmptyTail, trail + emptyRest},
        {"gems of type 0, 1, 2 and 9: six, seven, eight and eight bytes", 1098, 1098,
         head + u16(0) + u8(1) + u16(21) + u16(4) + u16(901) + u8(1) + u8(2) + u8(0) + u8(5) + u16(902) + u8(0) +
             u8(1) + u8(1) + u8(5) + u8(6) + u16(903) + u8(0) + u8(3) + u8(2) + u8(5) + u8(6) + u8(7) + u16(904) +
             u8(0) + u8(3) + u8(9) + u8(5) + u8(6) + u8(7) + u8(0) + u8(0),
         trail + "[] [21] "
                 "[[gemDomain=2,gemID=901,gemType=0,lesserBonus=5,locked=1,regularBonus=0,supremeBonus=0],"
                 "[gemDomain=1,gemID=902,gemType=1,lesserBonus=5,locked=0,regularBonus=6,supremeBonus=0],"
                 "[gemDomain=3,gemID=903,gemType=2,lesserBonus=5,locked=0,regularBonus=6,supremeBonus=7],"
                 "[gemDomain=3,gemID=904,gemType=9,lesserBonus=5,locked=0,regularBonus=6,supremeBonus=7]] [] [] 0)"},
        {"byte maps: a repeated key takes the later value", 1098, 1098,
         head + u16(0) + u8(0) + u16(0) + u8(3) + u8(5) + u8(1) + u8(2) + u8(9) + u8(5) + u8(7) + u8(1) + u8(0) + u8(4),
         trail + "[] [] [] [2=9,5=7] [0=4] 0)"},
    };
    expectRows(rows);
}

TEST_F(WheelMessages, TheOtherMessagesReadTheFieldsOfTheirVersionAndReachTheirHandlers)
{
    // The count 2 is followed by two pairs, which arrive in Lua as [1,2] and [3,4]. The
    // experience-sized first number is above the signed 32-bit range to show that it is read as
    // unsigned.
    const std::string proficiencyHead = u32(4000000000u) + u8(2) + u8(1) + u8(2) + u8(3) + u8(4);
    // This start belongs to the layout before 1530, where a byte and then the kind follow the
    // opcode. The row from 1530 has a word there instead and is written out in full.
    const std::string reshapeHead = u8(0xBB) + u8(9);
    // The last number is left off because the versions disagree on what stands before it: nothing
    // at 1284 and one more byte at 1285.
    const std::string kindFive = reshapeHead + u8(5) + u16(1) + u8(2) + u16(3) + u16(4);
    // Rows with an empty trail check widths alone. Flags are true for any byte but 0, so the exiva
    // bytes 1, 0, 2, 0, 0, 255 give true, false, true, false, false, true, and four name lists
    // with a 16-bit count each follow. The soul pit at 1521 announces four races and reports
    // three, as race 0 is read and left out. A mastery is sent as grade, slot, modifier and level,
    // while the expected text sorts its keys by alphabet.
    const std::vector<MessageRow> rows = {
        {"passive data kind 0", 1098, 1098, u8(0x5E) + u8(9) + u8(0) + u32(4000000000u) + u32(2) + u8(3),
         "onPassiveData(4000000000 2 true)"},
        {"passive data kind 1: two bytes, no call", 1098, 1098, u8(0x5E) + u8(9) + u8(1) + u8(1) + u8(0), ""},
        {"passive data of another kind: nothing more", 1098, 1098, u8(0x5E) + u8(9) + u8(7), ""},
        {"soul pit at 1521: race 0 adds nothing, a race's name or its id as text", 1521, 1521,
         u8(0xBA) + u16(4) + u16(0) + u16(35) + u16(36) + u16(37),
         "onSoulPitModal([[category=0,done=1,name=dragon,raceId=35,soulsealPoints=0],"
         "[category=0,done=1,name=36,raceId=36,soulsealPoints=0],"
         "[category=0,done=1,name=37,raceId=37,soulsealPoints=0]])"},
        {"soul pit at 1520: the older lists, no call", 1520, 1520,
         u8(0xBA) + u16(1) + u16(5) + u8(1) + u8(1) + u8(1) + u8(2) + u16(3) + u16(4) + u16(5) + u16(6), ""},
        {"proficiency before 1530: no masteries; the market's category", 1334, 1334,
         u8(0xC4) + u16(kSword) + proficiencyHead, "onWeaponProficiency(300 4000000000 [[1,2],[3,4]] 17 [])"},
        {"proficiency from 1530: masteries", 1530, 1530,
         u8(0xC4) + u16(kSword) + proficiencyHead + u8(1) + u8(5) + u8(6) + u16(700) + u8(8),
         "onWeaponProficiency(300 4000000000 [[1,2],[3,4]] 17 [[grade=5,modifierEnum=700,refineLevel=8,slot=6]])"},
        {"proficiency of item 0: category 32", 1334, 1334, u8(0xC4) + u16(0) + proficiencyHead,
         "onWeaponProficiency(0 4000000000 [[1,2],[3,4]] 32 [])"},
        {"proficiency of an item without a market name: category 32", 1334, 1334,
         u8(0xC4) + u16(kStone) + proficiencyHead, "onWeaponProficiency(301 4000000000 [[1,2],[3,4]] 32 [])"},
        {"proficiency of an id past the item types: category 32", 1334, 1334, u8(0xC4) + u16(60000) + proficiencyHead,
         "onWeaponProficiency(60000 4000000000 [[1,2],[3,4]] 32 [])"},
        {"reshape from 1530", 1530, 1530,
         u8(0xBB) + u16(5) + u8(1) + u8(2) + u8(2) + u16(300) + u8(4) + u16(301) + u8(0),
         "onWeaponProficiencyReshape(5 1 2 [[modifierEnum=300,refineLevel=4],[modifierEnum=301,refineLevel=0]])"},
        {"reshape before 1530, kind 0", 1334, 1334, reshapeHead + u8(0) + u8(1) + u32(2), ""},
        {"reshape before 1530, kind 2", 1334, 1334,
         reshapeHead + u8(2) + u16(2) + u16(1) + u8(1) + u16(2) + u8(2) + u32(3), ""},
        {"reshape before 1530, kind 3", 1334, 1334, reshapeHead + u8(3) + u16(0) + u32(3), ""},
        {"reshape before 1530, kind 4", 1334, 1334,
         reshapeHead + u8(4) + u16(1) + u8(2) + u16(3) + u16(4) + u8(5) + u32(6), ""},
        {"reshape kind 5 at 1284: no byte before the number", 1284, 1284, kindFive + u32(6), ""},
        {"reshape kind 5 at 1285: a byte before the number", 1285, 1285, kindFive + u8(5) + u32(6), ""},
        {"reshape before 1530, another kind: the number alone", 1334, 1334, reshapeHead + u8(9) + u32(6), ""},
        {"virtues kind 2 before 1530: one byte, no call", 1334, 1334, u8(0xC1) + u8(2) + u8(9), ""},
        {"virtues kind 2 from 1530: the values", 1530, 1530, u8(0xC1) + u8(2) + u8(2) + u16(10) + u16(65535),
         "onVirtuesYellowBorder([10,65535])"},
        {"virtues of another kind: nothing more", 1530, 1530, u8(0xC1) + u8(3), ""},
        {"exiva options", 1334, 1334,
         u8(0xCA) + bytes({1, 0, 2, 0, 0, 255}) + u16(2) + str("Ann") + str("Bob") + u16(0) + u16(1) + str("Cid") +
             u16(0),
         "onReceiveExivaOptions(true false true false false true [Ann,Bob] [] [Cid] [])"},
    };
    expectRows(rows);
}

TEST_F(WheelMessages, VirtuesSetTheLocalPlayersHarmonyAndSereneState)
{
    // Each row lists both values, not just the one its message sets, so a message that changed the
    // other would be caught.
    struct Row
    {
        const char* name;
        std::string message;
        uint8_t harmony;
        bool serene;
    };
    // The order of the rows matters, because the player keeps its state between them. Harmony is
    // set to 4 once and must still be 4 after both serene messages, and the last row can prove
    // that serene is switched off just because the row before switched it on.
    const std::vector<Row> rows = {
        {"harmony", u8(0xC1) + u8(0) + u8(4), 4, false},
        {"serene on any byte but 0", u8(0xC1) + u8(1) + u8(7), 4, true},
        {"serene off", u8(0xC1) + u8(1) + u8(0), 4, false},
    };
    // The versions are set once, outside the loop, as all three messages are meant for the same
    // running game.
    at(1530, 1530);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(dispatchWhole(row.message)) << "the message was not read to its end";
        EXPECT_EQ(localPlayer->getHarmony(), row.harmony);
        EXPECT_EQ(localPlayer->isSerene(), row.serene);
    }
}

TEST_F(WheelMessages, ACountTheFrameCannotHoldEndsInAReportAndNoCall)
{
    // At 1530 the wheel's optional bytes follow its first list.
    const std::vector<std::pair<const char*, std::string>> rows = {
        {"wheel gems", wheelHead() + u16(0) + u8(0) + u16(0) + u8(0) + u16(65535) + u16(1) + bytes({0, 0, 0, 0})},
        {"soul pit", u8(0xBA) + u16(65535) + u16(35)},
        {"exiva names", u8(0xCA) + bytes({0, 0, 0, 0, 0, 0}) + u16(65535) + str("Ann")},
    };
    for (const auto& [name, message] : rows) {
        SCOPED_TRACE(name);
        at(1530, 1530);
        expectOverlongCountRefused(m_sentinel, *protocol, message);
        // The handler must not be called with the part of the list that did fit.
        EXPECT_EQ(takeTrail(), "");
    }
}

} // namespace
