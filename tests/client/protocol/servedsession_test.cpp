// The client's game session against the tests' own game server, run as a child process: the login of every
// framing and login road, messages reaching the dispatcher intact, and the hostile scenarios.
#include "client/game/gamefeature.h"
#include "client/protocol/opcodetable.h"
#include "framework/net/crypt.h"
#include "servedlines.h"
#include "sessiontesting.h"
#include "support/dispatcherpump.h"
#include "support/gameserverprocess.h"
#include "support/logcapture.h"
#include "support/manualclock.h"

#include <algorithm>
#include <fmt/format.h>
#include <sstream>
#include <stdexcept>
#include <tuple>

namespace {

struct Profile
{
    std::string text; // as the server takes it: "client version:protocol version:feature,feature,..."
    std::string compression;
};

std::ostream& operator<<(std::ostream& out, const Profile& profile)
{
    return out << profile.text << (profile.compression.empty() ? "" : " " + profile.compression);
}

// The server's profiles: below 1200, the world-name line from 1200, the challenge, the pending game, the
// message size check, the session key, sequenced frames in both inflate modes and the 1405 layout.
const std::vector<Profile> kProfiles{
    {"1098:1098:2", ""},
    {"1098:1098:1,2,15,63", ""},
    {"1098:1098:1,2,61,63", ""},
    {"1200:1200:1,2,3,35,63,64", ""},
    {"1281:1281:1,2,3,35,41,63,64,90,92", "whole"},
    {"1405:1405:1,2,3,35,63,64,90,111", "stream"},
    {"1405:1405:1,2,63,69", ""},
};
const Profile& kBelow1281 = kProfiles[1];
const Profile& kSequencedCompressed1405 = kProfiles[5];
// The hostile scenarios' two layouts; the scenarios answer any login at once, without a challenge.
const std::vector<Profile> kHostileProfiles{kBelow1281, {"1405:1405:1,2,63,90", "stream"}};

// What the test's handler of an opcode nobody else handles read: one text per message.
std::vector<std::string> s_texts;

class TestTextOpcode
{
public:
    static constexpr uint8_t kOpcode = 0xF7;
    TestTextOpcode()
    {
        gameOpcodes().set(kOpcode, [](ProtocolGame&, const std::shared_ptr<InputMessage>& message) {
            s_texts.push_back(message->getString());
        });
    }
    ~TestTextOpcode() { gameOpcodes().set(kOpcode, nullptr); }
    TestTextOpcode(const TestTextOpcode&) = delete;
    TestTextOpcode& operator=(const TestTextOpcode&) = delete;
};

std::string textMessage(const std::string& text)
{
    return std::string(1, static_cast<char>(TestTextOpcode::kOpcode)) +
           GameFraming::le16(static_cast<uint16_t>(text.size())) + text;
}

// g_game with the profile's versions and features, logged in to the server as the demo account.
class ServedSession : public SessionTest
{
protected:
    void TearDown() override
    {
        g_game.cancelLogin();
        drainNetwork();
        server.reset();
        SessionTest::TearDown();
    }

    void start(const Profile& profile, const std::string& scenario = "")
    {
        uint16_t clientVersion = 0;
        uint16_t protocolVersion = 0;
        char colon = 0;
        std::istringstream fields(profile.text);
        fields >> clientVersion >> colon >> protocolVersion >> colon;
        gameState().clientVersion(clientVersion).protocolVersion(protocolVersion);
        // The cases of one test share a client version, which keeps the features of the one before.
        for (int feature = 0; feature < Mwk::LastGameFeature; ++feature)
            g_game.disableFeature(static_cast<Mwk::GameFeature>(feature));
        for (int feature = 0; fields >> feature; fields >> colon)
            g_game.enableFeature(static_cast<Mwk::GameFeature>(feature));
        loadWorldThings();
        server = std::make_unique<GameServerProcess>(GameServerProcess::Options{
            .profile = profile.text, .scenario = scenario, .compression = profile.compression});
        g_crypt.rsaSetPublicKey(server->rsaModulus(), server->rsaExponent());
        const bool sessionKey = g_game.getFeature(Mwk::GameSessionKey);
        // Every message's opcode goes to `opcodes` before the dispatcher's table sees it.
        run(fmt::format(R"(
            opcodes = {{}}
            g_game.loginWorld('demo', 'demo', 'Demo', '127.0.0.1', {}, 'Demo', '', '{}', '')
            g_game.getProtocolGame().onOpcode = function(self, opcode)
                table.insert(opcodes, opcode) return false
            end
        )",
                        server->port("game"), sessionKey ? "demo-session" : ""));
    }

    std::string opcodesSeen() { return eval("table.concat(opcodes, ' ')"); }
    bool awaitOpcodes(const std::string& wanted)
    {
        return pollNetworkUntil([&] { return opcodesSeen().starts_with(wanted); });
    }
    // Ends the session and the server between the cases of one test.
    void finish()
    {
        g_game.cancelLogin();
        drainNetwork();
        server.reset();
    }

    std::string awaitServerLine(std::string_view prefix) { return ::awaitServerLine(*server, prefix, serverLines); }

    bool sessionOver() const
    {
        return pollNetworkUntil([] { return !g_game.getProtocolGame() && !g_game.isOnline(); });
    }

    std::unique_ptr<GameServerProcess> server;
    std::string serverLines;
};

// The opcode the server's first message after the login has: the login success, or the old login's reply.
uint8_t firstReplyOpcode()
{
    return g_game.getFeature(Mwk::GameStartOnEnterGameMessage) ? 0x17 : 0x0A;
}

std::string unhandledReport(uint8_t opcode)
{
    return fmt::format("Unhandled opcode 0x{:02X}", opcode);
}

TEST_F(ServedSession, EachProfilesLoginIsAcceptedAndItsReplyDeciphered)
{
    for (const Profile& profile : kProfiles) {
        SCOPED_TRACE(testing::PrintToString(profile));
        std::string line;
        bool replied = false;
        const std::string log = capturingLog([&] {
            start(profile);
            line = awaitServerLine("login ");
            // The reply is the first message the dispatcher sees after any challenge.
            const bool challenged = g_game.getFeature(Mwk::GameChallengeOnLogin);
            replied = awaitOpcodes((challenged ? "31 " : "") + std::to_string(firstReplyOpcode()));
        });
        EXPECT_EQ(line, g_game.getFeature(Mwk::GameSessionKey) ? "login - Demo" : "login demo Demo") << log;
        EXPECT_TRUE(replied) << opcodesSeen();
        // Read to its end under the profile's gates: the login reaches Lua and nothing is reported.
        EXPECT_TRUE(pollNetworkUntil([&] { return contains(trail(), "onLogin"); })) << trail() << log;
        EXPECT_EQ(log.find("parse message exception"), std::string::npos) << log;
        finish();
    }
}

TEST_F(ServedSession, MessagesReachTheDispatcherIntactInEveryFraming)
{
    const TestTextOpcode handler;
    // Longer than one read of the connection, and compressible.
    const std::string longText(3000, 'x');
    for (const Profile* profile : {&kBelow1281, &kSequencedCompressed1405}) {
        SCOPED_TRACE(testing::PrintToString(*profile));
        s_texts.clear();
        const std::string log = capturingLog([&] {
            start(*profile);
            ASSERT_FALSE(awaitServerLine("login ").empty());
            server->send(textMessage("first") + textMessage(longText));
            server->send(textMessage("second") + "\xE3\x01\x02" + textMessage("after the unhandled one"));
            server->send(textMessage("third"));
            pollNetworkUntil([] { return s_texts.size() >= 4; });
        });
        EXPECT_EQ(s_texts, (std::vector<std::string>{"first", longText, "second", "third"}));
        // The unhandled message ends its frame, and its report names it and the one before it.
        EXPECT_NE(log.find(unhandledReport(0xE3) + " (227) with 28 unread bytes; previous opcode: 0xF7"),
                  std::string::npos)
            << log;
        finish();
    }
}

// The session's own messages over the wire, one profile of each layout, both through the pending game: the
// older with the ping chain's opcodes, the newer with the ping as an extended opcode.
const std::vector<Profile> kSessionProfiles{{"1200:1200:1,2,3,24,35,63,64", ""},
                                            {"1405:1405:1,2,3,25,35,63,64,90,111", "stream"}};

class ServedSessionMessages : public ServedSession
{
protected:
    void SetUp() override
    {
        ServedSession::SetUp();
        run(R"(
            for _, name in ipairs({'onPendingGame', 'onEnterGame', 'onLoginWait', 'onExtendedOpcode'}) do
                g_game[name] = function(...)
                    local words = {name}
                    for _, value in ipairs({...}) do table.insert(words, tostring(value)) end
                    table.insert(trail, table.concat(words, ':'))
                end
            end
        )");
    }
    // Polls the network and runs the logic dispatcher, its timers a few milliseconds further each time.
    bool awaitTrail(const std::string& part)
    {
        return pollNetworkUntil([&] {
            clock.advance(5);
            pump.pump();
            return contains(trail(), part);
        });
    }

    ManualClock clock;
    DispatcherPump pump;
};

TEST_F(ServedSessionMessages, TheLoginGoesThroughThePendingGameToTheStartAndBothSidesPing)
{
    for (const Profile& profile : kSessionProfiles) {
        SCOPED_TRACE(testing::PrintToString(profile));
        clearTrail();
        const std::string log = capturingLog([&] {
            start(profile);
            run("g_game.getProtocolGame():sendExtendedOpcode(7, 'early')");
            run(R"(
                g_game.setPingDelay(20)
                g_game.getProtocolGame().onExtendedOpcode = function(self, opcode, buffer)
                    g_game.onExtendedOpcode(opcode, buffer)
                end
            )");
            ASSERT_TRUE(awaitTrail("onGameStart")) << trail();
            EXPECT_TRUE(trail().starts_with("onLogin onPendingGame onEnterGame onGameStart")) << trail();
            // The server's own ping, answered.
            EXPECT_FALSE(awaitServerLine("client 1E").empty()) << serverLines;
            // The client's ping chain, answered by the server.
            EXPECT_TRUE(awaitTrail("onPingBack")) << trail();
            ASSERT_TRUE(pollNetworkUntil([] { return g_game.getProtocolGame()->isExtendedOpcodesEnabled(); }));
            run("g_game.getProtocolGame():sendExtendedOpcode(7, 'hello')");
            EXPECT_TRUE(awaitTrail("onExtendedOpcode:7:hello")) << trail();
            run("g_game.safeLogout()");
            EXPECT_TRUE(awaitTrail("onGameEnd")) << trail();
            EXPECT_TRUE(sessionOver());
        });
        const std::string refusal = "Unable to send extended opcode 7, extended opcodes are not enabled";
        ASSERT_NE(log.find(refusal), std::string::npos) << log;
        EXPECT_EQ(log.find(refusal, log.find(refusal) + 1), std::string::npos) << "the later one was sent\n" << log;
        // "early" in hex: the refused message never left.
        EXPECT_EQ(serverLines.find("6561726c79"), std::string::npos) << serverLines;
        EXPECT_EQ(log.find("parse message exception"), std::string::npos) << log;
        finish();
        serverLines.clear();
    }
}

TEST_F(ServedSessionMessages, ALoginErrorAndAWaitingListReachLua)
{
    const std::vector<std::pair<std::string, std::string>> scenarios = {
        {"login-error", "onLoginError:Scripted login error."},
        {"login-wait", "onLoginWait:Too many players online.:5"},
    };
    for (const Profile& profile : kHostileProfiles) {
        for (const auto& [scenario, told] : scenarios) {
            SCOPED_TRACE(testing::PrintToString(profile) + " " + scenario);
            clearTrail();
            bool reached = false;
            const std::string log = capturingLog([&] {
                start(profile, scenario);
                reached = awaitTrail(told);
            });
            EXPECT_TRUE(reached) << trail() << log;
            finish();
        }
    }
}

// The server's hostile scenarios: each ends its connection by closing or resetting it after a bounded number
// of messages. The two profiles give both layouts, checksums, XTEA on the old one and sequenced, compressed
// frames on the new one.
const std::vector<std::string> kHostileScenarios{
    "truncated-frame", "oversized-frame", "unhandled-opcodes",   "feature-200",     "bad-item-id",
    "creature-type-9", "aware-range-0",   "counts-beyond-frame", "bad-missile",     "256-containers",
    "bad-checksum",    "bad-padding",     "inflate-garbage",     "leading-garbage", "byte-drip",
    "close-mid-frame", "reset",           "close-after-login",   "flood",           "map-out-of-range",
};

class HostileServer : public ServedSession, public testing::WithParamInterface<std::tuple<Profile, std::string>>
{
};

TEST_P(HostileServer, EndsTheSessionCleanlyAndLeavesTheClientRunning)
{
    const auto& [profile, scenario] = GetParam();
    std::string end;
    bool over = false;
    const std::string log = capturingLog([&] {
        start(profile, scenario);
        end = awaitServerLine("scenario ");
        over = sessionOver();
    });
    EXPECT_TRUE(end.starts_with("scenario " + scenario)) << "the scenario did not end\n" << serverLines << log;
    EXPECT_TRUE(over) << "the session outlived the server's connection\n" << log;
    // The client still answers its scripts, and is ready for the next login.
    EXPECT_EQ(eval("tostring(g_game.isOnline()) .. ' ' .. tostring(g_game.isLogging())"), "false false");
}

INSTANTIATE_TEST_SUITE_P(Scenarios, HostileServer,
                         testing::Combine(testing::ValuesIn(kHostileProfiles), testing::ValuesIn(kHostileScenarios)),
                         [](const testing::TestParamInfo<HostileServer::ParamType>& info) {
                             std::string name =
                                 "v" + std::get<0>(info.param).text.substr(0, 4) + "_" + std::get<1>(info.param);
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
