// The server's session messages as the dispatcher hands them over: what each reads under every version and
// feature, and what reaches g_game and its scripts.
#include "client/game-objects/creature.h"
#include "client/game-objects/localplayer.h"
#include "client/game/gamefeature.h"
#include "readertesting.h"
#include "sessiontesting.h"
#include "wirebytes.h"

#include <fmt/format.h>
#include <vector>

namespace {

using namespace wire;
using Mwk::GameFeature;

// Follows each message of a table row, so that a message read short or long shows.
constexpr uint8_t kSentinelOpcode = 0x0C;
// The value matters as much as the opcode: the check passes only if the byte after 0x0C is still
// 0x2A, so both sentinel bytes must be left over whole by the message under test.
constexpr uint8_t kSentinelByte = 0x2A;
// Kept at file level because the reader below is a plain function with no object to write to.
// freshSession clears it, otherwise a hit from one row would hide a miss in the next.
bool s_sentinelSeen = false;

void readsTheSentinel(ProtocolGame&, const std::shared_ptr<InputMessage>& message)
{
    // A parser that reads one byte too many swallows 0x0C, so this handler is not the one called
    // for what remains and the flag stays false.
    s_sentinelSeen = message->getU8() == kSentinelByte;
}

// Bytes 1 to count, all different, so a value lost, repeated or out of order shows in the trail:
// counting(3) is the bytes 1, 2, 3.
std::string counting(int count)
{
    std::string out;
    for (int i = 1; i <= count; ++i) out.push_back(static_cast<char>(i));
    return out;
}

// The same numbers as text, "1,2,3" for 3, matching how the Lua recorder joins a table argument.
std::string countingList(int count)
{
    std::vector<int> values;
    for (int i = 1; i <= count; ++i) values.push_back(i);
    return fmt::format("{}", fmt::join(values, ","));
}

// The login success's fields: id 7, beat 40, then what the row adds.
std::string loginSuccess(uint8_t opcode, const std::string& rest)
{
    // Id 7 and beat 40 differ from the 0 and 50 of an untouched session, so a login success that
    // stores nothing is noticed.
    return u8(opcode) + u32(7) + u16(40) + rest;
}

// What the parsers write of g_game, the local player and the protocol, in one line.
std::string sessionState(const ProtocolGame& protocol)
{
    // The local player is dereferenced, so a session must have been prepared first. The flags
    // print as 0 or 1, which keeps the expected strings short.
    return fmt::format("id:{} beat:{} bugs:{:d} pvp:{} exiva:{:d} ext:{:d} formula:{:d}",
                       g_game.getLocalPlayer()->getId(), g_game.getServerBeat(), g_game.canReportBugs(),
                       g_game.getExpertPvpMode(), g_game.canExivaOptions(), protocol.isExtendedOpcodesEnabled(),
                       Creature::hasSpeedFormula());
}
// What sessionState gives after freshSession when no message changed anything; rows that name no
// state of their own are held to it.
const std::string kFresh = "id:0 beat:50 bugs:0 pvp:0 exiva:0 ext:0 formula:0";

// Every g_game handler these messages call, and the protocol's "onExtendedOpcode", note their name and
// arguments (lists joined with commas) in the trail.
class SessionMessages : public HandFedSession
{
protected:
    void SetUp() override
    {
        HandFedSession::SetUp();
        // `record` is a Lua global because freshSession uses it again for each new protocol and
        // player. The returned function joins its name and arguments with colons, so a wait
        // handler called with 'full' and 9 leaves "onLoginWait:full:9". ipairs stops at the first
        // nil, so an argument after a nil would not be noted.
        run(R"(
            function record(name)
                return function(...)
                    local words = {name}
                    for _, value in ipairs({...}) do
                        if type(value) == 'table' then value = table.concat(value, ',') end
                        table.insert(words, tostring(value))
                    end
                    table.insert(trail, table.concat(words, ':'))
                end
            end
            for _, name in ipairs({'onLogin', 'onPendingGame', 'onEnterGame', 'onGameStart', 'onGMActions',
                                   'onLoginError', 'onLoginAdvice', 'onLoginWait', 'onUpdateNeeded', 'onSessionEnd',
                                   'onPing', 'onPingBack', 'onDeath', 'onStoreInit', 'onServerError'}) do
                g_game[name] = record(name)
            end
        )");
    }
    void TearDown() override
    {
        // The speed formula is static to Creature and the PvP mode belongs to the global g_game,
        // so both outlive the fixture and would leak into later tests.
        Creature::setSpeedFormula(0, 0, 0);
        g_game.setExpertPvpMode(0);
        HandFedSession::TearDown();
    }

    // A new session's start: a fresh local player and protocol, and the versions and features given.
    void freshSession(uint16_t version, const std::vector<GameFeature>& features)
    {
        g_game.resetGameStates();
        g_game.setExpertPvpMode(0);
        Creature::setSpeedFormula(0, 0, 0);
        gameState().clientVersion(version).protocolVersion(version);
        // Set after the versions, so that the row's own list has the last word on which features
        // are on.
        onlyFeatures(features);
        g_game.setLocalPlayer(std::make_shared<LocalPlayer>());
        publishFreshProtocol();
        // These handlers sit on the protocol and the player, which are new objects each time, so
        // SetUp could not install them once for all. The wrapper passes on only the opcode and
        // buffer, because `self` would otherwise be written into the trail as well.
        run(R"(
            protocol.onExtendedOpcode = function(self, opcode, buffer) record('onExtendedOpcode')(opcode, buffer) end
            g_game.getLocalPlayer().onMultiOfflineTrainingDialog = function() record('onMultiOfflineTrainingDialog')() end
        )");
        // Last, so that nothing noted while the session was being prepared counts towards the row.
        clearTrail();
        s_sentinelSeen = false;
    }
};

// Each row is dispatched in a fresh session and checked four ways: the log, the sentinel, the
// calls that reached Lua, and the stored state. A row that names no state or log asserts that the
// message changes none of the former and writes nothing to the latter.
TEST_F(SessionMessages, EachIsReadToItsEndAndReachesGameAndLua)
{
    const TestOpcode sentinel(kSentinelOpcode, readsTheSentinel);
    struct Row
    {
        const char* name;
        uint16_t version;
        std::vector<GameFeature> features;
        std::string message;
        std::string trail;
        std::string state = kFresh;
        // The message must be the frame's last: what follows it would change what it reads.
        bool endsFrame = false;
        std::string log = {};
    };
    const std::string bugs = u8(1);
    // Versions are chosen at the edges where a layout changes: 839, 845, 850 and 1200 each give GM
    // actions another length or form. Some rows hold two messages on purpose: 0x1A first allows
    // bug reports so that the login success has something to clear, and 0x0F comes twice to show
    // that only the first starts the game.
    const std::vector<Row> rows = {
        {"login success before 1054", 1000, {}, loginSuccess(0x17, bugs), "onLogin",
         "id:7 beat:40 bugs:1 pvp:0 exiva:0 ext:0 formula:0"},
        {"login success at 1054: a dropped byte", 1054, {}, loginSuccess(0x17, bugs + u8(9)), "onLogin",
         "id:7 beat:40 bugs:1 pvp:0 exiva:0 ext:0 formula:0"},
        {"login success at 1058: the expert PvP byte", 1058, {}, loginSuccess(0x17, bugs + u8(9) + u8(5)), "onLogin",
         "id:7 beat:40 bugs:1 pvp:1 exiva:0 ext:0 formula:0"},
        {"login success with the speed formula", 1000, {Mwk::GameCreatureSpeedFormula},
         loginSuccess(0x17, dbl(2, 85736) + dbl(2, 26129) + dbl(2, -479501) + bugs), "onLogin",
         "id:7 beat:40 bugs:1 pvp:0 exiva:0 ext:0 formula:1"},
        {"login success without the bug byte clears an earlier allowance", 1000, {Mwk::GameNoBugReportByte},
         u8(0x1A) + u8(1) + loginSuccess(0x17, ""), "onLogin", "id:7 beat:40 bugs:0 pvp:0 exiva:0 ext:0 formula:0"},
        {"login success with the store", 1000, {Mwk::GameIngameStore},
         loginSuccess(0x17, bugs + str("https://store") + u16(25)), "onStoreInit:https://store:25 onLogin",
         "id:7 beat:40 bugs:1 pvp:0 exiva:0 ext:0 formula:0"},
        {"login success at 1281: the exiva byte", 1281, {}, loginSuccess(0x17, bugs + u8(0) + u8(0) + u8(1)),
         "onLogin", "id:7 beat:40 bugs:1 pvp:0 exiva:1 ext:0 formula:0"},
        {"login success at 1281 with the tournament byte", 1281, {Mwk::GameTournamentPackets},
         loginSuccess(0x17, bugs + u8(0) + u8(0) + u8(1) + u8(3)), "onLogin",
         "id:7 beat:40 bugs:1 pvp:0 exiva:1 ext:0 formula:0"},
        {"0x0A without the pending game is the login success", 1000, {}, loginSuccess(0x0A, bugs), "onLogin",
         "id:7 beat:40 bugs:1 pvp:0 exiva:0 ext:0 formula:0"},
        {"0x0A with the pending game", 1000, {Mwk::GameStartOnEnterGameMessage}, u8(0x0A), "onPendingGame"},
        {"enter game starts the game once", 1000, {Mwk::GameStartOnEnterGameMessage}, u8(0x0F) + u8(0x0F),
         "onEnterGame onGameStart onEnterGame"},
        {"GM actions below 840", 839, {}, u8(0x0B) + counting(32), "onGMActions:" + countingList(32)},
        {"GM actions from 840", 845, {}, u8(0x0B) + counting(23), "onGMActions:" + countingList(23)},
        {"GM actions from 850", 850, {}, u8(0x0B) + counting(20), "onGMActions:" + countingList(20)},
        {"GM actions from 1200: a text, dropped", 1200, {}, u8(0x0B) + str("flags"), ""},
        {"update needed", 1000, {}, u8(0x11) + str("signature"), "onUpdateNeeded:signature"},
        {"login error", 1098, {}, u8(0x14) + str("refused"), "onLoginError:refused"},
        {"login error at 1523 alone in its frame", 1523, {}, u8(0x14) + str("refused"), "onLoginError:refused",
         kFresh, true},
        {"login error at 1523 with a trailing byte", 1523, {}, u8(0x14) + str("refused") + u8(4),
         "onLoginError:refused", kFresh, true},
        {"login advice", 1000, {}, u8(0x15) + str("be nice"), "onLoginAdvice:be nice"},
        {"waiting list", 1000, {}, u8(0x16) + str("full") + u8(9), "onLoginWait:full:9"},
        {"session end", 1000, {}, u8(0x18) + u8(3), "onSessionEnd:3"},
        {"two flag bytes", 1000, {}, u8(0x19) + u8(1) + u8(1), ""},
        {"bug reports allowed", 1000, {}, u8(0x1A) + u8(2), "", "id:0 beat:50 bugs:1 pvp:0 exiva:0 ext:0 formula:0"},
        {"offline-training dialog", 1000, {}, u8(0x1B), "onMultiOfflineTrainingDialog"},
        {"the ping chain's ping", 1000, {Mwk::GamePingChain}, u8(0x1D), "onPing"},
        {"the ping without the chain", 1000, {}, u8(0x1E), "onPing"},
        {"an answer nobody asked for", 1000, {Mwk::GamePingChain}, u8(0x1E), "", kFresh, false,
         "ERROR: got an invalid ping from server\n"},
        {"death", 1000, {}, u8(0x28), "onDeath:0:100"},
        {"death with a penalty", 1000, {Mwk::GamePenalityOnDeath}, u8(0x28) + u8(30), "onDeath:0:30"},
        {"death of a type without penalty", 1000, {Mwk::GameDeathType, Mwk::GamePenalityOnDeath},
         u8(0x28) + u8(1), "onDeath:1:100"},
        {"death of type 0 with a penalty", 1000, {Mwk::GameDeathType, Mwk::GamePenalityOnDeath},
         u8(0x28) + u8(0) + u8(50), "onDeath:0:50"},
        {"death at 1281: a dropped byte", 1281, {Mwk::GameDeathType}, u8(0x28) + u8(2) + u8(7), "onDeath:2:100"},
        {"extended opcode 0 enables them, its buffer dropped", 1000, {}, u8(0x32) + u8(0) + str("ignored"), "",
         "id:0 beat:50 bugs:0 pvp:0 exiva:0 ext:1 formula:0"},
        {"extended opcode 2 is a ping answer", 1000, {}, u8(0x32) + u8(2) + str(""), "", kFresh, false,
         "ERROR: got an invalid ping from server\n"},
        {"any other extended opcode goes to the protocol's script", 1000, {}, u8(0x32) + u8(7) + str("hello"),
         "onExtendedOpcode:7:hello"},
        // Past the session opcodes: without the pending game the dispatcher would start the game first.
        {"server error notice", 1000, {Mwk::GameStartOnEnterGameMessage}, u8(0xED) + u8(3) + str("oops"), "onServerError:3:oops"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        freshSession(row.version, row.features);
        // A login error at 1523 may carry one more byte, and with the sentinel behind it the 0x0C
        // would be taken for that byte; such rows therefore go out alone.
        const std::string frame = row.endsFrame ? row.message : row.message + u8(kSentinelOpcode) + u8(kSentinelByte);
        EXPECT_EQ(dispatchLogged(frame), row.log);
        // Rows without a sentinel expect false, which holds only because freshSession cleared the
        // flag.
        EXPECT_EQ(s_sentinelSeen, !row.endsFrame);
        EXPECT_EQ(trail(), row.trail);
        EXPECT_EQ(sessionState(*protocol), row.state);
    }
}

TEST_F(SessionMessages, FeatureSwitchesWriteTheBitsExceptTheRefusedOnes)
{
    const TestOpcode sentinel(kSentinelOpcode, readsTheSentinel);
    // Builds opcode 0x43, a 16-bit count of pairs, then two bytes a pair: {24, 1} and {25, 0}
    // become count 2 and the bytes 24, 1, 25, 0.
    const auto switches = [](const std::vector<std::pair<int, int>>& pairs) {
        std::string message = u8(0x43) + u16(static_cast<uint16_t>(pairs.size()));
        for (const auto& [feature, enabled] : pairs) message += u8(static_cast<uint8_t>(feature)) + u8(enabled);
        return message;
    };
    // Reads back the four features under test, labelled by the numbers the pairs use.
    const auto bits = [] {
        return fmt::format("24:{:d} 25:{:d} 124:{:d} 136:{:d}", g_game.getFeature(Mwk::GamePingChain),
                           g_game.getFeature(Mwk::GamePingAsExtendedOpcode),
                           g_game.getFeature(Mwk::GameTileAddThingWithStackpos),
                           g_game.getFeature(Mwk::GameFightModesWithoutFightMode));
    };
    struct Row
    {
        const char* name;
        uint16_t version;
        std::vector<std::pair<int, int>> pairs;
        std::string bits;
        std::string log;
    };
    const std::string refused124 = "WARNING: [features] ignoring the server disabling GameTileAddThingWithStackpos\n";
    // Only switching 124 off from 1281 is refused; switching it on passes silently. The refused
    // and unknown pairs have valid ones after them, which shows that the reader goes on with the
    // list. In the first row 136 is sent as 7 and still counts as on.
    const std::vector<Row> rows = {
        {"on and off", 1000, {{24, 1}, {25, 0}, {136, 7}}, "24:1 25:0 124:1 136:1", ""},
        {"124 off before 1281", 1280, {{124, 0}}, "24:0 25:1 124:0 136:0", ""},
        {"124 off from 1281, refused once a pair", 1281, {{124, 0}, {24, 1}, {124, 0}}, "24:1 25:1 124:1 136:0",
         refused124 + refused124},
        {"124 on from 1281", 1281, {{124, 1}}, "24:0 25:1 124:1 136:0", ""},
        {"numbers beyond the set are ignored, the rest apply", 1000, {{137, 1}, {24, 1}, {200, 0}, {136, 1}},
         "24:1 25:1 124:1 136:1",
         "WARNING: [features] ignoring the server switching unknown feature 137\n"
         "WARNING: [features] ignoring the server switching unknown feature 200\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // 25 and 124 start on, 24 and 136 off, so a switch in either direction leaves a visible
        // change.
        freshSession(row.version, {Mwk::GamePingAsExtendedOpcode, Mwk::GameTileAddThingWithStackpos});
        EXPECT_EQ(dispatchLogged(switches(row.pairs) + u8(kSentinelOpcode) + u8(kSentinelByte)), row.log);
        // Ignored pairs must still be read in full, or the bytes left over would displace the
        // sentinel.
        EXPECT_TRUE(s_sentinelSeen);
        EXPECT_EQ(bits(), row.bits);
    }
}

TEST_F(SessionMessages, AMessageCutShortIsReportedAndTheValuesAlreadyStoredStay)
{
    freshSession(1281, {});
    // The exiva byte is stored as it is read; the tournament byte is missing.
    g_game.enableFeature(Mwk::GameTournamentPackets);
    // After the id and beat come the bug byte 1, the dropped byte 0, the PvP byte 0 and the exiva
    // byte 1; the frame ends where the tournament byte is due.
    const std::string log = dispatchLogged(loginSuccess(0x17, u8(1) + u8(0) + u8(0) + u8(1)));
    EXPECT_NE(log.find("ProtocolGame parse message exception"), std::string::npos) << log;
    EXPECT_EQ(trail(), "");
    EXPECT_TRUE(g_game.canExivaOptions());
    // The id 7 was read before the failure but had not yet been given to the player, and onLogin
    // was not called, so only part of the message took effect.
    EXPECT_EQ(g_game.getLocalPlayer()->getId(), 0u);
}

using SessionEndedByLua = SessionTest;

// Here the frame travels through a real connection, because the handler cancels the login while
// the dispatcher is still inside that frame.
TEST_F(SessionEndedByLua, AHandlerThatEndsTheSessionDropsTheRestOfTheFrame)
{
    const std::vector<std::pair<std::string, std::string>> handlers = {
        {"onLoginError", u8(0x14) + str("refused")},
        {"onLogin", loginSuccess(0x17, u8(1) + u8(0) + u8(0))},
        {"onDeath", u8(0x28)},
    };
    for (const auto& [handler, message] : handlers) {
        SCOPED_TRACE(handler);
        gameState().clientVersion(1098).protocolVersion(1098);
        clearTrail();
        run("g_game." + handler + " = function() table.insert(trail, '" + handler + "') g_game.cancelLogin() end");
        login();
        ASSERT_TRUE(connected());
        // Set after login, since the protocol object belongs to the session that login has just
        // made.
        run("g_game.getProtocolGame().onExtendedOpcode = function() table.insert(trail, 'after') end");
        const std::string log = capturingLog([&] {
            // Extended opcode 7 would add 'after' to the trail if reading went on, giving "onDeath
            // after" instead of "onDeath".
            serverSends(message + u8(0x32) + u8(7) + str("after") + u8(0x1D));
            pollNetworkUntil([] { return !g_game.getProtocolGame(); });
            // Lets pending events run before the trail is compared, so a late call would still be
            // caught.
            drainNetwork();
        });
        EXPECT_EQ(trail(), handler) << log;
        EXPECT_FALSE(g_game.getProtocolGame());
        // The remainder must be dropped quietly, not by running into a read error.
        EXPECT_EQ(log.find("parse message exception"), std::string::npos) << log;
        // g_game outlives the round, so the handler that cancels the login would otherwise stay in
        // place for the next one.
        run("g_game." + handler + " = nil");
        peer.reset();
    }
}

} // namespace
