#pragma once

#include "client/game/game.h"
#include "client/game/gamescripttest.h"
#include "client/map/map.h"
#include "client/protocol/opcodetable.h"
#include "client/protocol/protocolgame.h"
#include "client/things/thingtypemanager.h"
#include "framework/app/eventdispatcher.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luaengine/luavaluecasts.h"
#include "framework/net/connection.h"
#include "framework/net/inputmessage.h"
#include "framework/net/messageheader.h"
#include "framework/net/protocolgamestate.h"
#include "support/datwriter.h"
#include "support/gameframing.h"
#include "support/gamepeer.h"
#include "support/gameworldthings.h"
#include "support/logcapture.h"
#include "support/pollnetwork.h"
#include "support/thingtypepeer.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A game session of g_game against the tests' own server: the login through the script API, the frames the
// client sent after its world-name line, and frames the server sends back. Every g_game handler that the
// session calls appends its name (and arguments) to the trail. The session ends with the test.
class SessionTest : public GameScriptTest
{
protected:
    void SetUp() override
    {
        GameScriptTest::SetUp();
        // As the client's start installs them: the framing follows the game's version and world.
        setMessageClientVersionReader([] { return g_game.getClientVersion(); });
        setProtocolWorldNameReader([] { return g_game.getWorldName(); });
        run(R"(
            trail = {}
            local function note(name)
                return function(...)
                    local words = {name}
                    for _, value in ipairs({...}) do table.insert(words, tostring(value)) end
                    table.insert(trail, table.concat(words, ':'))
                end
            end
            for _, name in ipairs({'onLogin', 'onGameStart', 'onGameEnd', 'onConnectionError', 'onLoginError',
                                   'onConnectionFailing', 'onPingBack', 'onPing'}) do
                g_game[name] = note(name)
            end
        )");
    }
    void TearDown() override
    {
        g_game.cancelLogin();
        drainNetwork();
        peer.reset();
        setMessageClientVersionReader(nullptr);
        setProtocolWorldNameReader(nullptr);
        if (m_worldThingsLoaded) {
            g_map.clean();
            // The creatures taken off the map end their walks in events of the dispatcher; a walk left running
            // holds its tile, which holds the creature. The events run here, while their scripts are there.
            g_dispatcher.shutdown();
            g_things.terminate();
            // The login packet of a later test carries the file's signature: it goes with the file.
            ThingTypeManagerPeer::forgetDatFile();
        }
        GameScriptTest::TearDown();
    }

    // The thing types of the server's demo world at the game's client version, and the map's floors, so that
    // the client reads the server's map as the server means it.
    void loadWorldThings()
    {
        static const std::filesystem::path kDemoWorld =
            std::filesystem::path(MARLWICK_GAMESERVER).parent_path() / "worlds" / "demo.json";
        g_things.init();
        g_map.init();
        m_worldThingsLoaded = true;
        file("things/world.dat", DatWriter(g_game.getClientVersion(), {}).write(gameWorldThings(kDemoWorld)));
        ASSERT_TRUE(g_things.loadDat("/things/world"));
    }

    // The versions and features first; then a login through Lua with these credentials (account, password,
    // then the character, token and session key as Lua text), and `then`, Lua run right after it.
    void login(const std::string& account = "12345", const std::string& password = "secret",
               const std::string& extras = "'Knight', '', ''", const std::string& then = "")
    {
        peer = std::make_unique<GamePeer>();
        run("g_game.loginWorld('" + account + "', '" + password + "', 'Testworld', '127.0.0.1', " +
            std::to_string(peer->port()) + ", " + extras + ", '" + recordTo + "')\n" + then);
        const uint16_t version = g_game.getClientVersion();
        framing = GameFraming{version, g_game.getFeature(Mwk::GameProtocolChecksum), version >= 1200, false, {}};
        m_skip = version >= 1200 ? std::string("Testworld\n").size() : 0;
    }
    bool connected() const
    {
        return pollNetworkUntil([] { return g_game.getProtocolGame() && g_game.getProtocolGame()->isConnected(); });
    }
    // What the client sent after its world-name line. One copy of what the peer holds: its reader thread may add
    // bytes between two looks.
    std::string sentBytes() const
    {
        const std::string received = peer->received();
        return received.substr(std::min(m_skip, received.size()));
    }

    // The client's frames so far, deciphered with the framing of the login (no XTEA).
    std::vector<GameFraming::Frame> sentFrames() const { return framing.read(sentBytes()); }
    bool awaitFrames(size_t count) const
    {
        return pollNetworkUntil([&] { return sentFrames().size() >= count; });
    }
    // After an encrypted login: the server's frames use the key the client sent.
    void encryptLikeTheClient()
    {
        const std::vector<uint32_t> key = g_game.getProtocolGame()->getXteaKey();
        framing.xtea = true;
        std::copy(key.begin(), key.end(), framing.key.begin());
    }
    // A frame of the server, in the framing of the session.
    void serverSends(const std::string& payload) { peer->send(framing.frame(payload)); }

    std::unique_ptr<GamePeer> peer;
    GameFraming framing;
    // The record file of the next login; none while empty.
    std::string recordTo;

private:
    size_t m_skip{0};
    bool m_worldThingsLoaded{false};
};

// A received frame as the protocol hands it over: the payload alone, read from its start.
inline std::shared_ptr<InputMessage> frameOf(const std::string& payload)
{
    auto message = std::make_shared<InputMessage>();
    message->setHeaderSize(0);
    message->fillBuffer(reinterpret_cast<const uint8_t*>(payload.data()), static_cast<uint16_t>(payload.size()));
    return message;
}

// A protocol without a connection, fed frames by hand; Lua sees it as the global `protocol`.
class HandFedSession : public SessionTest
{
protected:
    void TearDown() override
    {
        run("protocol = nil");
        protocol.reset();
        g_game.resetGameStates();
        SessionTest::TearDown();
    }

    void publishFreshProtocol()
    {
        protocol = std::make_shared<ProtocolGame>();
        luavalue_push(protocol);
        g_lua.setGlobal("protocol");
    }
    void dispatch(const std::string& frame) { protocol->parseMessage(frameOf(frame)); }
    std::string dispatchLogged(const std::string& frame)
    {
        return capturingLog([&] { dispatch(frame); });
    }

    std::shared_ptr<ProtocolGame> protocol;
};

// A handler of a test's own for an opcode, in place of the table's own row for it while the object lives: the
// table is put back whole, so that later tests parse that opcode with its real handler again.
class TestOpcode
{
public:
    TestOpcode(uint8_t opcode, OpcodeTable::Handler handler, OpcodeTable::Side side = OpcodeTable::Side::GateMet)
        : m_saved(gameOpcodes())
    {
        gameOpcodes().set(opcode, handler, side);
    }
    ~TestOpcode() { gameOpcodes() = m_saved; }
    TestOpcode(const TestOpcode&) = delete;
    TestOpcode& operator=(const TestOpcode&) = delete;

private:
    OpcodeTable m_saved;
};
