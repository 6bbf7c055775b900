#include "demosession.h"
#include "framework/graphics/image.h"
#include "support/contains.h"
#include "support/referenceimage.h"

#include <X11/keysym.h>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Where the start screen's controls are, in window pixels (the login window is centred in the 1280 x 720
// window, the options window over it).
constexpr Point kOptionsButton{533, 457};
constexpr Point kLoginButton{745, 457};
constexpr Point kFpsCheckBox{500, 272};
constexpr Point kAwayFromEverything{1200, 40};

// What moves by itself and so is left out of the comparisons: the busy indicator, the frame rate, the
// campfire's sparks, and the cursor blinking in the empty account edit. The busy indicator turns a step
// every 40 ms, so each new frame shows it anew.
const Rect kBusyIndicator(8, 694, 24, 24);
const std::vector<Rect> kAnimated{kBusyIndicator, Rect(1200, 696, 80, 20), Rect(140, 484, 120, 160)};
const std::vector<Rect> kAnimatedAndEmptyEditCursor{kAnimated[0], kAnimated[1], kAnimated[2], Rect(488, 301, 8, 18)};

// llvmpipe draws the same picture every time; the tolerance covers rounding in the glyph sampling.
constexpr int kTolerance = 2;

class DemoStartScreen : public testing::Test
{
protected:
    // Runs the demo with `play`, which ends by closing the window, and checks that the program then ended
    // normally and logged no error.
    ChildResult play(const std::function<void(DesktopUser&)>& actions)
    {
        const ChildResult run = m_session.run(actions);
        EXPECT_FALSE(run.timedOut) << run.output;
        EXPECT_TRUE(run.exited) << run.output;
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_FALSE(contains(run.output, "ERROR")) << run.output;
        EXPECT_FALSE(contains(run.output, "WARNING")) << run.output;
        EXPECT_TRUE(contains(run.output, "[startscreen] loaded: the start screen is shown")) << run.output;
        EXPECT_TRUE(contains(run.output, "[startscreen] music: a playlist of 3 pieces on channel 1")) << run.output;
        return run;
    }

    // Where the busy indicator turns (it is among the ignored areas), the picture is one drawn after the input.
    void expectLooksAs(DesktopUser& user, const std::string& reference, const std::vector<Rect>& ignored)
    {
        const bool busyIndicatorTurns = std::find(ignored.begin(), ignored.end(), kBusyIndicator) != ignored.end();
        const ImagePtr picture =
            m_session.screenshot(user, ignored, busyIndicatorTurns ? std::optional(kBusyIndicator) : std::nullopt);
        ASSERT_TRUE(picture) << "no screenshot arrived for " << reference;
        EXPECT_EQ(compareWithReference(*picture, "demo", reference, kTolerance, ignored), "");
    }

    DemoSession m_session;
};

TEST_F(DemoStartScreen, ShowsTheSceneWithTheLoginWindowAndEndsCleanlyWhenTheWindowCloses)
{
    play([&](DesktopUser& user) {
        user.moveMouse(kAwayFromEverything.x, kAwayFromEverything.y);
        expectLooksAs(user, "startscreen", kAnimatedAndEmptyEditCursor);
        user.closeWindow();
    });
}

TEST_F(DemoStartScreen, TypingTabAndSpaceFillTheLoginWindowAndThePasswordStaysHidden)
{
    const ChildResult run = play([&](DesktopUser& user) {
        user.moveMouse(kAwayFromEverything.x, kAwayFromEverything.y);
        user.type("Tester");
        user.tap(XK_Tab);
        user.type("s3cret!");
        user.tap(XK_Tab);
        user.tap(XK_space);
        expectLooksAs(user, "login_filled", kAnimated);
        // Shift+Tab goes back to the password, Tab forward again and on to the Log in button.
        user.tap(XK_Tab, true);
        user.tap(XK_Tab);
        user.tap(XK_Tab);
        user.tap(XK_Return);
        expectLooksAs(user, "message", kAnimated);
        user.tap(XK_Return);
        user.closeWindow();
    });
    EXPECT_TRUE(contains(run.output, "[entergame] no login server to ask")) << run.output;
    EXPECT_FALSE(contains(run.output, "s3cret")) << "the password never reaches the log";
}

TEST_F(DemoStartScreen, SelectedTextStandsOutOfTheDarkField)
{
    play([&](DesktopUser& user) {
        user.moveMouse(kAwayFromEverything.x, kAwayFromEverything.y);
        user.type("Tester");
        // Shift+Home selects back to the start, where the cursor then blinks.
        user.tap(XK_Home, true);
        expectLooksAs(user, "login_selected", kAnimatedAndEmptyEditCursor);
        user.closeWindow();
    });
}

TEST_F(DemoStartScreen, TheOptionsButtonOpensTheOptionsAndEscapeClosesThem)
{
    play([&](DesktopUser& user) {
        user.click(kOptionsButton.x, kOptionsButton.y);
        // The window is up before the mouse goes to its check box: the click must not race its making.
        m_session.screenshot(user, kAnimated);
        // Hiding what moves leaves a still screen: nothing needs to be left out of the comparisons any more.
        // The first check box by the mouse, the next two by Tab and Space inside their panel.
        user.click(kFpsCheckBox.x, kFpsCheckBox.y);
        user.tap(XK_Tab);
        user.tap(XK_space);
        user.tap(XK_Tab);
        user.tap(XK_space);
        user.moveMouse(kAwayFromEverything.x, kAwayFromEverything.y);
        expectLooksAs(user, "options", {});
        // The scene behind stays still: the Options button keeps the focus it took with the click.
        user.tap(XK_Escape);
        expectLooksAs(user, "options_closed", {});
        user.closeWindow();
    });
}

TEST_F(DemoStartScreen, TheAccountNameIsRememberedForTheNextStartWhenAskedButNeverThePassword)
{
    play([&](DesktopUser& user) {
        user.type("tester");
        user.tap(XK_Tab);
        user.type("hidden");
        user.tap(XK_Tab);
        user.tap(XK_space);
        user.click(kLoginButton.x, kLoginButton.y);
        user.tap(XK_Escape);
        user.closeWindow();
    });
    play([&](DesktopUser& user) {
        user.moveMouse(kAwayFromEverything.x, kAwayFromEverything.y);
        user.tap(XK_Tab);
        user.tap(XK_Tab);
        expectLooksAs(user, "login_remembered", kAnimated);
        user.closeWindow();
    });
}

} // namespace
