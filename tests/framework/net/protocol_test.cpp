/*
 * Runs a protocol against a peer on a loopback connection and compares the bytes and messages that
 * pass with what the framing helper builds or reads. A test puts a FramingScope for its version in
 * place and then calls connect(), which makes a new peer and protocol and returns a GameFraming
 * with matching settings. Table tests repeat this for each row with a fresh pair. Results are
 * waited for by polling the network before they are compared. The script tests build their
 * protocol in Lua instead and use the peer directly.
 */
#include "framework/luaengine/luabinder.h"
#include "framework/net/connection.h"
#include "framework/net/outputmessage.h"
#include "framingtesting.h"
#include "support/gameframing.h"
#include "support/gamepeer.h"
#include "support/logmark.h"
#include "support/pollnetwork.h"
#include "support/rawdeflate.h"
#include "support/scriptfixture.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {

// The rows below fill this by position, so the order of the fields matters: {true, false, true} is
// checksum and xtea without sequenced packets.
struct Switches
{
    bool checksum{false};
    bool sequenced{false};
    bool xtea{false};
};

// Given both to the protocol and to the framing helper; with different keys neither side could
// decrypt the other.
const std::array<uint32_t, 4> kKey{0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210};

class ProtocolTest : public ScriptTest
{
protected:
    // Its events reach Lua through the base slots, which need the class known to Lua as the game's would be.
    void SetUp() override
    {
        ScriptTest::SetUp();
        g_lua.registerClass<RecordingProtocol, Protocol>();
    }
    void TearDown() override
    {
        // Null in the script tests, which create their protocol in Lua. The drain comes before the
        // base teardown so that pending network work still finds the script environment.
        if (protocol) protocol->disconnect();
        protocol.reset();
        drainNetwork();
        ScriptTest::TearDown();
    }

    // A protocol with the switches on, connected to the peer, its world-name line (from 1200) taken off what
    // the peer received; the peer's framing matches.
    GameFraming connect(uint16_t version, Switches switches)
    {
        // The old protocol lets go of its connection before the next line destroys the peer at the
        // other end.
        if (protocol) protocol->disconnect();
        peer = std::make_unique<GamePeer>();
        m_skip = 0;
        protocol = std::make_shared<RecordingProtocol>();
        protocol->setXteaKey(kKey[0], kKey[1], kKey[2], kKey[3]);
        // Set before the connect, so that the switches are in force for the first frame.
        if (switches.checksum) protocol->enableChecksum();
        if (switches.sequenced) protocol->enabledSequencedPackets();
        if (switches.xtea) protocol->enableXteaEncryption();
        protocol->connect("127.0.0.1", peer->port());
        EXPECT_TRUE(pollNetworkUntil([&] { return protocol->connects == 1; }));
        // The version test mirrors what the protocol does by itself. Without it, the row with 1200
        // and no switches would be read as if it had no shared field.
        GameFraming framing{version, switches.checksum, switches.sequenced || version >= 1200, switches.xtea, kKey};
        if (version >= 1200) {
            const std::string line = "Testworld\n";
            // The line may arrive in pieces, so its 10 bytes are awaited before they are compared.
            // They stay in the peer's buffer, and m_skip makes sentSince() start behind them.
            EXPECT_TRUE(pollNetworkUntil([&] { return peer->received().size() >= line.size(); }));
            EXPECT_EQ(peer->received().substr(0, line.size()), line);
            m_skip = line.size();
        }
        return framing;
    }

    // Raw framed bytes, still to be split by framing.read(). The result is a copy, so a test that
    // polls has to call this again to see more.
    std::string sentSince() const { return peer->received().substr(m_skip); }

    void sendPayload(const std::string& payload)
    {
        const auto message = std::make_shared<OutputMessage>();
        message->addBytes(payload);
        protocol->send(message, false);
        EXPECT_EQ(message->getMessageSize(), 0) << "the message is reset for the next one";
    }

    // Also true once an error was reported, so that a failed connection ends the wait early.
    // Callers must therefore still compare the received messages or check their number.
    bool receives(size_t count)
    {
        return pollNetworkUntil([&] { return protocol->received.size() >= count || !protocol->errors.empty(); });
    }

    // A fresh one for each conversation, so that no bytes of an earlier one are mixed in.
    std::unique_ptr<GamePeer> peer;
    std::shared_ptr<RecordingProtocol> protocol;

private:
    // Zero below 1200 and the length of the world-name line from there on; connect() resets it for
    // each conversation.
    size_t m_skip{0};
};

// Each row gives the frame's full size, its length field and, where sequenced, the shared field.
// In the rows below 1405 the length counts the bytes after itself: eleven bytes with xtea get a
// 2-byte inner length, are padded from 13 to 16, and with the 4-byte field make 20. In the 1405
// rows it counts 8-byte blocks: thirteen bytes and a pad count make 14, padded to 16, so the field
// is 2.
TEST_F(ProtocolTest, SendsEachLayoutAsItsTableSays)
{
    struct Case
    {
        const char* name;
        uint16_t version;
        Switches switches;
        std::vector<std::string> payloads;
        std::vector<size_t> frameSizes;
        std::vector<uint16_t> lengthFields;
        std::vector<uint32_t> sequences; // empty: the field is the checksum, or absent
    };
    const std::string eleven = "elevenbytes";
    const std::vector<Case> cases = {
        // From 1200 the connect switches sequenced packets on: the shared field carries the sequence.
        {"1404 xtea and checksum", 1404, {true, false, true}, {eleven}, {2 + 4 + 16}, {20}, {0}},
        {"1405 sequenced", 1405, {false, true, false}, {"x", "y"}, {2 + 4 + 8, 2 + 4 + 8}, {1, 1}, {0, 1}},
        {"1405 xtea and checksum", 1405, {true, false, true}, {"thirteen byte"}, {2 + 4 + 16}, {2}, {0}},
        {"1200 sequenced by the connect", 1200, {}, {"ab", "cd"}, {2 + 4 + 2, 2 + 4 + 2}, {6, 6}, {0, 1}},
        {"1100 bare", 1100, {}, {"plain"}, {2 + 5}, {5}, {}},
        {"1100 checksum", 1100, {true, false, false}, {"sum", "again"}, {2 + 4 + 3, 2 + 4 + 5}, {7, 9}, {}},
        {"1100 xtea, 6 bytes fill one block", 1100, {false, false, true}, {"sixsix"}, {2 + 8}, {8}, {}},
        {"1100 xtea, 7 bytes take two", 1100, {false, false, true}, {"sevense"}, {2 + 16}, {16}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FramingScope scope(c.version);
        GameFraming framing = connect(c.version, c.switches);
        size_t total = 0;
        for (const auto& payload : c.payloads)
            sendPayload(payload);
        // TCP keeps no message boundaries, so the test waits for the sum of the frames and leaves
        // the splitting to framing.read().
        for (const size_t size : c.frameSizes)
            total += size;
        ASSERT_TRUE(pollNetworkUntil([&] { return sentSince().size() >= total; }));
        EXPECT_EQ(sentSince().size(), total);

        const auto frames = framing.read(sentSince());
        ASSERT_EQ(frames.size(), c.payloads.size());
        size_t at = 0;
        for (size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(frames[i].payload, c.payloads[i]) << i;
            EXPECT_EQ(frames[i].lengthField, c.lengthFields[i]) << i;
            // Skips the 2-byte length and the 4-byte checksum, which does not cover itself. Rows
            // without that field compute this too and ignore it; the offset stays inside the
            // string because the shortest frame here has 7 bytes.
            const std::string afterField = sentSince().substr(at + 6, c.frameSizes[i] - 6);
            if (!c.sequences.empty()) {
                EXPECT_EQ(frames[i].field, c.sequences[i]) << i;
            } else if (c.switches.checksum) {
                EXPECT_EQ(frames[i].field, GameFraming::adler32(afterField)) << i;
            }
            at += c.frameSizes[i];
        }
        // From 1200 the world-name line counts as one more send.
        EXPECT_EQ(protocol->sends, static_cast<int>(c.payloads.size()) + (c.version >= 1200 ? 1 : 0));
        protocol->disconnect();
    }
}

// The peer does the framing here, and the protocol must hand over the plain payloads in the order
// they were sent. Each row keeps to one compression mode and gets a new protocol, so no inflate
// state passes from row to row.
TEST_F(ProtocolTest, ReceivesEachLayoutWithAndWithoutCompression)
{
    struct Case
    {
        const char* name;
        uint16_t version;
        Switches switches;
        // The payloads the peer sends; the compressed ones as deflated by the row's mode.
        std::vector<std::string> payloads;
        enum class Compression
        {
            None,
            // Each message is finished by itself and can be inflated without an earlier one.
            Whole,
            // Each message ends in a sync flush and continues one deflate stream, so they must be
            // inflated in order with the history kept.
            Stream
        } compression;
    };
    using C = Case::Compression;
    const std::string line = "a line the stream's history carries into the next message; ";
    const std::vector<Case> cases = {
        {"1404 xtea and checksum", 1404, {true, false, true}, {"elevenbytes", "x"}, C::None},
        {"1404 bare", 1100, {}, {"plain", "two"}, C::None},
        {"1405 xtea, checksum, sequenced", 1405, {true, true, true}, {"first", "second message"}, C::None},
        {"1405 whole-message inflate", 1405, {true, true, true}, {line, line + line}, C::Whole},
        {"1405 stream inflate", 1405, {true, true, true}, {line, line + line, "end"}, C::Stream},
        {"1300 stream inflate, no xtea", 1300, {}, {line, line + line}, C::Stream},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FramingScope scope(c.version);
        GameFraming framing = connect(c.version, c.switches);
        // Lives for the whole row: in stream mode the second message can refer back to text of the
        // first, which a new deflater for each payload would not produce.
        RawDeflater deflater;
        for (const auto& payload : c.payloads) {
            if (c.compression == C::None)
                peer->send(framing.frame(payload));
            else
                peer->send(framing.frame(
                    c.compression == C::Whole ? deflater.finish(payload) : deflater.syncFlush(payload, false), true));
        }
        ASSERT_TRUE(receives(c.payloads.size()));
        EXPECT_EQ(protocol->received, c.payloads);
        EXPECT_TRUE(protocol->errors.empty());
        protocol->disconnect();
    }
}

// Six bytes are a complete frame here: a block count of 0 and the shared field. They yield an
// empty message, and the frame behind them must still be found at the right place.
TEST_F(ProtocolTest, ABlockCountOfZeroReadsTheSharedFieldOnly)
{
    FramingScope scope(1405);
    GameFraming framing = connect(1405, {true, false, false});
    peer->send(GameFraming::le16(0) + GameFraming::le32(GameFraming::adler32("")));
    // The pad count, four letters and three bytes of padding fill one 8-byte block, hence the 3 in
    // front of the text below.
    peer->send(framing.frame("next"));
    ASSERT_TRUE(receives(2));
    ASSERT_EQ(protocol->received.size(), 2u);
    EXPECT_EQ(protocol->received[0], "");
    // Without xtea the pad count and the padding stay in the message.
    EXPECT_EQ(protocol->received[1], std::string("\x03next\0\0\0", 8));
}

// A zero length at 1100 is logged and nothing more is read, so the valid frame behind it never
// arrives, although the connection stays open and no message is delivered.
TEST_F(ProtocolTest, ALengthOfZeroStopsReading)
{
    FramingScope scope(1100);
    GameFraming framing = connect(1100, {});
    LogMark log;
    peer->send(GameFraming::le16(0) + framing.frame("never read"));
    ASSERT_TRUE(pollNetworkUntil([&] { return log.count("invalid packet size = 0") == 1; }));
    // The next check is for something that must not happen, so pending work gets its chance to run
    // first.
    drainNetwork();
    EXPECT_TRUE(protocol->received.empty());
    EXPECT_TRUE(protocol->isConnected());
}

// A frame that is wrong inside but whole on the wire costs only itself: it is logged once, raises
// no error, and the frame behind it is delivered.
TEST_F(ProtocolTest, ADroppedFrameIsLoggedAndTheNextOneArrives)
{
    struct Case
    {
        const char* name;
        uint16_t version;
        Switches switches;
        std::function<std::string(GameFraming&)> broken;
        const char* logged;
        std::vector<std::string> before; // taken before the broken frame
    };
    // The text is taken by value because encipher() changes it in place. The rows pass whole
    // 8-byte blocks: 2 + 14 bytes or 1 + 7.
    const auto encrypted = [](std::string plain) {
        GameFraming::encipher(plain, kKey);
        return plain;
    };
    // The xtea rows each miss a limit: 12 bytes are no multiple of the 8-byte block, an inner
    // length of 20 exceeds the 14 bytes behind it, and a pad count of 8 exceeds the 7 bytes that
    // follow the count.
    const std::vector<Case> cases = {
        {"checksum mismatch",
         1100,
         {true, false, false},
         [](GameFraming&) { return GameFraming::le16(8) + GameFraming::le32(12345) + "body"; },
         "got a network message with invalid checksum, header: ",
         {}},
        {"12 encrypted bytes",
         1100,
         {false, false, true},
         [](GameFraming&) { return GameFraming::le16(12) + std::string(12, 'e'); },
         "invalid encrypted network message",
         {}},
        {"inner length 20 in 16 bytes",
         1100,
         {false, false, true},
         [&](GameFraming& framing) { return framing.wrap(encrypted(GameFraming::le16(20) + std::string(14, 'i'))); },
         "invalid decrypted network message",
         {}},
        {"inner length that wraps 16 bits",
         1100,
         {false, false, true},
         [&](GameFraming& framing) {
             // Adding the 2 bytes of the length itself to 0xFFFF gives 1 in 16 bits, so a sum kept
             // in that width would seem to fit.
             return framing.wrap(encrypted(GameFraming::le16(0xFFFF) + std::string(14, 'i')));
         },
         "invalid decrypted network message",
         {}},
        {"pad count beyond the blocks",
         1405,
         {true, false, true},
         [&](GameFraming& framing) { return framing.wrap(encrypted(std::string(1, '\x08') + std::string(7, 'p'))); },
         "invalid decrypted network message",
         {}},
        {"whole-message inflate of a broken message",
         1405,
         {true, true, true},
         [](GameFraming& framing) { return framing.frame(std::string("\xff\xff\xff\xff", 4), true); },
         "failed to decompress message - ",
         {"whole"}},
        {"nothing inflated",
         1405,
         {true, true, true},
         [](GameFraming& framing) { return framing.frame(std::string("\x00\x00\x00\xff\xff", 5), true); },
         "invalid size of decompressed message - 0",
         {"stream"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FramingScope scope(c.version);
        GameFraming framing = connect(c.version, c.switches);
        RawDeflater deflater;
        // These messages settle how the broken one is treated. After a finished message a broken
        // one is dropped, while after a sync-flushed one it ends the connection, as the next test
        // shows. The payload's own text picks the mode.
        for (const auto& payload : c.before)
            peer->send(framing.frame(payload == "whole" ? deflater.finish(payload) : deflater.syncFlush(payload, false),
                                     true));
        LogMark log;
        peer->send(c.broken(framing));
        peer->send(framing.frame("next"));
        // The messages before and the one after are counted; the broken frame must add none.
        ASSERT_TRUE(receives(c.before.size() + 1));
        std::vector<std::string> expected = c.before;
        expected.push_back("next");
        EXPECT_EQ(protocol->received, expected);
        EXPECT_EQ(log.count(c.logged), 1u);
        EXPECT_TRUE(protocol->errors.empty());
        EXPECT_TRUE(protocol->isConnected());
        protocol->disconnect();
    }
}

// Here the connection cannot go on, unlike with a dropped frame. The two EMSGSIZE rows send a
// length field and no body, so the refusal has to come from the length alone: 65,535 blocks would
// be 524,280 bytes.
TEST_F(ProtocolTest, WhatCannotFitOrBeInflatedEndsTheConnectionWithAnError)
{
    struct Case
    {
        const char* name;
        uint16_t version;
        Switches switches;
        std::function<std::vector<std::string>(GameFraming&)> frames;
        int error;
    };
    const std::vector<Case> cases = {
        {"65,535 blocks",
         1405,
         {true, false, false},
         [](GameFraming&) { return std::vector<std::string>{GameFraming::le16(0xFFFF)}; },
         EMSGSIZE},
        {"65,535 bytes after the header space",
         1100,
         {true, false, false},
         [](GameFraming&) { return std::vector<std::string>{GameFraming::le16(0xFFFF)}; },
         EMSGSIZE},
        {"a broken stream",
         1405,
         {true, true, false},
         [](GameFraming& framing) {
             // The first frame opens a stream and the second breaks it. Later messages would build
             // on history that is lost, so dropping one frame would not be enough.
             RawDeflater deflater;
             return std::vector<std::string>{framing.frame(deflater.syncFlush("one", false), true),
                                             framing.frame(std::string("\xff\xff\xff\xff", 4), true)};
         },
         EBADMSG},
        {"an inflated message larger than the buffer",
         1405,
         {true, true, false},
         [](GameFraming& framing) {
             // 65,536 equal letters deflate to a small frame that passes the length check, so the
             // limit is met only while inflating.
             RawDeflater deflater;
             return std::vector<std::string>{framing.frame(deflater.finish(std::string(65536, 'z')), true)};
         },
         EBADMSG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FramingScope scope(c.version);
        GameFraming framing = connect(c.version, c.switches);
        for (const auto& frame : c.frames(framing))
            peer->send(frame);
        ASSERT_TRUE(pollNetworkUntil([&] { return !protocol->errors.empty(); }));
        // Comparing the whole list also shows that the error was reported just once.
        EXPECT_EQ(protocol->errors, std::vector<int>{c.error});
        EXPECT_FALSE(protocol->isConnected());
    }
}

// One protocol object is connected twice, so its count of connects goes on to 2. The idle time is
// -1 without a connection and starts from zero or more with one.
TEST_F(ProtocolTest, ADisconnectedProtocolConnectsAgainAndHearsOfIt)
{
    FramingScope scope(1100);
    connect(1100, {});
    protocol->disconnect();
    EXPECT_FALSE(protocol->isConnected());
    EXPECT_EQ(protocol->getIdleTime(), -1);

    protocol->connect("127.0.0.1", peer->port());
    ASSERT_TRUE(pollNetworkUntil([&] { return protocol->connects == 2; }));
    EXPECT_TRUE(protocol->isConnected());
    EXPECT_GE(protocol->getIdleTime(), 0);
}

TEST_F(ProtocolTest, AScriptTalksThroughAPlainProtocol)
{
    FramingScope scope(1100);
    peer = std::make_unique<GamePeer>();
    GameFraming framing{1100, true, false, false, {}};
    // Handed to the peer before the script connects. The string carries its own 16-bit length, 12
    // for "hello script", which getString() reads first.
    peer->send(framing.frame(GameFraming::le16(12) + "hello script"));
    run("port = " + std::to_string(peer->port()) + R"(
        trail = {}
        protocol = Protocol.create()
        protocol:enableChecksum()
        protocol.onConnect = function(self)
            table.insert(trail, 'connected')
            table.insert(trail, self:getConnection():getIp())
            local message = OutputMessage.create()
            message:addString('from lua')
            self:send(message, false)
            self:recv()
        end
        protocol.onRecv = function(self, message)
            table.insert(trail, message:getString())
            self:disconnect()
        end
        protocol.onError = function(self, text, value)
            table.insert(trail, 'error ' .. value)
        end
        protocol:connect('127.0.0.1', port)
    )");
    // Two entries come from onConnect and one from onRecv, which also disconnects.
    ASSERT_TRUE(pollNetworkUntil([&] { return eval("#trail") == "3"; }));
    EXPECT_EQ(trail(), "connected 16777343 hello script");
    EXPECT_EQ(eval("protocol:isConnected()"), "false");
    // Length field, checksum and a payload of 10 bytes: 2 for the string's length and 8 of text.
    ASSERT_TRUE(pollNetworkUntil([&] { return peer->received().size() >= 2 + 4 + 10; }));
    const auto frames = framing.read(peer->received());
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].payload, GameFraming::le16(8) + "from lua");
    EXPECT_EQ(frames[0].field, GameFraming::adler32(frames[0].payload));

    // This protocol is never connected. A key set by hand must come back word for word, and a
    // generated one has four words and differs from the one generated before it.
    run(R"(
        trail = {}
        key = Protocol.create()
        key:setXteaKey(1, 2, 3, 4)
        local words = key:getXteaKey()
        table.insert(trail, table.concat(words, ','))
        key:generateXteaKey()
        local generated = key:getXteaKey()
        table.insert(trail, #generated)
        key:generateXteaKey()
        table.insert(trail, tostring(table.concat(generated, ',') ~= table.concat(key:getXteaKey(), ',')))
        table.insert(trail, tostring(key:isConnecting()))
    )");
    EXPECT_EQ(trail(), "1,2,3,4 4 true false");
}

TEST_F(ProtocolTest, AScriptHearsAConnectionError)
{
    // The peer is given a port and gives it up at the end of the block, so nothing listens there
    // and the connect is refused.
    uint16_t closedPort = 0;
    {
        GamePeer gone;
        closedPort = gone.port();
    }
    run("port = " + std::to_string(closedPort) + R"(
        trail = {}
        protocol = Protocol.create()
        protocol.onError = function(self, text, value) table.insert(trail, value) end
        protocol:connect('127.0.0.1', port)
    )");
    ASSERT_TRUE(pollNetworkUntil([&] { return trail() != ""; }));
    EXPECT_EQ(trail(), std::to_string(ECONNREFUSED));
    EXPECT_EQ(eval("protocol:isConnected()"), "false");
}

} // namespace
