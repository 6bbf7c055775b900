/*
 * Checks how the window code turns key and button calls into input events, using a FakeWindow that
 * the tests press, release and poll themselves. WindowInput records each event given to the input
 * handler and sets g_clock by hand, so that repeats fall on exact milliseconds. WindowButtons
 * queues the events on g_dispatcher instead, because a released button is cleared there and its
 * state has to agree with the events queued around it. The last test is about the geometry kept
 * from before maximizing or going fullscreen.
 */
#include <vector>

#include <gtest/gtest.h>

#include "framework/app/eventdispatcher.h"
#include "framework/core/clock.h"
#include "support/fakewindow.h"

namespace {

// What a handler saw of one event.
struct Seen
{
    Fw::InputEventType type;
    int key;
    int autoRepeatTicks;

    bool operator==(const Seen&) const = default;
};

// Google Test finds this operator through the type's namespace and prints the fields when a
// comparison fails, where it would otherwise show raw bytes.
std::ostream& operator<<(std::ostream& out, const Seen& seen)
{
    return out << "{type " << int(seen.type) << ", key " << seen.key << ", repeat " << seen.autoRepeatTicks << "}";
}

constexpr Fw::InputEventType Down = Fw::KeyDownInputEvent;
constexpr Fw::InputEventType Press = Fw::KeyPressInputEvent;
constexpr Fw::InputEventType Up = Fw::KeyUpInputEvent;

// A window on a frame clock that only the test moves, with a handler that records every event.
class WindowInput : public testing::Test
{
protected:
    void SetUp() override
    {
        g_clock.set(1'000'000); // 1000 ms; the window's repeat timer starts here
        window = std::make_unique<FakeWindow>();
        window->setInputHandler([this](const InputEvent& event) {
            seen.push_back({event.type, event.keyCode, event.autoRepeatTicks});
        });
    }

    // Moves the clock on one millisecond at a time, polling the window at each, as frames would.
    void runFor(int ms, Fw::Key alsoRepeatedBySystem = Fw::KeyUnknown)
    {
        // The clock moves first, so the poll of the first pass already happens 1 ms after the
        // start. g_clock counts microseconds, hence the 1000.
        for (int i = 0; i < ms; ++i) {
            g_clock.set(g_clock.micros() + 1000);
            if (alsoRepeatedBySystem != Fw::KeyUnknown) window->pressKey(alsoRepeatedBySystem);
            window->poll();
        }
    }

    std::unique_ptr<FakeWindow> window;
    std::vector<Seen> seen;
};

TEST_F(WindowInput, AHeldKeyRepeatsItsPressEveryThirtyMillisecondsAndGoesDownOnce)
{
    window->pressKey(Fw::KeyA);
    runFor(95, Fw::KeyA); // the system's own repeat presses the key again at every step: no new key-down
    EXPECT_TRUE(window->isKeyPressed(Fw::KeyA));
    window->releaseKey(Fw::KeyA);
    window->releaseKey(Fw::KeyA);

    // The 95 ms hold three repeats, at 30, 60 and 90; the next would be due at 120. The last field
    // is the time since the key went down. The second releaseKey finds the key up already and adds
    // no event.
    const std::vector<Seen> expected{{Down, Fw::KeyA, 0},   {Press, Fw::KeyA, 0},  {Press, Fw::KeyA, 30},
                                     {Press, Fw::KeyA, 60}, {Press, Fw::KeyA, 90}, {Up, Fw::KeyA, 0}};
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(window->isKeyPressed(Fw::KeyA));
}

TEST_F(WindowInput, AKeyDelayOfZeroRepeatsAtEveryScanOfTwoMilliseconds)
{
    // The delay is set for one key only. Zero does not mean a repeat at every poll: held keys are
    // scanned every 2 ms, so ten polls 1 ms apart give five repeats, at 2, 4, 6, 8 and 10.
    window->setKeyDelay(Fw::KeyEnter, 0);
    window->pressKey(Fw::KeyEnter);
    seen.clear();
    runFor(10);
    ASSERT_EQ(seen.size(), 5u);
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], (Seen{Press, Fw::KeyEnter, 2 * int(i + 1)}));
}

TEST_F(WindowInput, ReleasingNumLockReleasesTheHeldKeypadDigitsFirst)
{
    window->pressKey(static_cast<Fw::Key>(148)); // keypad 7 without Num Lock
    window->pressKey(static_cast<Fw::Key>(142)); // keypad 1
    window->pressKey(Fw::KeyNumLock);
    seen.clear();
    window->releaseKey(Fw::KeyNumLock);
    // The keypad keys have these codes only while Num Lock is off, so after the switch their own
    // release could come under another code and leave 148 and 142 held. They are therefore
    // released before Num Lock, in ascending order although 148 was pressed first.
    const std::vector<Seen> expected{{Up, 142, 0}, {Up, 148, 0}, {Up, Fw::KeyNumLock, 0}};
    EXPECT_EQ(seen, expected);
}

TEST_F(WindowInput, LosingFocusReleasesEveryHeldKeyInAscendingOrderAndEveryButton)
{
    window->pressKey(Fw::KeyF12);
    window->pressKey(Fw::KeyA);
    window->pressKey(Fw::KeyNumpad9);
    window->pressKey(Fw::KeyHome);
    window->pressMouseButton(Fw::MouseLeftButton);
    window->pressMouseButton(Fw::MouseXButton2);
    window->setKeyboardModifiers(Fw::KeyboardCtrlModifier | Fw::KeyboardShiftModifier);
    seen.clear();

    window->releaseHeldKeys();
    // The keys went down as F12, A, keypad 9, Home, but they are released by key code. The two
    // mouse buttons are let go without an event of their own, as the list must match exactly.
    const std::vector<Seen> expected{
        {Up, Fw::KeyHome, 0}, {Up, Fw::KeyA, 0}, {Up, Fw::KeyF12, 0}, {Up, Fw::KeyNumpad9, 0}};
    EXPECT_EQ(seen, expected);
    // MouseNoButton asks whether any button at all is held.
    EXPECT_FALSE(window->isMouseButtonPressed(Fw::MouseNoButton));
    EXPECT_EQ(window->getKeyboardModifiers(), 0);
}

TEST_F(WindowInput, KeyCodesAboveTheTableAreNeverPressed)
{
    // Code 200 lies beyond the key table, so setting a delay for it must have no effect, and
    // pressing it must neither mark a key as held nor produce an event. KeyUnknown is dropped in
    // the same way.
    window->setKeyDelay(static_cast<Fw::Key>(200), 5);
    window->pressKey(static_cast<Fw::Key>(200));
    window->pressKey(Fw::KeyUnknown);
    EXPECT_FALSE(window->isKeyPressed(static_cast<Fw::Key>(200)));
    EXPECT_FALSE(window->isKeyPressed(Fw::KeyUnknown));
    EXPECT_TRUE(seen.empty());
}

// The application forwards every input event to the logic thread; the button states it reads there must
// match the order of the events.
class WindowButtons : public WindowInput
{
protected:
    void SetUp() override
    {
        WindowInput::SetUp();
        g_dispatcher.init();
        // Takes the place of the recorder set by the base class. The type is copied now, because
        // the event is only a reference, while the button is read when the dispatcher runs the
        // lambda: that later moment is the one these tests are about.
        window->setInputHandler([this](const InputEvent& event) {
            const auto type = event.type;
            g_dispatcher.addEvent(
                [this, type] { seenHeld.emplace_back(type, window->isMouseButtonPressed(Fw::MouseLeftButton)); });
        });
    }
    void TearDown() override { g_dispatcher.shutdown(); }

    std::vector<std::pair<Fw::InputEventType, bool>> seenHeld;
};

TEST_F(WindowButtons, EventsQueuedBeforeTheReleaseSeeTheButtonHeldAndTheReleaseSeesItGone)
{
    window->pressMouseButton(Fw::MouseLeftButton);
    EXPECT_TRUE(window->isMouseButtonPressed(Fw::MouseLeftButton)); // at once, on the main thread
    window->handOut(Fw::MouseMoveInputEvent);
    window->releaseMouseButton(Fw::MouseLeftButton);
    EXPECT_TRUE(window->isMouseButtonPressed(Fw::MouseLeftButton)); // until the logic thread gets there
    window->handOut(Fw::MouseMoveInputEvent);
    // Runs the queue in order: press, move, release, move. The button is cleared in that same
    // queue, after the first move and before the release event, so the release is the first to
    // read false.
    g_dispatcher.poll();

    const std::vector<std::pair<Fw::InputEventType, bool>> expected{{Fw::MousePressInputEvent, true},
                                                                    {Fw::MouseMoveInputEvent, true},
                                                                    {Fw::MouseReleaseInputEvent, false},
                                                                    {Fw::MouseMoveInputEvent, false}};
    EXPECT_EQ(seenHeld, expected);
}

TEST_F(WindowButtons, ASecondPressBeforeTheFirstReleaseIsClearedStaysHeld)
{
    window->pressMouseButton(Fw::MouseLeftButton);
    window->releaseMouseButton(Fw::MouseLeftButton);
    window->pressMouseButton(Fw::MouseLeftButton);
    // The clear left by the first release runs only now, after the second press. It may undo just
    // the press it belongs to, so the button stays held.
    g_dispatcher.poll();
    EXPECT_TRUE(window->isMouseButtonPressed(Fw::MouseLeftButton));
    EXPECT_TRUE(window->isMouseButtonPressed(Fw::MouseNoButton));
    EXPECT_FALSE(window->isMouseButtonPressed(Fw::MouseRightButton));

    window->releaseMouseButton(Fw::MouseLeftButton);
    g_dispatcher.poll();
    EXPECT_FALSE(window->isMouseButtonPressed(Fw::MouseNoButton));
}

TEST(WindowGeometry, TheUnmaximizedGeometryStaysWhileMaximizedOrFullscreen)
{
    FakeWindow window;
    window.move({10, 20});
    window.resize({800, 600});
    window.storeUnmaximizedGeometry();
    EXPECT_EQ(window.getUnmaximizedPos(), Point(10, 20));
    EXPECT_EQ(window.getUnmaximizedSize(), Size(800, 600));

    window.maximize();
    window.move({0, 0});
    window.resize({1920, 1080});
    // While the window is maximized the call must keep the old values: 1920x1080 is the size of
    // the maximized window, not the one to return to.
    window.storeUnmaximizedGeometry();
    EXPECT_EQ(window.getUnmaximizedSize(), Size(800, 600));

    // A second window, never maximized, so that fullscreen alone has to hold the stored size.
    FakeWindow fullscreen;
    fullscreen.resize({640, 480});
    fullscreen.storeUnmaximizedGeometry();
    fullscreen.setFullscreen(true);
    fullscreen.resize({1920, 1080});
    fullscreen.storeUnmaximizedGeometry();
    EXPECT_EQ(fullscreen.getUnmaximizedSize(), Size(640, 480));
}

} // namespace
