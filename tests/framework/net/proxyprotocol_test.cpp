#include "framingtesting.h"
#include "proxytesting.h"
#include "support/gameframing.h"
#include "support/gamepeer.h"
#include "support/logmark.h"
#include "support/pollnetwork.h"
#include "support/relayserverbackend.h"
#include "support/scriptfixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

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
        run("if protocol then protocol:disconnect() end protocol = nil");
        g_proxy.terminate();
        drainNetwork();
        ScriptTest::TearDown();
    }

    static std::string payload(const std::string& text) { return GameFraming::le16(text.size()) + text; }
    static uint32_t attachedSession(const RelayServer& relay)
    {
        for (const auto& packet : relay.sessionPackets())
            if (packet.id == 0) return packet.session;
        return 0;
    }

    FramingScope scope{1100};
    GameFraming framing{1100, true, false, false, {}};
};

TEST_F(ProxiedProtocolTest, AScriptTalksThroughTwoRelaysThatDuplicateAndReorder)
{
    GamePeer peer;
    RelayServerBackend backend;
    RelayServer first, second;
    for (RelayServer* relay : {&first, &second}) {
        relay->forwardTo(backend);
        relay->setDuplicates(true);
        g_proxy.addProxy("127.0.0.1", relay->port(), 0);
    }
    second.setSwapsPairs(true);
    run(kScript + std::string("protocol:connect('proxy', ") + std::to_string(peer.port()) + ")");
    EXPECT_EQ(trail(), "connected true") << "connected at once, without a socket";
    EXPECT_EQ(eval("protocol:isConnected()"), "true");
    EXPECT_EQ(eval("protocol:isConnecting()"), "false");
    ASSERT_TRUE(eventually([&] { return attachedSession(first) != 0 && attachedSession(second) != 0; }));

    const std::vector<std::string> texts{"one", "two", "three", "four", "five", "last"};
    for (const auto& text : texts)
        peer.send(framing.frame(payload(text)));
    ASSERT_TRUE(pollNetworkUntil([&] { return trail().ends_with("last"); }, std::chrono::seconds(20))) << trail();
    EXPECT_EQ(trail(), "connected true one two three four five last");

    // The game server heard the script once, over the one connection the relays share.
    const auto frames = framing.read(peer.received());
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].payload, payload("from lua"));
    EXPECT_EQ(peer.clientsAccepted(), 1);
}

TEST_F(ProxiedProtocolTest, ARelayedFrameWhoseLengthDisagreesWithItsSizeIsDropped)
{
    // From 1405 the length field counts blocks: the relay's frame of one block-count byte and one byte
    // disagrees with it.
    FramingScope blocks(1405);
    RelayServer relay;
    g_proxy.addProxy("127.0.0.1", relay.port(), 0);
    run(kScript + std::string("protocol:connect('proxy', 7000)"));
    ASSERT_TRUE(eventually([&] { return attachedSession(relay) != 0; }));
    LogMark log;
    const uint32_t session = attachedSession(relay);
    relay.sendData(session, 1, 0, {0x01, 0x00, 0xAA});
    // The close comes after the frame, over the same relay: its error marks the frame as handled.
    relay.sendClose(session);
    ASSERT_TRUE(pollNetworkUntil([&] { return trail().ends_with("error 2"); })) << trail();
    EXPECT_EQ(trail(), "connected true error 2");
    EXPECT_EQ(log.count("A relayed game message of 3 bytes disagrees with its length field (1)"), 1u);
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
        g_proxy.clear();
        if (relays) g_proxy.addProxy("127.0.0.1", relay.port(), 0);
        run(fmt::format("p = Protocol.create() p:connect('{}', {}) viaRelays = p:getConnection() == nil", host,
                        peer.port()));
        EXPECT_EQ(eval("viaRelays"), proxied ? "true" : "false") << host << (relays ? " with relays" : "");
        run("p:disconnect() p = nil");
    }
}

} // namespace
