/*
 * Feeds hand-built frames to a ProtocolGame and checks how it splits them into messages, what it
 * hands to Lua and to C++ handlers, and what it reports. The tests bind small handlers to opcodes;
 * those append what they read to the shared string s_seen, while Lua callbacks append to a table
 * called trail. The expected strings therefore show both which code ran and where in the frame it
 * was reading. The fixture empties s_seen and publishes a new protocol before a test, and loops
 * over cases reset whatever an earlier case would leave behind.
 */
#include "client/protocol/opcodetable.h"
#include "client/protocol/parsereports.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luaengine/luavaluecasts.h"
#include "framework/stdext/exception.h"
#include "sessiontesting.h"
#include "support/logcapture.h"
#include "wirebytes.h"

#include <algorithm>
#include <filesystem>
#include <fmt/format.h>
#include <utility>

namespace {

// What the tests' handlers read, in order.
std::string s_seen;

void readsAByte(ProtocolGame&, const std::shared_ptr<InputMessage>& message)
{
    s_seen += std::to_string(message->getU8()) + " ";
}

void hasNoBody(ProtocolGame&, const std::shared_ptr<InputMessage>&) {}

// Consumes one byte before throwing, so the read position in the resulting report has to lie past
// the opcode and that byte.
void failsAfterAByte(ProtocolGame&, const std::shared_ptr<InputMessage>& message)
{
    message->getU8();
    throw stdext::exception("parseTest: a bad value");
}

using wire::bytes;

// Byte i holds the low eight bits of i, so the values run 0 to 255 and then start over;
// counting(1000) goes through them nearly four times.
std::string counting(size_t count)
{
    std::string out;
    for (size_t i = 0; i < count; ++i) out.push_back(static_cast<char>(i));
    return out;
}

class MessageDispatcher : public HandFedSession
{
protected:
    void SetUp() override
    {
        HandFedSession::SetUp();
        // The string lives at namespace scope and outlasts a single test, so leftovers of the
        // previous test would show up in the next expectation.
        s_seen.clear();
        // Set before the protocol is published; the 1098 is what the expected reports print.
        gameState().clientVersion(1098).protocolVersion(1098);
        publishFreshProtocol();
    }
};

TEST_F(MessageDispatcher, HandlesTheMessagesOfAFrameInOrderAndDropsTheRestAfterAnUnhandledOne)
{
    const TestOpcode test(0x0C, readsAByte);
    // 0x0D has no handler here, so its length is unknown and the parser cannot find the next
    // message. The 0x0C, 3 at the end thus counts among the four unread bytes AA BB 0C 03 and is
    // not handled.
    const std::string log = dispatchLogged(bytes({0x0C, 1, 0x0C, 2, 0x0D, 0xAA, 0xBB, 0x0C, 3}));
    EXPECT_EQ(s_seen, "1 2 ");
    EXPECT_EQ(log, "WARNING: [1098] Unhandled opcode 0x0D (13) with 4 unread bytes; previous opcode: 0x0C (12); "
                   "next bytes: AA BB 0C 03 \n");
    dispatch(bytes({0x0C, 4}));
    EXPECT_EQ(s_seen, "1 2 4 ") << "the next frame is read as usual";
}

TEST_F(MessageDispatcher, LuaIsOfferedEachOpcodeFirst)
{
    const TestOpcode test(0x0C, readsAByte);
    struct Case
    {
        const char* name;
        // Lua source assigned to protocol.onOpcode; "nil" takes the callback away again.
        const char* onOpcode;
        std::string frame;
        std::string seen;
        // What the Lua callback recorded, joined by spaces. In the second case it is "14 12":
        // opcode 14 is taken by returning true with nothing read, so the following 0x0C comes
        // round as opcode 12, is refused, and the C++ handler reads the 8.
        std::string trail;
    };
    const std::vector<Case> cases = {
        {"unset", "nil", bytes({0x0C, 7}), "7 ", ""},
        {"taken without reading: the body is the next opcode", R"(function(self, opcode, message)
             table.insert(trail, opcode) return opcode == 14 end)",
         bytes({0x0E, 0x0C, 8}), "8 ", "14 12"},
        {"read, then refused: the handler reads the same bytes", R"(function(self, opcode, message)
             table.insert(trail, message:getU8()) return false end)",
         bytes({0x0C, 9}), "9 ", "9"},
        {"a failing handler counts as refused", R"(function(self, opcode, message)
             table.insert(trail, 'called') error('boom') end)",
         bytes({0x0C, 5}), "5 ", "called"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        s_seen.clear();
        clearTrail();
        // For the case that reads and then refuses, Lua's getU8 returns 9 and the handler must
        // still read 9, which requires the read position to be put back after a refusal.
        run(std::string("protocol.onOpcode = ") + test.onOpcode);
        dispatch(test.frame);
        EXPECT_EQ(s_seen, test.seen);
        EXPECT_EQ(trail(), test.trail);
    }
}

// The Lua callback notes the opcode and whether the game is online, so the trail shows that the
// start comes before Lua sees 62, and that neither the second 0x3E nor the one in a new frame
// starts the game again.
TEST_F(MessageDispatcher, WithoutTheEnterGameFeatureTheFirstLaterOpcodeStartsTheGameOnceBeforeLua)
{
    const TestOpcode early(0x0C, readsAByte);
    const TestOpcode late(0x3E, hasNoBody);
    for (const bool enterGameStarts : {false, true}) {
        SCOPED_TRACE(enterGameStarts);
        // The pass without the feature ends with the game online; the next pass expects it offline
        // from its first opcode.
        g_game.resetGameStates();
        publishFreshProtocol();
        run(R"(protocol.onOpcode = function(self, opcode)
            table.insert(trail, opcode .. ':' .. tostring(g_game.isOnline())) return false end)");
        clearTrail();
        g_game.setFeature(Mwk::GameStartOnEnterGameMessage, enterGameStarts);
        // The callback returns false throughout, so readsAByte consumes the 1 after 0x0C;
        // otherwise that 1 would be taken for an opcode.
        dispatch(bytes({0x0C, 1, 0x3E, 0x3E}));
        dispatch(bytes({0x3E}));
        EXPECT_EQ(trail(), enterGameStarts ? "12:false 62:false 62:false 62:false"
                                           : "12:false onGameStart 62:true 62:true 62:true");
    }
}

// With 10 unread bytes the report lists them all, with 1000 it lists the first 32 while still
// stating the full count. The frame opens with the unhandled opcode, so the previous opcode is -1,
// which hexadecimal formatting prints as "0x-1".
TEST_F(MessageDispatcher, TheUnhandledReportListsAtMost32OfTheBytesLeft)
{
    for (const size_t unread : {size_t{10}, size_t{1000}}) {
        SCOPED_TRACE(unread);
        const std::string log = dispatchLogged(bytes({0x0D}) + counting(unread));
        EXPECT_EQ(log, fmt::format("WARNING: [1098] Unhandled opcode 0x0D (13) with {} unread bytes; previous opcode: "
                                   "0x-1 (-1); next bytes: {}\n",
                                   unread, parsereports::hexBytes(counting(std::min<size_t>(unread, 32)))));
    }
}

TEST_F(MessageDispatcher, BelowTheForgeVersion0x8AIsAMessageWithoutBody)
{
    const TestOpcode test(0x0C, readsAByte);
    // The versions cannot change once a later opcode has started the game.
    gameState().clientVersion(1280).features({Mwk::GameStartOnEnterGameMessage});
    // An empty log and a handler that read 5 show that 0x0C was taken as the next opcode and not
    // as part of 0x8A.
    EXPECT_EQ(dispatchLogged(bytes({0x8A, 0x0C, 5})), "");
    EXPECT_EQ(s_seen, "5 ");
    // From 1281 it is the forge's result, whose body the next bytes are.
    gameState().clientVersion(1281).features({Mwk::GameStartOnEnterGameMessage});
    // The two bytes 0x0C, 6 are now consumed as a body too short for the parser, which throws;
    // s_seen staying at "5 " confirms that 0x0C did not reach its handler.
    EXPECT_NE(dispatchLogged(bytes({0x8A, 0x0C, 6})).find("ProtocolGame parse message exception"), std::string::npos);
    EXPECT_EQ(s_seen, "5 ");
}

TEST_F(MessageDispatcher, AParseErrorIsReportedToTheLogAndPacketLogAndEndsTheFrameOnly)
{
    const TestOpcode reads(0x0C, readsAByte);
    const TestOpcode fails(0x0E, failsAfterAByte);
    struct Case
    {
        const char* name;
        std::string before;
        size_t unread;
        // The opcode handled before the failing one, or -1 when the failing message comes first.
        int previous;
    };
    const std::vector<Case> cases = {
        {"first message of the frame", "", 10, -1},
        {"after another, with more bytes than a report lists", bytes({0x0C, 1}), 1000, 12},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string frame = test.before + bytes({0x0E, 0x77}) + counting(test.unread);
        const auto message = frameOf(frame);
        // Worked out before parsing: the start of the frame, the bytes of the earlier message,
        // then 2 for the opcode 0x0E and the byte its handler read. In the second case that is 2 +
        // 2 = 4 past the header position.
        const uint32_t position = message->getHeaderPos() + static_cast<uint32_t>(test.before.size()) + 2;
        // The whole file is compared below, so the report of the previous case must be gone.
        std::filesystem::remove(parsereports::packetLogPath());
        const std::string log = capturingLog([&] { protocol->parseMessage(message); });
        const std::string listed = test.unread > 256
                                       ? parsereports::hexBytes(counting(256)) + "... (1000 bytes in all)"
                                       : parsereports::hexBytes(counting(test.unread));
        // Both dumps are cut at 256 bytes but state their own totals: in the second case 1000 for
        // the unread part and 2 + 2 + 1000 = 1004 for the frame. The packet log gets just the
        // unread part.
        const std::string full = frame.size() > 256 ? parsereports::hexBytes(frame.substr(0, 256)) +
                                                          fmt::format("... ({} bytes in all)", frame.size())
                                                    : parsereports::hexBytes(frame);
        EXPECT_EQ(log, fmt::format("ERROR: ProtocolGame parse message exception ({} bytes, {} unread at pos {}, last "
                                   "opcode: 0x0E (14), prev opcode: 0x{:02X} ({}), protocol: 1098): parseTest: a bad "
                                   "value\nNext unread bytes: {}\nFull message bytes: {}\n\n",
                                   frame.size(), test.unread, position, test.previous, test.previous, listed, full));
        EXPECT_EQ(written("packet.log"),
                  fmt::format("[EXCEPTION] {} unread bytes at pos: {}, protocol: 1098, current: 0x0E (14), prev: "
                              "0x{:02X} ({}), error: parseTest: a bad value\nBytes: {}\n",
                              test.unread, position, test.previous, test.previous, listed));
    }
    s_seen.clear();
    dispatch(bytes({0x0C, 3}));
    EXPECT_EQ(s_seen, "3 ") << "the session goes on";
}

TEST_F(MessageDispatcher, AServerThatSendsOnlyBadMessagesFillsNeitherTheLogNorPacketLog)
{
    const TestOpcode fails(0x0E, failsAfterAByte);
    const std::string log = capturingLog([&] {
        for (uint32_t i = 0; i < parsereports::kReportsPerConnection + 5; ++i) dispatch(bytes({0x0E, 1}));
        // The fixture's pointer and the Lua global both hold the protocol. Dropping both and
        // collecting garbage inside the capture lets the log include what is written when the
        // protocol goes away.
        protocol.reset();
        run("protocol = nil; collectgarbage()");
    });
    size_t reports = 0;
    // Counts the occurrences of the phrase by resuming one character after each hit; the closing
    // summary is worded differently and does not add to the count.
    for (size_t at = log.find("parse message exception"); at != std::string::npos;
         at = log.find("parse message exception", at + 1))
        ++reports;
    EXPECT_EQ(reports, parsereports::kReportsPerConnection);
    EXPECT_NE(log.find("5 more reports of bad game messages of this connection were counted"), std::string::npos)
        << log;

    // The file stops short of its limit, with one warning.
    protocol = std::make_shared<ProtocolGame>();
    // Ten bytes of room are fewer than a report needs, so the file must stay exactly as it was,
    // without a partial entry.
    const std::string nearlyFull(parsereports::kPacketLogLimit - 10, 'x');
    writeDirFile("packet.log", nearlyFull);
    const std::string full = capturingLog([&] {
        dispatch(bytes({0x0E, 1}));
        dispatch(bytes({0x0E, 1}));
    });
    EXPECT_EQ(written("packet.log"), nearlyFull);
    EXPECT_NE(full.find("has reached"), std::string::npos) << full;
    // The first and last occurrence being the same means that two refused reports gave one
    // warning.
    EXPECT_EQ(full.find("has reached"), full.rfind("has reached")) << full;
}

// An entry takes 4 bytes at 1098 and 5 at 1530, so a count of 2 is followed by 8 or 10 bytes. If
// the parser stopped early because the creature is unknown, the next read would give a list byte
// instead of 0x99.
TEST_F(MessageDispatcher, ACreatureIconListIsReadWholeEvenForACreatureTheMapDoesNotKnow)
{
    for (const auto& [version, entrySize] : {std::pair{1098, 4}, std::pair{1530, 5}}) {
        SCOPED_TRACE(version);
        gameState().clientVersion(static_cast<uint16_t>(version));
        const auto message = frameOf(bytes({2}) + counting(2 * entrySize) + bytes({0x99}));
        protocol->addCreatureIcon(message, 0x10000001);
        EXPECT_EQ(message->getU8(), 0x99) << "the byte after the list";
    }
}

// The script API's face of the protocol.
TEST_F(MessageDispatcher, ScriptsMakeProtocolsAndSendExtendedOpcodesOnlyOnceTheServerEnabledThem)
{
    EXPECT_EQ(eval("type(ProtocolGame.create())"), "userdata");
    // A newly created protocol has not had extended opcodes enabled by a server, so the call has
    // to end in this error.
    const std::string log = capturingLog([&] { run("ProtocolGame.create():sendExtendedOpcode(7, 'x')"); });
    EXPECT_EQ(log, "ERROR: Unable to send extended opcode 7, extended opcodes are not enabled\n");
    EXPECT_EQ(eval("type(protocol.send)"), "function") << "a protocol of the framework underneath";
}

} // namespace
