/*
 * Takes g_game through a session against a test server on the local machine: refused logins,
 * recording, the end of a game, pings and the watchdog for a silent connection. What Lua is told
 * gathers in a trail of handler calls, and what the client sends is awaited and checked by frame
 * number. The login is frame 1 and the fight modes at game start are frame 2, so later sends begin
 * at 3. PingChain holds the clock and the dispatcher itself, which lets scheduled pings fall due
 * without real waiting.
 */
#include "client/game/gamefeature.h"
#include "framework/app/graphicalapplication.h"
#include "sessiontesting.h"
#include "support/dispatcherpump.h"
#include "support/logcapture.h"
#include "support/manualclock.h"

#include <thread>

namespace {

using GameSession = SessionTest;

// Returns Lua source instead of logging in, so that the same call can be wrapped in attempt() and
// tried again in different states.
std::string loginCall(uint16_t port)
{
    return "g_game.loginWorld('12345', 'secret', 'Testworld', '127.0.0.1', " + std::to_string(port) +
           ", 'Knight', '', '', '')";
}

std::vector<std::string> payloads(const std::vector<GameFraming::Frame>& frames)
{
    std::vector<std::string> out;
    for (const GameFraming::Frame& frame : frames) out.push_back(frame.payload);
    return out;
}

TEST_F(GameSession, RefusalsComeInTheirOrderAndChangeNothing)
{
    const GamePeer server;
    const std::string login = loginCall(server.port());
    // attempt() hands back the error text of a failed call, or "ok" when the call went through.
    const auto refusal = [&](const std::string& call) {
        return eval("attempt(function() " + call + " end)");
    };
    const std::string noVersion = "Must set a valid game protocol version before logging.";
    const std::string busy = "Unable to login into a world while already online or logging.";
    EXPECT_TRUE(contains(refusal(login), noVersion)) << refusal(login);
    EXPECT_TRUE(contains(refusal("g_game.playRecord('game')"), noVersion));
    // With a version set, the first refusal no longer applies and the next condition, a usable
    // record file, comes into view.
    gameState().clientVersion(1098).protocolVersion(1098);
    for (const char* name : {"../game", "missing"})
        EXPECT_TRUE(contains(refusal(std::string("g_game.playRecord('") + name + "')"), "Invalid record file.")) << name;
    // None of the refused calls may have left the game half logged in; the login that follows is
    // the first to be accepted.
    EXPECT_EQ(eval("g_game.isLogging()"), "false");
    EXPECT_EQ(refusal(login), "ok");
    EXPECT_TRUE(contains(refusal(login), busy));
    EXPECT_TRUE(contains(refusal("g_game.playRecord('game')"), busy));
    EXPECT_EQ(eval("g_game.isLogging()"), "true");
}

TEST_F(GameSession, ARecordedSessionKeepsTheLoginPacketOut)
{
    gameState().clientVersion(1098).protocolVersion(1098);
    // Set before login(), as the recording covers the session from its start.
    recordTo = "session";
    login();
    ASSERT_TRUE(awaitFrames(1));
    run("g_game.ping()");
    ASSERT_TRUE(awaitFrames(2));
    g_game.cancelLogin();
    const std::string record = written("records/session");
    // The record must hold a sent packet and the ping's 1d, but no 0a anywhere, the byte that
    // begins the login packet.
    EXPECT_EQ(record.find("0a"), std::string::npos) << record;
    EXPECT_NE(record.find("> "), std::string::npos) << record;
    EXPECT_NE(record.find(" 1d"), std::string::npos) << record;
}

TEST_F(GameSession, TheGameEndStillShowsTheSessionToLuaThenResetsWhatASessionOwns)
{
    gameState().clientVersion(1098).protocolVersion(1098);
    login();
    ASSERT_TRUE(awaitFrames(1));
    // The handler reads the session from inside onGameEnd. The trail must show the names and the
    // player still there, while isOnline() is already false.
    run(R"(
        g_game.setPingDelay(300)
        g_game.setWalkMaxSteps(3)
        g_game.setManualContainerSort(true)
        g_game.onGameEnd = function()
            table.insert(trail, 'end:' .. g_game.getCharacterName() .. ':' .. g_game.getWorldName() .. ':' ..
                         tostring(g_game.getLocalPlayer() ~= nil) .. ':' .. tostring(g_game.isOnline()))
        end
    )");
    g_game.processGameStart();
    EXPECT_EQ(g_app.getTargetFps(), 0);
    // A frame rate that neither the start nor the end of a game sets, so the 60 expected after the
    // logout must come from the end itself.
    g_app.setTargetFps(30);
    run("g_game.forceLogout()");
    EXPECT_EQ(trail(), "onGameStart end:Knight:Testworld:true:false");
    EXPECT_EQ(g_app.getTargetFps(), 60);
    // What belongs to the session returns to its defaults, while the walk step limit of 3 and the
    // manual container sort, set by the script above, outlive it.
    const std::vector<std::pair<const char*, const char*>> after = {
        {"g_game.getCharacterName()", ""},     {"g_game.getWorldName()", ""},
        {"g_game.getLocalPlayer()", "nil"},    {"g_game.getProtocolGame()", "nil"},
        {"g_game.isOnline()", "false"},        {"g_game.isLogging()", "false"},
        {"g_game.getPing()", "-1"},            {"g_game.getServerBeat()", "50"},
        {"g_game.isDead()", "false"},          {"#g_game.getGMActions()", "0"},
        {"g_game.getWalkMaxSteps()", "3"},     {"g_game.isManualContainerSort()", "true"},
        {"g_game.getRecivedPacketsCount()", "0"},
    };
    for (const auto& [expression, value] : after) EXPECT_EQ(eval(expression), value) << expression;
    // The fight modes at the start (fight mode 2, chase 0, safe fight), then the logout.
    ASSERT_TRUE(awaitFrames(3));
    // The length 4 is given because the payload contains a zero byte, at which a plain literal
    // would end.
    EXPECT_EQ(payloads(sentFrames()).at(1), std::string("\xA0\x02\x00\x01", 4));
    EXPECT_EQ(payloads(sentFrames()).at(2), "\x14");
}

class PingChain : public GameSession
{
protected:
    // A session whose game has started, with the frame clock and the dispatcher in the test's hands.
    void start(std::initializer_list<Mwk::GameFeature> features)
    {
        gameState().clientVersion(1098).protocolVersion(1098).features(features);
        login();
        ASSERT_TRUE(awaitFrames(1));
        g_game.processGameStart();
        // Waiting for the fight modes here keeps the numbering fixed, so that a test's first ping
        // is frame 3.
        ASSERT_TRUE(awaitFrames(2)) << "the fight modes";
    }
    // Moves the clock on and runs what fell due; then what the client sent since.
    void advance(int64_t millis)
    {
        // The clock has to move before the dispatcher runs, or events that have just fallen due
        // would wait for the next call.
        clock.advance(millis);
        pump.pump();
    }
    // Waits until at least this many frames have arrived, then compares the last one counted,
    // numbered from 1.
    bool sends(const std::string& payload, size_t frames)
    {
        return pollNetworkUntil([&] { return sentFrames().size() >= frames; }) &&
               sentFrames().at(frames - 1).payload == payload;
    }

    ManualClock clock;
    DispatcherPump pump;
};

TEST_F(PingChain, OnePingIsOutstandingAndTheNextGoesAPingDelayAfterEachAnswer)
{
    start({Mwk::GamePingChain});
    advance(1000);
    ASSERT_TRUE(sends("\x1D", 3));
    // These 42 milliseconds between the ping and its answer are the value that onPingBack and
    // getPing() must report.
    advance(42);
    // A ping is still unanswered at this point, so the script's own must not add a frame.
    run("g_game.ping()");
    g_game.processPingBack();
    EXPECT_EQ(trail(), "onGameStart onPingBack:42");
    EXPECT_EQ(eval("g_game.getPing()"), "42");
    advance(1000);
    ASSERT_TRUE(sends("\x1D", 4)) << "only one was outstanding: the Lua ping sent nothing";
    advance(42);
    g_game.processPingBack();
    EXPECT_EQ(trail(), "onGameStart onPingBack:42") << "the same ping again is not told";

    // A second answer to one ping: reported, and the chain goes on.
    const std::string log = capturingLog([] { g_game.processPingBack(); });
    EXPECT_EQ(log, "ERROR: got an invalid ping from server\n");
    advance(1000);
    ASSERT_TRUE(sends("\x1D", 5));
}

TEST_F(PingChain, AsAnExtendedOpcodeThePingWaitsForTheServerToEnableThem)
{
    start({Mwk::GamePingChain, Mwk::GamePingAsExtendedOpcode});
    // The ping falls due while extended opcodes are off, so an error is logged and no frame goes
    // out. That is why the ping sent after enabling them is still frame 3.
    const std::string log = capturingLog([&] { advance(1000); });
    EXPECT_EQ(log, "ERROR: Unable to send extended opcode 2, extended opcodes are not enabled\n");
    g_game.getProtocolGame()->enableExtendedOpcodes();
    g_game.processPingBack();
    advance(1000);
    // Opcode 0x32, the extended opcode 2 and an empty text, written as its two-byte length of
    // zero.
    ASSERT_TRUE(sends(std::string("\x32\x02\x00\x00", 4), 3));
}

TEST_F(PingChain, WithoutTheChainFeaturesOnlyScriptsPing)
{
    start({});
    // Five times the delay after which the chain would ping; frame 3 must still be the script's
    // own ping.
    advance(5000);
    run("g_game.ping()");
    ASSERT_TRUE(sends("\x1D", 3)) << "no scheduled ping came before the script's";
    g_game.processPingBack();
    advance(1000);
    ASSERT_TRUE(sends("\x1D", 4)) << "its answer starts the chain";
}

// The watchdog reads the connection's own idle time, which is real time: this test waits for a silence of
// more than five seconds, twice.
TEST_F(PingChain, TheWatchdogReportsASilentServerAndItsReturnOnce)
{
    EXPECT_EQ(eval("g_game.isConnectionOk()"), "false") << "without a session";
    start({});
    // Each round moves the manual clock on, so that the watchdog's check falls due, and sleeps for
    // 50 real milliseconds, so that the idle time grows. The whole trail is compared, so a report
    // repeated during one silence would make the wait fail.
    const auto failingFor = [&](const std::string& reports) {
        return pollNetworkUntil(
            [&] {
                advance(1000);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                return trail() == reports;
            },
            std::chrono::seconds(20));
    };
    ASSERT_TRUE(failingFor("onGameStart onConnectionFailing:true"));
    // One message from the server ends the silence; the next wait expects the recovery, and the
    // one after it a second failure.
    serverSends("\x0C");
    ASSERT_TRUE(failingFor("onGameStart onConnectionFailing:true onConnectionFailing:false"));
    ASSERT_TRUE(failingFor("onGameStart onConnectionFailing:true onConnectionFailing:false onConnectionFailing:true"));
    // Logging out while a failure is still reported must withdraw it, which is the final
    // onConnectionFailing:false after onGameEnd.
    run("g_game.forceLogout()");
    EXPECT_EQ(trail(), "onGameStart onConnectionFailing:true onConnectionFailing:false onConnectionFailing:true "
                       "onGameEnd onConnectionFailing:false");
}

} // namespace
