/*
 * Checks how key, text and mouse input turns into the engine's events, along two routes.
 * SDLWindowInput pushes SDL events straight into the queue, where one poll handles them;
 * SDLWindowTyping sends keys through the X server to the focused window and has to wait for them
 * to arrive. Both collect into events through the input handler, and got cuts each event down to
 * the three fields the key tests compare. Modifiers and mouse fields are read from the events
 * directly.
 */
#include <X11/keysym.h>

#include "sdlwindowtesting.h"
#include "xclient.h"

namespace {

// A key or text event reduced to what the expected lists state; the defaulted comparison lets
// whole vectors be checked, including their order and length.
struct Got
{
    Fw::InputEventType type;
    int key;
    std::string text;

    bool operator==(const Got&) const = default;
};

// Gives readable output when a comparison fails; it must stay in the namespace of Got for the test
// library to find it.
std::ostream& operator<<(std::ostream& out, const Got& got)
{
    return out << "{type " << int(got.type) << ", key " << got.key << ", text \"" << got.text << "\"}";
}

class SDLWindowInput : public SDLWindowTest
{
protected:
    std::vector<Got> got() const
    {
        std::vector<Got> result;
        for (const auto& event : events)
            result.push_back({event.type, event.keyCode, event.keyText});
        return result;
    }
};

constexpr auto Down = Fw::KeyDownInputEvent;
constexpr auto Press = Fw::KeyPressInputEvent;
constexpr auto Up = Fw::KeyUpInputEvent;
constexpr auto Text = Fw::KeyTextInputEvent;

TEST_F(SDLWindowInput, CtrlAloneGivesNoEventAndCtrlAGivesTheLetterWithItsModifier)
{
    pushKey(true, SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL);
    window->poll();
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(window->isKeyPressed(Fw::KeyCtrl));
    EXPECT_EQ(listenerCalls, 1) << "listeners see every key message";

    pushKey(true, SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL);
    window->poll();
    // One key message gives two events, a down and a press. The key is 65, the capital's ASCII
    // code, although SDLK_a is 97.
    const std::vector<Got> expected{{Down, 65, ""}, {Press, 65, ""}};
    EXPECT_EQ(got(), expected);
    EXPECT_EQ(events[0].keyboardModifiers, Fw::KeyboardCtrlModifier);
    EXPECT_EQ(window->getKeyboardModifiers(), Fw::KeyboardCtrlModifier);
    EXPECT_TRUE(window->isKeyPressed(Fw::KeyA));
    EXPECT_EQ(listenerCalls, 2);
}

TEST_F(SDLWindowInput, TheKeypadNavigatesWithoutNumLockAndOnlyTypesWithIt)
{
    pushKey(true, SDL_SCANCODE_KP_7, SDLK_KP_7);
    pushKey(false, SDL_SCANCODE_KP_7, SDLK_KP_7);
    pushKey(true, SDL_SCANCODE_HOME, SDLK_HOME);
    // With Num Lock in the modifiers the same key gives no key event; the only trace of it is the
    // text pushed next. Home above is never released, so it adds a down and a press but no up.
    pushKey(true, SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM);
    pushText("7");
    window->poll();
    const std::vector<Got> expected{{Down, 148, ""}, {Press, 148, ""}, {Up, 148, ""},
                                    {Down, 10, ""},  {Press, 10, ""},  {Text, 0, "7"}};
    EXPECT_EQ(got(), expected);
}

TEST_F(SDLWindowInput, TypedTextArrivesAsOneLatin1BytePerCharacter)
{
    pushText("\xc3\xa9");                  // é
    pushText("\xe2\x82\xac");              // € is not in Latin-1
    pushText("a\xc3\xbf\xf0\x9f\x99\x82"); // a, ÿ and an emoji
    pushText("\t");
    window->poll();
    // A text message is split into one event per character: the third gives a and ÿ separately and
    // nothing for the emoji. The euro sign and the tab give no event.
    const std::vector<Got> expected{{Text, 0, "\xe9"}, {Text, 0, "a"}, {Text, 0, "\xff"}};
    EXPECT_EQ(got(), expected);
}

TEST_F(SDLWindowInput, AltF4AsksTheCloseHandlerAndIsNoKey)
{
    pushKey(true, SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT);
    // A later key still arrives as usual, and the expected list shows that F4 left nothing before
    // it.
    pushKey(true, SDL_SCANCODE_F6, SDLK_F6);
    window->poll();
    EXPECT_EQ(closeRequests, 1);
    const std::vector<Got> expected{{Down, 134, ""}, {Press, 134, ""}};
    EXPECT_EQ(got(), expected);
}

TEST_F(SDLWindowInput, LosingFocusReleasesTheHeldKeys)
{
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    pushKey(true, SDL_SCANCODE_W, SDLK_w);
    pushKey(true, SDL_SCANCODE_A, SDLK_a);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    window->poll();
    EXPECT_FALSE(window->hasFocus());
    // No key up was pushed: both releases come from the loss of focus. Without them the keys would
    // stay held, as their real key ups would go to another window.
    const std::vector<Got> expected{{Down, 87, ""},  {Press, 87, ""}, {Down, 65, ""},
                                    {Press, 65, ""}, {Up, 65, ""},    {Up, 87, ""}};
    EXPECT_EQ(got(), expected);
}

TEST_F(SDLWindowInput, MousePositionsStayInsideTheClientAreaAndButtonsKeepThem)
{
    showAndWait();
    pushMotion(100, 40);
    pushMotion(700, -5); // captured outside while a button is held
    window->poll();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, Fw::MouseMoveInputEvent);
    // x = 700 is held at the width, 600, and y = -5 at 0. The distance is taken from the held
    // position: 600 - 100 = 500 and 0 - 40 = -40.
    EXPECT_EQ(events[1].mousePos, Point(600, 0));
    EXPECT_EQ(events[1].mouseMoved, Point(500, -40));
    EXPECT_EQ(window->getMousePosition(), Point(600, 0));
    events.clear();

    pushButton(true, SDL_BUTTON_RIGHT);
    pushButton(true, SDL_BUTTON_X1);
    // Only the sign counts: a wheel step of 2 gives one event upwards, as -1 gives one downwards.
    pushWheel(2);
    pushWheel(-1);
    pushButton(false, SDL_BUTTON_RIGHT);
    window->poll();
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].type, Fw::MousePressInputEvent);
    EXPECT_EQ(events[0].mouseButton, Fw::MouseRightButton);
    EXPECT_EQ(events[0].mousePos, Point(600, 0)) << "the position of the last move";
    EXPECT_EQ(events[1].mouseButton, Fw::MouseXButton1);
    EXPECT_EQ(events[2].type, Fw::MouseWheelInputEvent);
    EXPECT_EQ(events[2].wheelDirection, Fw::MouseWheelUp);
    EXPECT_EQ(events[2].mouseButton, Fw::MouseMidButton);
    EXPECT_EQ(events[3].wheelDirection, Fw::MouseWheelDown);
    EXPECT_EQ(events[4].type, Fw::MouseReleaseInputEvent);
    EXPECT_EQ(events[4].mouseButton, Fw::MouseRightButton);

    EXPECT_TRUE(window->isMouseButtonPressed(Fw::MouseRightButton)) << "until the logic thread gets there";
    // The release event has already reached the handler, but the button's state is cleared by work
    // waiting in this dispatcher. The other button was never released and stays pressed.
    g_dispatcher.poll();
    EXPECT_FALSE(window->isMouseButtonPressed(Fw::MouseRightButton));
    EXPECT_TRUE(window->isMouseButtonPressed(Fw::MouseXButton1));
}

// Keys typed through the X server, as a person types them.
class SDLWindowTyping : public SDLWindowInput
{
protected:
    void SetUp() override
    {
        SDLWindowInput::SetUp();
        ASSERT_TRUE(x.isOpen());
        if (x.numLockOn()) x.tap(XK_Num_Lock); // left on by a test that ended early
        showAndWait();
        // The server sends typed keys to the focused window, so the tests may type only once the
        // window reports the focus. Events gathered until then are dropped.
        x.focus(XClient::windowOf(sdlWindow()));
        ASSERT_TRUE(pollUntil([this] { return window->hasFocus(); }));
        events.clear();
    }
    void TearDown() override
    {
        // Num Lock belongs to the X server and outlives the window, so it is switched off for the
        // tests that follow. The first check covers a SetUp that stopped because the server could
        // not be reached.
        if (x.isOpen() && x.numLockOn()) x.tap(XK_Num_Lock);
        SDLWindowInput::TearDown();
    }

    // Polls until `count` events have arrived.
    bool receive(size_t count)
    {
        return pollUntil([&] { return events.size() >= count; });
    }

    XClient x;
};

TEST_F(SDLWindowTyping, KeypadSevenIsHomeOfTheKeypadWithoutNumLockAndTypesSevenWithIt)
{
    x.tap(XK_KP_Home);
    x.tap(XK_Home);
    // Two taps of three events each: down, press and up.
    ASSERT_TRUE(receive(6));
    const std::vector<Got> withoutNumLock{{Down, 148, ""}, {Press, 148, ""}, {Up, 148, ""},
                                          {Down, 10, ""},  {Press, 10, ""},  {Up, 10, ""}};
    EXPECT_EQ(got(), withoutNumLock);
    events.clear();

    x.tap(XK_Num_Lock);
    // Num Lock is a key with its own three events; they are waited for and dropped so that only
    // the keypad's remain.
    ASSERT_TRUE(receive(3));
    events.clear();
    x.tap(XK_KP_Home);
    ASSERT_TRUE(receive(1));
    // One more poll picks up a stray key event, which would make the list longer than expected.
    window->poll();
    const std::vector<Got> withNumLock{{Text, 0, "7"}};
    EXPECT_EQ(got(), withNumLock);
}

TEST_F(SDLWindowTyping, ShiftedLettersTypeCapitalsAndCarryShift)
{
    x.press(XK_Shift_L);
    x.tap(XK_e);
    x.release(XK_Shift_L);
    // Shift gives no event of its own, so the letter's four are all there is: the text comes
    // between its press and its release.
    ASSERT_TRUE(receive(4));
    window->poll();
    const std::vector<Got> expected{{Down, 69, ""}, {Press, 69, ""}, {Text, 0, "E"}, {Up, 69, ""}};
    EXPECT_EQ(got(), expected);
    EXPECT_EQ(events[0].keyboardModifiers, Fw::KeyboardShiftModifier);
}

} // namespace
