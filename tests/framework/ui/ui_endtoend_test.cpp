#include "capturingdrawrecorder.h"
#include "framework/platform/platformwindow.h"
#include "framework/ui/textedit/uitextedit.h"
#include "support/referenceimage.h"
#include "uiscenetesting.h"

#include <SDL2/SDL.h>
#include <algorithm>

namespace {

constexpr Size kScreen{120, 80};

// A panel with a border, a label, a button and a draggable token, loaded from a layout document; the
// window's input events reach the UI manager as the application hands them over, and the interface pool is
// recorded, drawn by the main thread and read back.
constexpr const char* kLayout = R"(
Panel < UIWidget
  background-color: #283848
  border-width: 2
  border-color: #d0d0d0

Button < UIWidget
  background-color: #606060
  border-width: 1
  border-color: #101010
  color: #ffffff
  $hover:
    background-color: #5060c0
  $pressed:
    background-color: #c04040

Panel
  id: panel
  size: 120 80

  UIWidget
    id: label
    pos: 8 8
    color: #f0f0a0
    text-align: top left
    text-auto-resize: true
    text: Hello

  Button
    id: button
    pos: 64 50
    size: 46 20
    text: OK
    @onClick: self:getParent():getChildById('label'):setText('Clicked')

  UIWidget
    id: token
    pos: 12 50
    size: 12 12
    background-color: #e0c000
    draggable: true
    @onDragEnter: return true
    @onDragMove: function(self, pos) self:setPosition({x = pos.x - 6, y = pos.y - 6}) return true end
)";

class UIEndToEnd : public UISceneTest
{
protected:
    UIEndToEnd() : UISceneTest(kScreen) {}

    void SetUp() override
    {
        UISceneTest::SetUp();
        UIManager::Hooks hooks = g_ui.hooks();
        hooks.mousePosition = UIManager::windowMousePosition;
        g_ui.setHooks(std::move(hooks));
        g_window.setInputHandler([](const InputEvent& event) { g_ui.inputEvent(event); });
    }
    void TearDown() override
    {
        g_window.setInputHandler({});
        UISceneTest::TearDown();
    }

    // What the desktop sends, handled by the window's next poll; the logic thread's queue runs after it.
    static void deliver(const SDL_Event& event)
    {
        SDL_Event copy = event;
        SDL_PushEvent(&copy);
        g_window.poll();
        poll();
    }
    static void moveMouse(int x, int y)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        deliver(event);
    }
    static void leftButton(bool down)
    {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        deliver(event);
    }
};

TEST_F(UIEndToEnd, APanelDrivenByWindowInputLooksAsItsReference)
{
    const auto panel = g_ui.loadUIFromString(kLayout, root());
    ASSERT_TRUE(panel);
    poll();
    const auto button = panel->getChildById("button");
    const auto label = panel->getChildById("label");
    const auto token = panel->getChildById("token");
    ASSERT_TRUE(button && label && token);

    moveMouse(80, 60);
    EXPECT_TRUE(button->isHovered());
    leftButton(true);
    EXPECT_TRUE(button->isPressed());
    leftButton(false);
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(label->getText(), "Clicked");

    // The token follows the mouse once it has moved 4 pixels from the press.
    moveMouse(18, 56);
    leftButton(true);
    moveMouse(20, 57);
    EXPECT_FALSE(token->isDragging());
    moveMouse(22, 56);
    EXPECT_TRUE(token->isDragging());
    moveMouse(40, 36);
    leftButton(false);
    EXPECT_FALSE(token->isDragging());
    EXPECT_EQ(token->getPosition(), Point(34, 30));
    EXPECT_EQ(label->getText(), "Clicked");

    moveMouse(100, 66);
    EXPECT_TRUE(button->isHovered());
    const ImagePtr picture = screen();
    ASSERT_TRUE(picture);
    // llvmpipe draws the same picture every time; the tolerance covers rounding of the glyph sampling.
    EXPECT_EQ(compareWithReference(*picture, "framework/ui", "panel_after_input", 2), "");
}

} // namespace

namespace {

// Keys and text as the desktop sends them reach a focused text edit built from a document, and a script
// reads back what was typed.
TEST_F(UIEndToEnd, TypingIntoATextEditIsReadBackFromScripts)
{
    const auto edit = g_ui.loadUIFromString("UITextEdit\n  id: name\n  size: 100 16\n", root());
    ASSERT_TRUE(edit && edit->isTextEdit());
    poll();
    root()->focusChild(edit, Fw::ActiveFocusReason);
    expose("edit", edit);

    const auto key = [](SDL_Keycode code) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = code;
        deliver(event);
        event.type = SDL_KEYUP;
        event.key.state = SDL_RELEASED;
        deliver(event);
    };
    const auto text = [](const char* typed) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        SDL_strlcpy(event.text.text, typed, sizeof(event.text.text));
        deliver(event);
    };
    text("helo");
    key(SDLK_LEFT);
    text("l");
    key(SDLK_END);
    text("!");
    key(SDLK_BACKSPACE);
    EXPECT_EQ(eval("edit:getText()"), "hello");
    EXPECT_EQ(eval("edit:getCursorPos()"), "5");
}

} // namespace

namespace {

// Two edits as the player sees them: one with a selected word and the cursor at its end, and an empty one
// that shows its placeholder.
constexpr const char* kEdits = R"(
UIWidget
  size: 120 80
  background-color: #304050

  UITextEdit
    id: name
    pos: 8 8
    size: 104 18
    padding: 3
    background-color: #101418
    color: #f0f0f0
    selection-color: #101418
    selection-background-color: #90c8ff
    text: Hello world

  UITextEdit
    id: password
    pos: 8 34
    size: 104 18
    padding: 3
    background-color: #101418
    color: #f0f0f0
    text-hidden: true
    placeholder: password
    placeholder-color: #909090
)";

TEST_F(UIEndToEnd, TextEditsShowTheirTextSelectionCursorAndPlaceholder)
{
    const auto panel = g_ui.loadUIFromString(kEdits, root());
    ASSERT_TRUE(panel);
    poll();
    const auto name = std::dynamic_pointer_cast<UITextEdit>(panel->getChildById("name"));
    const auto password = std::dynamic_pointer_cast<UITextEdit>(panel->getChildById("password"));
    ASSERT_TRUE(name && password);
    panel->focusChild(name, Fw::KeyboardFocusReason);
    name->setSelection(0, 5);

    const ImagePtr picture = screen();
    ASSERT_TRUE(picture);
    EXPECT_EQ(compareWithReference(*picture, "framework/ui", "text_edits", 2), "");

    // A placeholder colour of nothing hides the placeholder.
    CapturingDrawRecorder recorder;
    g_ui.setDrawRecorder(&recorder);
    password->setPlaceholderColor(Color(0, 0, 0, 0));
    password->drawSelf(DrawPoolType::FOREGROUND);
    g_ui.setDrawRecorder(nullptr);
    const auto lines = recorder.take();
    EXPECT_TRUE(
        std::none_of(lines.begin(), lines.end(), [](const std::string& line) { return line.starts_with("texture"); }));
}

constexpr const char* kColoredEdit = R"(
UITextEdit
  size: 120 24
  padding: 5
  background-color: #101418
  color: #f0f0f0
  selection-color: #101418
  selection-background-color: #90c8ff
  cursor-visible: false
)";

TEST_F(UIEndToEnd, ATextEditShowsItsColourRunsUnderItsSelectionAndUnderlinesItsSpans)
{
    const auto edit = std::dynamic_pointer_cast<UITextEdit>(g_ui.loadUIFromString(kColoredEdit, root()));
    ASSERT_TRUE(edit);
    edit->setEventListener(EVENT_TEXT_CLICK);
    edit->setColoredText("go {[text-event]north[/text-event], #ff6040} or {west, #60ff60}");
    edit->setSelection(6, 13);
    poll();

    const ImagePtr picture = screen();
    ASSERT_TRUE(picture);
    EXPECT_EQ(compareWithReference(*picture, "framework/ui", "colored_text_edit", 2), "");
}

} // namespace
