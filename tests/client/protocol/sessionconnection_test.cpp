#include "client/game/gamefeature.h"
#include "loginkeypair.h"
#include "sessiontesting.h"

namespace {

std::string opcodes(std::initializer_list<int> values)
{
    std::string out;
    for (const int value : values) out.push_back(static_cast<char>(value));
    return out;
}

// Every opcode that reaches the dispatcher goes to the trail; 0x0C to 0x0E are unhandled, so each ends its
// frame. The login packet goes out at once (no challenge).
using SessionConnection = SessionTest;
const char* const kRecordOpcodes =
    "g_game.getProtocolGame().onOpcode = function(self, opcode) table.insert(trail, opcode) return false end";

TEST_F(SessionConnection, TheFirstMessageFollowsItsVersionsRule)
{
    struct Case
    {
        const char* name;
        uint16_t version;
        bool sizeCheck;
        std::string first;
        std::string trail;
    };
    const std::vector<Case> cases = {
        {"from 1405 its first byte is dropped", 1405, false, opcodes({0x0E, 0x0C}), "12 13"},
        {"before 1405 nothing is dropped", 1098, false, opcodes({0x0E, 0x0C}), "14 13"},
        {"a size that matches is taken off", 1098, true, GameFraming::le16(1) + opcodes({0x0C}), "12 13"},
        {"a size that does not match ends the session", 1098, true, GameFraming::le16(5) + opcodes({0x0C}),
         "onConnectionError:invalid message size:74"},
    };
    // Encrypted, as servers of 1405 always are.
    LoginKeyPair().install();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        gameState().clientVersion(test.version).protocolVersion(test.version);
        g_game.setFeature(Mwk::GameMessageSizeCheck, test.sizeCheck);
        g_game.enableFeature(Mwk::GameLoginPacketEncryption);
        clearTrail();
        login("12345", "secret", "'Knight', '', ''", kRecordOpcodes);
        ASSERT_TRUE(awaitFrames(1));
        encryptLikeTheClient();
        serverSends(test.first);
        serverSends(opcodes({0x0D}));
        ASSERT_TRUE(pollNetworkUntil([&] { return trail() == test.trail; })) << trail();
        // An ended session has nothing pending: whatever it would still have read has run by now.
        if (!g_game.getProtocolGame()) {
            drainNetwork();
            EXPECT_EQ(trail(), test.trail);
        }
        g_game.cancelLogin();
    }
    EXPECT_EQ(g_game.getProtocolGame(), nullptr);
}

TEST_F(SessionConnection, AnOrderlyCloseEndsTheSessionSilentlyAndAResetIsReported)
{
    gameState().clientVersion(1098).protocolVersion(1098);
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset);
        clearTrail();
        login();
        ASSERT_TRUE(awaitFrames(1));
        reset ? peer->resetClient() : peer->disconnectClient();
        ASSERT_TRUE(pollNetworkUntil([] { return g_game.getProtocolGame() == nullptr; }));
        EXPECT_EQ(trail(), reset ? "onConnectionError:Connection reset by peer:104" : "");
    }
}

// Scripts may end the session from any handler; nothing of the protocol is used after that, and no read is
// armed for it (the sanitizers watch the rest).
TEST_F(SessionConnection, AHandlerMayEndTheSessionInsideAnyCallback)
{
    struct Case
    {
        const char* name;
        const char* script;
        std::string frame;
        std::string trail;
    };
    const std::vector<Case> cases = {
        {"the protocol's onConnect", "g_game.getProtocolGame().onConnect = function() g_game.cancelLogin() end", "",
         ""},
        {"onOpcode", R"(g_game.getProtocolGame().onOpcode = function(self, opcode)
             table.insert(trail, opcode) g_game.cancelLogin() return false end)",
         opcodes({0x0C, 0x0D}), "12"},
        {"onGameStart from the dispatcher", R"(g_game.getProtocolGame().onOpcode = function(self, opcode)
             table.insert(trail, opcode) return false end
             g_game.onGameStart = function() table.insert(trail, 'start') g_game.forceLogout() end
             g_game.onGameEnd = function() table.insert(trail, 'end') end)",
         opcodes({0x40, 0x40}), "start end"},
        {"onLoginError of a refused login", R"(g_game.getProtocolGame().getLoginExtendedData = function()
             return string.rep('x', 200) end
             g_game.onLoginError = function(text) table.insert(trail, text) g_game.cancelLogin() end)",
         "", "login data too long"},
    };
    gameState().clientVersion(1098).protocolVersion(1098);
    // Only a key makes a block too long.
    LoginKeyPair().install();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        clearTrail();
        login("12345", "secret", "'Knight', '', ''", test.script);
        if (!test.frame.empty()) {
            ASSERT_TRUE(awaitFrames(1));
            serverSends(test.frame);
        }
        ASSERT_TRUE(pollNetworkUntil([] { return g_game.getProtocolGame() == nullptr; }));
        drainNetwork();
        EXPECT_EQ(trail(), test.trail);
        EXPECT_FALSE(g_game.isOnline());
    }
}

} // namespace
