// A creature's speech and the server's text messages: what each mode carries after it, in the server's
// numbering of each protocol version, what reaches g_game's scripts and which numbers rise from the map.
#include "client/game-objects/animatedtext.h"
#include "framework/app/eventdispatcher.h"
#include "framework/app/graphicalapplication.h"
#include "readertesting.h"
#include "sentinelmessage.h"
#include "support/logcapture.h"
#include "wirebytes.h"

#include <fmt/format.h>
#include <vector>

namespace {

using namespace wire;
using Mwk::GameFeature;

// The position as the wire carries it, x and y as words and z as a byte. The expected texts spell
// it out as 100,101,7, in the talk rows and in rising(), so a change here must be made there too.
const std::string kSquare = u16(100) + u16(101) + u8(7);

// Feeds hand-made frames to the protocol and looks at three outlets: onTalk, noted in the Lua
// table `trail`; onTextMessage, noted by the recorder; and the animated texts on g_map. speakAt
// starts each case and empties all three, so that a row sees only what its own message caused.
class Speech : public ReaderTest
{
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        g_textDispatcher.init();
        // The flag sits in the global g_app and outlives the test, so TearDown sets it to true
        // again.
        g_app.optimize(false);
        // Positions as x,y,z, which the recorder cannot show.
        run(R"(
            trail = {}
            g_game.onTalk = function(name, level, mode, text, channel, position)
                local where = position and (position.x .. ',' .. position.y .. ',' .. position.z) or 'nil'
                table.insert(trail, table.concat({'onTalk', name, level, mode, text, channel, where}, ':'))
            end
        )");
        // The arguments of onTextMessage are a number and a string, which the recorder can write,
        // so it needs no Lua handler of its own as onTalk does.
        recorder().recordGlobalField("g_game", "onTextMessage");
    }
    void TearDown() override
    {
        // g_map outlives the test: numbers left on it would show up in the next reader of its
        // animated texts.
        g_map.cleanTexts();
        g_app.optimize(true);
        g_textDispatcher.shutdown();
        ReaderTest::TearDown();
    }

    // The versions of one case; the enter-game message starts the game, so that these messages do not.
    void speakAt(uint16_t clientVersion, uint16_t protocolVersion, std::vector<GameFeature> features)
    {
        game().protocolVersion(protocolVersion);
        features.push_back(Mwk::GameStartOnEnterGameMessage);
        speak(clientVersion, features);
        // Leftovers of the previous row go here: its numbers on the map, its talks in the trail
        // and, through the call whose result is dropped, its recorded handler calls.
        g_map.cleanTexts();
        run("trail = {}");
        calls();
    }
    // False when the frame was not read to its end.
    bool dispatchWhole(const std::string& frame) { return m_sentinel.dispatchWhole(*protocol, frame); }
    std::string talks()
    {
        // The join is done in Lua and handed over through a global, as the trail is a local matter
        // of the scripts. An empty trail gives an empty string, which is how a test sees that
        // onTalk was not called. The trail itself is kept until speakAt replaces it.
        run("talks = table.concat(trail, ' ')");
        g_lua.getGlobal("talks");
        return g_lua.popString();
    }
    // The numbers that rose from the map, as text@x,y,z#colour.
    static std::vector<std::string> risingTexts()
    {
        // The text dispatcher is polled before the map is read, so that work still queued there
        // has been done when the texts are listed.
        g_textDispatcher.poll();
        std::vector<std::string> texts;
        for (const AnimatedTextPtr& text : g_map.getAnimatedTexts())
            texts.push_back(fmt::format("{}@{},{},{}#{:08x}", text->getText(), text->getPosition().x,
                                        text->getPosition().y, text->getPosition().z, text->getColor().rgba()));
        return texts;
    }
    // What risingTexts() gives for a number at kSquare. The colour is passed as the byte the
    // message carries and goes through Color::from8bit, so a row can name 180 in both its message
    // and its expectation.
    static std::string rising(const std::string& text, int colour)
    {
        return fmt::format("{}@100,101,7#{:08x}", text, Color::from8bit(colour).rgba());
    }

    SentinelMessage m_sentinel;
};

// Each row pairs a message with the one onTalk call it must cause, written as name, level, mode,
// text, channel and position. A channel the mode does not carry shows as 0, a position it does not
// carry as nil.
TEST_F(Speech, TalkReadsWhatItsModeCarries)
{
    const std::vector<GameFeature> statementsAndLevels = {Mwk::GameMessageStatements, Mwk::GameMessageLevel};
    // Statement id 77, the name and level 5. The id and the level are on the wire only because the
    // rows that use this switch on both features; the rows without them send the name alone and
    // expect level 0.
    const std::string speaker = u32(77) + str("Rat") + u16(5);
    struct Row
    {
        const char* name;
        uint16_t clientVersion;
        uint16_t protocolVersion;
        std::vector<GameFeature> features;
        std::string message;
        std::string talk;
    };
    // The mode in the expected call is the client's, not the byte sent. At protocol 1098 byte 12
    // stands for mode 11, and byte 6 for channel mode 6; at protocol 800 the same byte 6 stands
    // for mode 47. The 800 rows keep client version 1098, which shows that the protocol version
    // picks the numbering, while the extra byte after the name in the 1281 row comes with the
    // client version.
    const std::vector<Row> rows = {
        {"a position mode", 1098, 1098, statementsAndLevels, u8(0xAA) + speaker + u8(1) + kSquare + str("hi"),
         "onTalk:Rat:5:1:hi:0:100,101,7"},
        {"a position mode the server numbers one higher", 1098, 1098, statementsAndLevels,
         u8(0xAA) + speaker + u8(12) + kSquare + str("hi"), "onTalk:Rat:5:11:hi:0:100,101,7"},
        {"a channel mode", 1098, 1098, statementsAndLevels, u8(0xAA) + speaker + u8(6) + u16(9) + str("hi"),
         "onTalk:Rat:5:6:hi:9:nil"},
        {"a mode with nothing more", 1098, 1098, statementsAndLevels, u8(0xAA) + speaker + u8(4) + str("hi"),
         "onTalk:Rat:5:4:hi:0:nil"},
        {"800: byte 4 is mode 4 and carries nothing", 1098, 800, statementsAndLevels,
         u8(0xAA) + speaker + u8(4) + str("hi"), "onTalk:Rat:5:4:hi:0:nil"},
        {"800: mode 47 skips four bytes", 1098, 800, statementsAndLevels,
         u8(0xAA) + speaker + u8(6) + u32(0xEEEEEEEE) + str("hi"), "onTalk:Rat:5:47:hi:0:nil"},
        {"1281: a statement id is followed by a byte", 1281, 1098, statementsAndLevels,
         u8(0xAA) + u32(77) + str("Rat") + u8(0xEE) + u16(5) + u8(4) + str("hi"), "onTalk:Rat:5:4:hi:0:nil"},
        {"1281: statement id 0 is not", 1281, 1098, statementsAndLevels,
         u8(0xAA) + u32(0) + str("Rat") + u16(5) + u8(4) + str("hi"), "onTalk:Rat:5:4:hi:0:nil"},
        {"without statements and levels", 1098, 1098, {}, u8(0xAA) + str("Rat") + u8(4) + str("hi"),
         "onTalk:Rat:0:4:hi:0:nil"},
        {"a name in capitals with feature 22", 1098, 1098, {Mwk::GameCapitalizedCreatureNames},
         u8(0xAA) + str("big rat") + u8(4) + str("hi"), "onTalk:Big Rat:0:4:hi:0:nil"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        speakAt(row.clientVersion, row.protocolVersion, row.features);
        // The reading to the end is checked apart from the call, because a field of the wrong
        // width at the end of a message could leave bytes behind and still give the right talk.
        EXPECT_TRUE(dispatchWhole(row.message)) << "the message was not read to its end";
        EXPECT_EQ(talks(), row.talk);
    }
}

// Without a known mode the reader cannot tell which fields follow, so the rest of the frame is
// given up and the scripts hear nothing.
TEST_F(Speech, AModeTheVersionDoesNotKnowAbandonsTheFrame)
{
    struct Row
    {
        const char* name;
        uint16_t protocolVersion;
        std::string message;
        std::string error;
    };
    // The last row sends byte 1 under protocol version 0. The same byte is a mode at 1098, so the
    // refusal depends on the version and not on the byte alone.
    const std::vector<Row> rows = {
        {"speech in mode 0", 1098, u8(0xAA) + str("Rat") + u8(0) + str("hi"),
         "ProtocolGame::parseTalk: unknown message mode 0"},
        {"speech in a byte no mode has", 1098, u8(0xAA) + str("Rat") + u8(200) + str("hi"),
         "ProtocolGame::parseTalk: unknown message mode 200"},
        {"a text in a byte no mode has", 1098, u8(0xB4) + u8(200) + str("hi"),
         "ProtocolGame::parseTextMessage: unknown message mode 200"},
        {"a text before 740, where no byte has a mode", 0, u8(0xB4) + u8(1) + str("hi"),
         "ProtocolGame::parseTextMessage: unknown message mode 1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        speakAt(1098, row.protocolVersion, {});
        // Starts as true, so that the check for false can be met only by the result of
        // dispatchWhole.
        bool whole = true;
        const std::string log = capturingLogLines([&] { whole = dispatchWhole(row.message); });
        EXPECT_FALSE(whole);
        EXPECT_NE(log.find(row.error), std::string::npos) << log;
        // Both outlets are checked for every row, since the rows mix speech and text messages.
        EXPECT_EQ(talks(), "");
        EXPECT_TRUE(calls().empty());
    }
}

// The mode decides what precedes the text: a square with two values, a square with one, a channel,
// or nothing. Of two values a 0 raises no number, while a single 0 does. The 64-bit value comes
// low word first: 0x2A05F200 is 705032704, and the high word 1 adds 4294967296, which gives
// 5000000000.
TEST_F(Speech, TextMessagesReadTheirModesGroupAndShowItsValues)
{
    // `rising` defaults to an empty list, so a row that leaves it out demands that no number
    // rises.
    struct Row
    {
        const char* name;
        uint16_t clientVersion;
        std::string message;
        std::string text;
        std::vector<std::string> rising = {};
    };
    // At protocol version 1098 the server numbers modes 10 to 18 one higher and 19 to 42 two higher.
    const std::vector<Row> rows = {
        {"two values, one of them 0", 1098,
         u8(0xB4) + u8(23) + kSquare + u32(12) + u8(180) + u32(0) + u8(30) + str("hit"),
         R"(g_game.onTextMessage(21, "hit"))", {rising("12", 180)}},
        {"two values, both shown", 1098,
         u8(0xB4) + u8(24) + kSquare + u32(12) + u8(180) + u32(7) + u8(30) + str("hit"),
         R"(g_game.onTextMessage(22, "hit"))", {rising("12", 180), rising("7", 30)}},
        {"two values of 0: no number, the text all the same", 1098,
         u8(0xB4) + u8(27) + kSquare + u32(0) + u8(180) + u32(0) + u8(30) + str("miss"),
         R"(g_game.onTextMessage(25, "miss"))"},
        {"one value of 0 is still shown", 1098, u8(0xB4) + u8(25) + kSquare + u32(0) + u8(180) + str("heal"),
         R"(g_game.onTextMessage(23, "heal"))", {rising("0", 180)}},
        {"1331: the value of mode 24 in 32 bits", 1331, u8(0xB4) + u8(26) + kSquare + u32(4000000000u) + u8(215) +
                                                            str("exp"),
         R"(g_game.onTextMessage(24, "exp"))", {rising("4000000000", 215)}},
        {"1332: the value of mode 27 in 64 bits", 1332,
         u8(0xB4) + u8(29) + kSquare + u32(0x2A05F200) + u32(1) + u8(215) + str("exp"),
         R"(g_game.onTextMessage(27, "exp"))", {rising("5000000000", 215)}},
        {"an empty text is followed by the text", 1098,
         u8(0xB4) + u8(25) + kSquare + u32(3) + u8(180) + str("") + str("second"),
         R"(g_game.onTextMessage(23, "second"))", {rising("3", 180)}},
        {"a channel's text", 1098, u8(0xB4) + u8(6) + u16(9) + str("news"), R"(g_game.onTextMessage(6, "news"))"},
        {"a channel's empty text is followed by the text", 1098, u8(0xB4) + u8(35) + u16(9) + str("") + str("news"),
         R"(g_game.onTextMessage(33, "news"))"},
        {"any other mode: a text alone, also an empty one", 1098, u8(0xB4) + u8(18) + str(""),
         R"(g_game.onTextMessage(17, ""))"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Only the client version changes between rows, and with it the width of a value. The
        // protocol version stays at 1098, so the numbering of the mode bytes is the same for the
        // whole table: byte 23 is mode 21, byte 18 is mode 17.
        speakAt(row.clientVersion, 1098, {});
        EXPECT_TRUE(dispatchWhole(row.message)) << "the message was not read to its end";
        // Exactly one call is expected, also when a message raises two numbers or sends an empty
        // text before the real one.
        EXPECT_EQ(calls(), std::vector<std::string>{row.text});
        // The lists are compared in order, so the first value of a message must also be the first
        // to rise.
        EXPECT_EQ(risingTexts(), row.rising);
    }
}

} // namespace
