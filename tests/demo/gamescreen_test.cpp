// The demo played as `make run` starts it, against our own game server: the login window logs in over HTTPS,
// the character list enters the world, the game screen walks, talks and logs out, and each step shows in
// the server's packet log as the server saw it.
#include "demogame.h"
#include "framework/graphics/image.h"
#include "support/contains.h"
#include "support/referenceimage.h"
#include "support/waveoutput.h"

#include <X11/keysym.h>
#include <algorithm>
#include <chrono>
#include <optional>
#include <signal.h>
#include <thread>

namespace {

TEST_F(DemoGame, TheLoginWindowEntersTheWorldAndEscapeLogsOutBackToIt)
{
    const ChildResult run = m_session.run([&](DesktopUser& user) {
        user.moveMouse(1200, 40);
        const ImagePtr gameScreen = logIn(user);
        ASSERT_TRUE(gameScreen) << "the game screen never showed";
        EXPECT_EQ(compareWithReference(*gameScreen, "demo", "gamescreen", kPictureTolerance, kGameScreenAnimated), "");
        user.tap(XK_Escape);
        awaitLogged("in", "logout");
        EXPECT_TRUE(m_session.awaitChangeFrom(user, *gameScreen, kStartScreenAnimated)) << "no login screen came back";
        user.closeWindow();
    });
    EXPECT_TRUE(run.exited) << run.output;
    expectAQuietCleanEnd(run);
    EXPECT_TRUE(contains(run.output, "[gamescreen] the game screen is shown: Demo in demo")) << run.output;
    EXPECT_TRUE(contains(run.output, "[gamescreen] the game ended: back at the login window")) << run.output;
    EXPECT_FALSE(contains(run.output, "password")) << "the password never reaches the log";
}

TEST_F(DemoGame, WhenTheServerEndsTheGameTheLoginWindowComesBackWithAMessage)
{
    const ChildResult run = m_session.run([&](DesktopUser& user) {
        const ImagePtr gameScreen = logIn(user);
        ASSERT_TRUE(gameScreen) << "the game screen never showed";
        kill(m_session.serverPid(), SIGTERM);
        EXPECT_TRUE(m_session.awaitChangeFrom(user, *gameScreen, kStartScreenAnimated)) << "no login screen came back";
        user.tap(XK_Return);
        user.closeWindow();
    });
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_FALSE(contains(run.output, "ERROR")) << run.output;
    EXPECT_TRUE(contains(run.output, "[gamescreen] the server ended the game")) << run.output;
    EXPECT_TRUE(contains(run.output, "[gamescreen] the game ended: back at the login window")) << run.output;
}

TEST_F(DemoGame, AWrongPasswordOpensAMessageWindowAndEntersNothing)
{
    const ChildResult run = m_session.run([&](DesktopUser& user) {
        user.moveMouse(1200, 40);
        const ImagePtr loginWindow = m_session.screenshot(user, kStartScreenAnimated);
        ASSERT_TRUE(loginWindow);
        user.tap(XK_Tab);
        user.type("x");
        user.tap(XK_Return);
        EXPECT_EQ(awaitLogged("in", "http login").value("password_length", 0), 5);
        EXPECT_TRUE(m_session.awaitChangeFrom(user, *loginWindow, kStartScreenAnimated)) << "no message came";
        user.tap(XK_Return);
        user.closeWindow();
    });
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(contains(run.output, "[entergame] login failed (3)")) << run.output;
    EXPECT_TRUE(logged("out", "login success").empty()) << "a refused account entered a world";
}

TEST_F(DemoGame, ArrowKeysWalkOneSquarePerPressAndAWallKeepsThePlayerWhereTheServerHasIt)
{
    const ChildResult run = m_session.run([&](DesktopUser& user) {
        ASSERT_TRUE(logIn(user)) << "the game screen never showed";
        // The player starts at (100, 100, 7); the demo world has a wall at (96, 99, 7).
        const struct
        {
            unsigned long key;
            nlohmann::json to;
        } steps[] = {{XK_Up, {100, 99, 7}}, {XK_Left, {99, 99, 7}}, {XK_Left, {98, 99, 7}}, {XK_Left, {97, 99, 7}}};
        size_t walked = 0;
        for (const auto& step : steps) {
            user.tap(step.key);
            EXPECT_EQ(awaitLogged("out", "walk", walked++)["to"], step.to);
        }
        EXPECT_EQ(logged("in", "walk").size(), walked) << "one step per press";
        // Into the wall: whether the client asks or not, the server keeps the player, and the next step starts
        // from where the server has it.
        user.tap(XK_Left);
        user.tap(XK_Down);
        const nlohmann::json next = awaitLogged("out", "walk", walked);
        EXPECT_EQ(next["from"], nlohmann::json({97, 99, 7}));
        EXPECT_EQ(next["to"], nlohmann::json({97, 100, 7}));
        user.closeWindow();
    });
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_FALSE(contains(run.output, "ERROR")) << run.output;
}

TEST_F(DemoGame, AClickOnATileFiveSquaresAwayWalksThereAndOneOnAWallWalksNowhere)
{
    const ChildResult run = m_session.run([&](DesktopUser& user) {
        ASSERT_TRUE(logIn(user)) << "the game screen never showed";
        // The player starts at (100, 100, 7); the wall at (96, 99, 7) is four squares left and one up.
        const Point wall = squareOnScreen(-4, -1);
        user.click(wall.x, wall.y);
        const Point goal = squareOnScreen(0, 5);
        user.click(goal.x, goal.y);
        nlohmann::json route = awaitLogged("in", "auto walk");
        EXPECT_EQ(route["directions"], nlohmann::json({2, 2, 2, 2, 2}));
        EXPECT_EQ(logged("in", "auto walk").size(), 1u) << "the click on the wall asked for a walk";
        EXPECT_EQ(awaitLogged("out", "walk", 4)["to"], nlohmann::json({100, 105, 7}));
        const ImagePtr walked = m_session.screenshot(user, kGameScreenAnimated);
        ASSERT_TRUE(walked);
        EXPECT_EQ(compareWithReference(*walked, "demo", "gamescreen_walked", kPictureTolerance, kGameScreenAnimated),
                  "");
        user.closeWindow();
    });
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_FALSE(contains(run.output, "ERROR")) << run.output;
    EXPECT_TRUE(contains(run.output, "[gamescreen] no way to 96, 99, 7")) << run.output;
}

TEST_F(DemoGame, ARightClickOnTheWorldsBagOpensItsWindowWithTheWorldFilesItems)
{
    const ChildResult run = m_session.run([&](DesktopUser& user) {
        const ImagePtr opened = logInAndOpenTheWorldsBag(user);
        ASSERT_TRUE(opened) << "no container window showed";
        EXPECT_EQ(compareWithReference(*opened, "demo", "gamescreen_bag", kPictureTolerance, kGameScreenAnimated), "");
        user.closeWindow();
    });
    expectAQuietCleanEnd(run);
    EXPECT_TRUE(contains(run.output, "[container] bag opened with 1 items")) << run.output;
}

// The centre of a cell of the first container window, right of the map: four cells of 40 pixels to a row.
Point containerCellOnScreen(int slot)
{
    return {1070 + (slot % 4) * 44 + 20, 38 + (slot / 4) * 44 + 20};
}

TEST_F(DemoGame, AnItemDraggedOffTheMapOntoTheBagsWindowMovesIntoTheBag)
{
    const ChildResult run = m_session.run([&](DesktopUser& user) {
        const ImagePtr opened = logInAndOpenTheWorldsBag(user);
        ASSERT_TRUE(opened) << "no container window showed";
        // The grass right of the player is no item to take: that drag asks the server for nothing.
        const Point grass = squareOnScreen(1, 0);
        const Point otherCell = containerCellOnScreen(3);
        user.drag(grass.x, grass.y, otherCell.x, otherCell.y);
        // The world file puts five coins at (99, 103, 7), one square left of the player and three down; they go
        // to the bag's third cell, of its eight.
        const Point coins = squareOnScreen(-1, 3);
        const Point cell = containerCellOnScreen(2);
        user.drag(coins.x, coins.y, cell.x, cell.y);
        const nlohmann::json move = awaitLogged("in", "move");
        EXPECT_EQ(move["from"], nlohmann::json({99, 103, 7}));
        EXPECT_EQ(move["thing"], 105);
        EXPECT_EQ(move["stack"], 1) << "the coins lie on the grass";
        EXPECT_EQ(move["to"], nlohmann::json({0xFFFF, 0x40, 2})) << "the first container's third slot";
        EXPECT_EQ(move["count"], 5) << "the whole stack";
        awaitLogged("out", "container item added");
        const ImagePtr moved = m_session.awaitChangeFrom(user, *opened, kGameScreenAnimated);
        ASSERT_TRUE(moved) << "the container window never changed";
        EXPECT_EQ(compareWithReference(*moved, "demo", "gamescreen_moved", kPictureTolerance, kGameScreenAnimated), "");
        user.closeWindow();
    });
    expectAQuietCleanEnd(run);
    EXPECT_TRUE(contains(run.output, "[container] bag shows 105 x5, 105 x10")) << run.output;
    EXPECT_EQ(logged("in", "move").size(), 1u) << "the grass was asked to move";
    EXPECT_TRUE(logged("in", "auto walk").empty()) << "a drop walked as a click would";
}

TEST_F(DemoGame, ATypedLineComesBackAsTheServersEchoInTheConsole)
{
    const ChildResult run = m_session.run([&](DesktopUser& user) {
        ASSERT_TRUE(logIn(user)) << "the game screen never showed";
        user.type("hello there");
        user.tap(XK_Return);
        EXPECT_EQ(awaitLogged("in", "talk").value("text", ""), "hello there");
        awaitLogged("out", "talk");
        m_session.screenshot(user, kGameScreenAnimated);
        user.closeWindow();
    });
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(contains(run.output, "[console] Demo: hello there")) << run.output;
}

// The demo's sound, read back from its WAV output while it runs: the file grows at the pace of real time.
class DemoGameHeard : public DemoGame
{
protected:
    DemoGameHeard() : DemoGame(DemoSession::Sound::WaveFile) {}

    static size_t samplesIn(std::chrono::milliseconds span) { return size_t(span.count()) * waveoutput::kRate / 1000; }

    // What was heard so far, once it reaches `count` samples; empty when the output stalled.
    static std::vector<int16_t> awaitHeard(size_t count)
    {
        const auto deadline = std::chrono::steady_clock::now() + kServerWait;
        while (std::chrono::steady_clock::now() < deadline) {
            std::vector<int16_t> samples = waveoutput::readSamples();
            if (samples.size() >= count) return samples;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ADD_FAILURE() << "the WAV output never reached " << count << " samples";
        return {};
    }
    // Where the first sound after sample `from` begins, when one does within the next few seconds of output.
    static std::optional<size_t> awaitSoundAfter(size_t from)
    {
        const size_t end = from + samplesIn(kSoundWait);
        for (size_t heard = from; heard < end;) {
            const std::vector<int16_t> samples = awaitHeard(heard + samplesIn(std::chrono::milliseconds(50)));
            const size_t at = waveoutput::firstSoundAt(samples, kSoundThreshold, from);
            if (at < std::min(samples.size(), end)) return at;
            if (samples.empty()) break;
            heard = samples.size();
        }
        return std::nullopt;
    }

    // Four steps to beside the wall at (96, 99, 7), then one into it, then a chat line; `heard` is how far the
    // output has been listened to.
    void walkAndTalk(DesktopUser& user)
    {
        // The game's start stopped the start screen's music: from here on only the game screen sounds.
        size_t heard = waveoutput::readSamples().size();
        const unsigned long keys[] = {XK_Up, XK_Left, XK_Left, XK_Left};
        for (size_t walked = 0; walked < std::size(keys); ++walked) {
            user.tap(keys[walked]);
            awaitLogged("out", "walk", walked);
            const std::optional<size_t> step = awaitSoundAfter(heard);
            ASSERT_TRUE(step) << "step " << walked << " made no sound";
            heard = *step + samplesIn(kListened);
            EXPECT_LT(waveoutput::rootMeanSquare(awaitHeard(heard), *step + samplesIn(kStepOver), heard), 0.005)
                << "step " << walked << " is not a short burst";
        }
        // The key asks, the server refuses, and nothing sounds.
        user.tap(XK_Left);
        awaitLogged("out", "walk cancel");
        const size_t refused = waveoutput::readSamples().size() + samplesIn(kListened);
        EXPECT_GE(waveoutput::firstSoundAt(awaitHeard(refused), kSoundThreshold, heard), refused)
            << "a refused step sounded";
        user.type("hello there");
        user.tap(XK_Return);
        awaitLogged("out", "talk");
        const std::optional<size_t> chime = awaitSoundAfter(refused);
        ASSERT_TRUE(chime) << "the chat line made no sound";
        const std::vector<int16_t> samples = awaitHeard(*chime + samplesIn(kListened));
        EXPECT_NEAR(waveoutput::frequency(samples, *chime + samplesIn(std::chrono::milliseconds(20)),
                                          *chime + samplesIn(std::chrono::milliseconds(110))),
                    880.0, 15.0);
    }

    // The step is a burst of noise of 0.12 s (its pitch a little different each time), the chat line a chime
    // whose first 0.12 s are an 880 Hz tone.
    static constexpr auto kStepOver = std::chrono::milliseconds(250);
    static constexpr auto kListened = std::chrono::milliseconds(400);
    static constexpr auto kSoundWait = std::chrono::milliseconds(5000);
    static constexpr int16_t kSoundThreshold = 300;
};

TEST_F(DemoGameHeard, EachStepTheServerMovesThePlayerSoundsAndSoDoesEachChatLine)
{
    const ChildResult run = m_session.run([&](DesktopUser& user) {
        const bool entered = logIn(user) != nullptr;
        EXPECT_TRUE(entered) << "the game screen never showed";
        if (entered) walkAndTalk(user);
        user.closeWindow();
    });
    expectAQuietCleanEnd(run);
}

} // namespace
