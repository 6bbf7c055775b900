/*
 * Runs a Lua protocol over the shared g_proxy and local relays, from the script's connect down to
 * the frames a game server sees. The script writes each event to a trail, and the tests wait on
 * that trail while polling the network, since data arrives on its own time. One test sends real
 * traffic through two unruly relays, one feeds hand-made frames whose length fields may be wrong,
 * and one checks which host names go through relays. Version 1100 stands for frames counted in
 * bytes and 1405 for frames counted in blocks; framing and cipher must match on both ends.
 */
#include "framingtesting.h"
#include "proxytesting.h"
#include "support/gameframing.h"
#include "support/gamepeer.h"
#include "support/logmark.h"
#include "support/pollnetwork.h"
#include "support/relayserverbackend.h"
#include "support/scriptfixture.h"

#include <array>
#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

// Shared by the script's protocol and the server-side framing, so that each can read what the
// other enciphers.
constexpr std::array<uint32_t, 4> kKey{0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210};

// A Lua protocol that greets the server and writes what it hears to the trail.
constexpr const char* kScript = R"(
    trail = {}
    protocol = Protocol.create()
    protocol:enableChecksum()
    function protocol:onConnect()
        table.insert(trail, 'connected ' .. tostring(self:getConnection() == nil))
        local greeting = OutputMessage.create()
        greeting:addString('from lua')
        self:send(greeting, false)
        self:recv()
    end
    function protocol:onRecv(message)
        table.insert(trail, message:getString())
        self:recv()
    end
    function protocol:onError(text, value) table.insert(trail, 'error ' .. value) end
)";

class ProxiedProtocolTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        g_proxy.init();
    }
    void TearDown() override
    {
        // The protocol goes first, while g_proxy can still end its session. The network is drained
        // before the base fixture takes the script environment down, so that late callbacks do not
        // run after it.
        run("if protocol then protocol:disconnect() end protocol = nil");
        g_proxy.terminate();
        drainNetwork();
        ScriptTest::TearDown();
    }

    // A string as the script's messages hold it: a 16-bit little-endian length, then the
    // characters. "hello" becomes 05 00 and five letters, 7 bytes.
    static std::string payload(const std::string& text) { return GameFraming::le16(text.size()) + text; }
    // From 1405 the frames of these tests are enciphered: without XTEA the pad count would stay in the payload.
    static std::string cipherFor(uint16_t version)
    {
        if (version < 1405) return "";
        return fmt::format("protocol:setXteaKey({}, {}, {}, {}) protocol:enableXteaEncryption() ", kKey[0], kKey[1],
                           kKey[2], kKey[3]);
    }
    // The session id of the first packet with id 0, which is how an attach is numbered. It gives 0
    // while no such packet has come, so callers poll until it is something else.
    static uint32_t attachedSession(const RelayServer& relay)
    {
        for (const auto& packet : relay.sessionPackets())
            if (packet.id == 0) return packet.session;
        return 0;
    }

    // The version a test starts under; the loops below put a scope of their own over it for each
    // case.
    FramingScope scope{1100};
};

TEST_F(ProxiedProtocolTest, AScriptTalksThroughTwoRelaysThatDuplicateAndReorder)
{
    using FrameLength = RelayServerBackend::FrameLength;
    struct Case
    {
        uint16_t version;
        FrameLength frameLength;
    };
    // From 1405 the length fields count blocks: the relays carry the frames whole either way.
    for (const auto& [version, frameLength] :
         std::vector<Case>{{1100, FrameLength::Bytes}, {1405, FrameLength::Blocks}}) {
        // Must be in place before the script creates its protocol and connects, and lasts for one
        // turn of the loop.
        FramingScope versionScope(version);
        GameFraming serverFraming{version, true, version >= 1200, version >= 1405, kKey};
        GamePeer peer;
        RelayServerBackend backend(frameLength);
        RelayServer first, second;
        g_proxy.clear();
        for (RelayServer* relay : {&first, &second}) {
            // Both relays hand over to the same backend, which is what lets them share one
            // connection to the game server.
            relay->forwardTo(backend);
            relay->setDuplicates(true);
            g_proxy.addProxy("127.0.0.1", relay->port(), 0);
        }
        // Only one relay swaps, so the two disagree on the order as well as sending everything
        // twice.
        second.setSwapsPairs(true);
        run(kScript + cipherFor(version) + "protocol:connect('proxy', " + std::to_string(peer.port()) + ")");
        EXPECT_EQ(trail(), "connected true") << version << ": connected at once, without a socket";
        EXPECT_EQ(eval("protocol:isConnected()"), "true") << version;
        EXPECT_EQ(eval("protocol:isConnecting()"), "false") << version;
        // Frames sent before both relays are attached could travel by one alone, and the test
        // would not see copies from two.
        ASSERT_TRUE(eventually([&] { return attachedSession(first) != 0 && attachedSession(second) != 0; }));

        const std::vector<std::string> texts{"one", "two", "three", "four", "five", "last"};
        for (const auto& text : texts)
            peer.send(serverFraming.frame(payload(text)));
        // "last" is sent last, so with the order kept its arrival means the other five were passed
        // on before it. A lost or swapped frame shows in the full comparison that follows.
        ASSERT_TRUE(pollNetworkUntil([&] { return trail().ends_with("last"); }, std::chrono::seconds(20)))
            << version << ": " << trail();
        EXPECT_EQ(trail(), "connected true one two three four five last") << version;

        // The game server heard the script once, over the one connection the relays share, after the
        // world-name line from 1200.
        const std::string line = version >= 1200 ? "Testworld\n" : "";
        ASSERT_TRUE(pollNetworkUntil([&] { return !serverFraming.read(peer.received().substr(line.size())).empty(); }))
            << version;
        EXPECT_EQ(peer.received().substr(0, line.size()), line) << version;
        const auto frames = serverFraming.read(peer.received().substr(line.size()));
        // The greeting left through both relays, each duplicating, yet the server must read a
        // single frame.
        ASSERT_EQ(frames.size(), 1u) << version;
        EXPECT_EQ(frames[0].payload, payload("from lua")) << version;
        EXPECT_EQ(peer.clientsAccepted(), 1) << version;
        run("protocol:disconnect() protocol = nil");
    }
}

TEST_F(ProxiedProtocolTest, ARelayedFrameIsTakenOnlyWhenItsLengthFieldAgreesWithItsSize)
{
    // Builds the expected log text from the frame's real size and the number in its length field,
    // which is in bytes or in blocks depending on the version.
    const auto disagreement = [](size_t bytes, size_t lengthField) {
        return fmt::format("A relayed game message of {} bytes disagrees with its length field ({})", bytes,
                           lengthField);
    };
    GameFraming bytesFraming{1100, true, false, false, {}};
    GameFraming blocksFraming{1405, true, true, true, kKey};
    const std::string below = bytesFraming.frame(payload("hello"));
    const std::string blocks = blocksFraming.frame(payload("hello"));
    // Two length bytes, four more bytes ahead of the blocks, and one 8-byte block: the 7-byte
    // payload and its pad count fill it exactly. The length field is therefore 1, the number the
    // block cases below expect in the log.
    ASSERT_EQ(blocks.size(), 2u + 4 + 8);
    struct Case
    {
        const char* name;
        uint16_t version;
        std::string frame;
        bool delivered;
        std::string logLine;
    };
    // In bytes, the field must equal the size less its own two bytes. In blocks, a field of 1
    // calls for 2 + 4 + 8 = 14 bytes, so 15 and 6 are both refused. The three-byte case would pass
    // as a byte count, 2 + 1 = 3, and must fail as a block count.
    for (const auto& [name, version, frame, delivered, logLine] : std::vector<Case>{
             {"bytes, whole", 1100, below, true, ""},
             {"bytes, a byte of slack", 1100, below + '\0', false, disagreement(below.size() + 1, below.size() - 2)},
             {"bytes, a byte short", 1100, below.substr(0, below.size() - 1), false,
              disagreement(below.size() - 1, below.size() - 2)},
             {"bytes, nothing announced", 1100, std::string(2, '\0'), false, "invalid packet size = 0"},
             {"blocks, whole", 1405, blocks, true, ""},
             {"blocks, a byte of slack", 1405, blocks + '\0', false, disagreement(blocks.size() + 1, 1)},
             {"blocks, a block short", 1405, blocks.substr(0, blocks.size() - 8), false,
              disagreement(blocks.size() - 8, 1)},
             // One block would be 14 bytes: a length field read as a byte count disagrees.
             {"blocks, counted as bytes", 1405, std::string{'\x01', '\0', '\xAA'}, false, disagreement(3, 1)},
         }) {
        FramingScope versionScope(version);
        RelayServer relay;
        g_proxy.clear();
        g_proxy.addProxy("127.0.0.1", relay.port(), 0);
        // No backend is set on this relay: the test sends the server's side itself, straight to
        // the attached session.
        run(kScript + cipherFor(version) + "protocol:connect('proxy', 7000)");
        ASSERT_TRUE(eventually([&] { return attachedSession(relay) != 0; })) << name;
        // Marked after connecting, so that the counts below cover just the handling of this frame.
        LogMark log;
        const uint32_t session = attachedSession(relay);
        // Packet id 1 is the first one due in a new session, so the frame is passed on at once and
        // not held back for a gap.
        relay.sendData(session, 1, 0, std::vector<uint8_t>(frame.begin(), frame.end()));
        // The close comes after the frame, over the same relay: its error marks the frame as handled.
        relay.sendClose(session);
        ASSERT_TRUE(pollNetworkUntil([&] { return trail().ends_with("error 2"); })) << name << ": " << trail();
        EXPECT_EQ(trail(), delivered ? "connected true hello error 2" : "connected true error 2") << name;
        if (!logLine.empty()) {
            EXPECT_EQ(log.count(logLine), 1u) << name;
        }
        // Counts both refusals together: a bad frame gives one line of one kind, and a whole frame
        // gives neither.
        EXPECT_EQ(log.count("disagrees with its length field") + log.count("invalid packet size"),
                  logLine.empty() ? 0u : 1u)
            << name;
        run("protocol:disconnect() protocol = nil");
    }
}

TEST_F(ProxiedProtocolTest, TheLoopbackAddressGoesThroughTheRelaysOnlyWhileThereAreAny)
{
    GamePeer peer;
    RelayServer relay;
    struct Case
    {
        const char* host;
        bool relays;
        bool proxied;
    };
    for (const auto& [host, relays, proxied] : std::vector<Case>{{"127.0.0.1", false, false},
                                                                 {"127.0.0.1", true, true},
                                                                 {"0.0.0.0", false, true},
                                                                 {"proxy", false, true}}) {
        // Removes the relay left by an earlier row, as the rows without relays depend on an empty
        // list.
        g_proxy.clear();
        if (relays) g_proxy.addProxy("127.0.0.1", relay.port(), 0);
        // A protocol that goes through the relays has no connection object of its own, so a nil
        // connection tells the two routes apart.
        run(fmt::format("p = Protocol.create() p:connect('{}', {}) viaRelays = p:getConnection() == nil", host,
                        peer.port()));
        EXPECT_EQ(eval("viaRelays"), proxied ? "true" : "false") << host << (relays ? " with relays" : "");
        run("p:disconnect() p = nil");
    }
}

} // namespace
