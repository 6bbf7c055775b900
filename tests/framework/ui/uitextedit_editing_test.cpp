/*
 * Drives a text edit with typed text, key presses, pastes and direct calls, and checks the text,
 * cursor and selection they leave. Steps go straight to the edit's event handlers, so neither
 * focus nor the UI manager's dispatch plays a part in them. The clipboard is a string of the
 * fixture that the edit reaches through the UI manager's hooks, so a test can preset it and see
 * what was written. Key sequences run from a table, each case on a fresh edit, while the last test
 * weighs the heap around an edit that holds megabytes.
 */
#include "framework/ui/textedit/uitextedit.h"
#include "uitesting.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// GCC ships the sanitizer's runtime without its interface headers.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

constexpr int Ctrl = Fw::KeyboardCtrlModifier;
constexpr int Shift = Fw::KeyboardShiftModifier;

// A key press, or typed text when `text` is not empty.
struct EditStep
{
    int modifiers = 0;
    Fw::Key key = Fw::KeyUnknown;
    // Decides the kind of step: when it is not empty, `modifiers` and `key` are ignored.
    std::string text;
};

EditStep key(Fw::Key key, int modifiers = 0)
{
    return {modifiers, key, {}};
}
// The text must not be empty, or the step would count as a press of KeyUnknown.
EditStep typed(std::string text)
{
    return {0, Fw::KeyUnknown, std::move(text)};
}
// What the heap holds now, so that a test can weigh what an object keeps.
size_t heapBytesInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    // Small blocks are counted in uordblks, but malloc maps large ones on their own and counts
    // them in hblkhd. A string of megabytes would be missed without the second term.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// Letter keys have the code of their ASCII capital, so the letter must be given as 'A', not 'a'.
EditStep letter(char capital, int modifiers)
{
    return {modifiers, static_cast<Fw::Key>(capital), {}};
}

class TextEditTest : public UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // Works on a copy of the hooks that UITest has set and adds to it, since setHooks with a
        // new object would lose the mouse position and repaint hooks. The lambdas hold `this`; the
        // base TearDown empties the hooks before the fixture goes away.
        auto hooks = g_ui.hooks();
        hooks.getClipboardText = [this] { return m_clipboard; };
        hooks.setClipboardText = [this](const std::string& text) { m_clipboard = text; };
        hooks.keyboardModifiers = [this] { return m_modifiers; };
        g_ui.setHooks(std::move(hooks));
    }

    // The text is set before the cursor, so that the position applies to the new text; -1 puts the
    // cursor at the end. The edit also stays in the fixture's list of made widgets until TearDown.
    std::shared_ptr<UITextEdit> makeEdit(const std::string& text, int32_t cursor)
    {
        auto edit = make<UITextEdit>(root());
        edit->setText(text);
        edit->setCursorPos(cursor);
        return edit;
    }

    std::string m_clipboard;
    // Answers the edit when it asks for the modifiers itself; those of a step go to onKeyPress as
    // an argument.
    int m_modifiers = 0;
};

// Opens the event handlers to the tests, which drive them as the UI manager would.
struct TestableEdit : UITextEdit
{
    using UITextEdit::onKeyPress;
    using UITextEdit::onKeyText;
};
bool pressOn(UITextEdit& edit, const EditStep& step)
{
    auto& open = static_cast<TestableEdit&>(edit);
    // The answer is the handler's own: false means that the edit leaves the event to others.
    return step.text.empty() ? open.onKeyPress(step.key, step.modifiers, 0) : open.onKeyText(step.text);
}

struct EditKeyCase
{
    const char* name;
    std::string text;
    int32_t cursor;
    // Runs after the text and the cursor are set, so a selection made here refers to the text of
    // the case.
    std::function<void(UITextEdit&)> setup;
    std::vector<EditStep> steps;
    std::string expectedText;
    int32_t expectedCursor;
    // Both ends at 0, the default, stand for no selection.
    int32_t selectionStart = 0;
    int32_t selectionEnd = 0;
    // The answer to the last step only; those of earlier steps are not checked. It is not the same
    // as success: typing past the limit changes nothing and still answers true, while
    // Ctrl+Backspace on a selection deletes it and answers false.
    bool lastAnswer = true;
};

// The table loop calls `setup` without a check, and an empty std::function would throw, so cases
// without a setup need this one.
void noSetup(UITextEdit&) {}

TEST_F(TextEditTest, KeySequencesLeaveTextCursorAndSelection)
{
    // The limit applies to the length that would result: "abc" and "xyz" make 6, over 5, so
    // nothing of the paste goes in, not even the two characters that would fit.
    const auto maxFive = [](UITextEdit& edit) { edit.setMaxLength(5); };
    const auto digits = [](UITextEdit& edit) { edit.setValidCharacters("0123456789"); };
    const auto multiline = [](UITextEdit& edit) { edit.setMultiline(true); };
    const auto shiftNavigation = [](UITextEdit& edit) { edit.setShiftNavigation(true); };
    // Selecting with Shift keeps the end where it began: from 1, three Shift+Right move the cursor
    // to 4 and select 1 to 4, and Shift+Left then moves only the cursor's end, leaving 1 to 3.
    // Ctrl+Backspace at 11 in "hello world" stops at 6, so the space before the word stays.
    const std::vector<EditKeyCase> cases = {
        {"typing up to the limit", "abcd", 4, maxFive, {typed("e")}, "abcde", 5},
        {"typing past the limit", "abcd", 4, maxFive, {typed("e"), typed("f")}, "abcde", 5},
        {"a paste past the limit is refused whole", "abc", 3, maxFive, {typed("xyz")}, "abc", 3},
        {"an invalid character refuses the whole text", "", 0, digits, {typed("12a")}, "", 0},
        {"valid characters pass", "", 0, digits, {typed("12")}, "12", 2},
        {"Enter at the start of a multi-line edit", "ab", 0, multiline, {key(Fw::KeyEnter)}, "\nab", 1},
        {"Enter in a single-line edit", "ab", 1, noSetup, {key(Fw::KeyEnter)}, "ab", 1, 0, 0, false},
        {"Delete at the end removes the last character", "abc", 3, noSetup, {key(Fw::KeyDelete)}, "ab", 2},
        {"Backspace at 0 removes nothing", "abc", 0, noSetup, {key(Fw::KeyBackspace)}, "abc", 0},
        {"Right at the end wraps to 0", "abc", 3, noSetup, {key(Fw::KeyRight)}, "abc", 0},
        {"Left at 0 wraps to the end", "abc", 0, noSetup, {key(Fw::KeyLeft)}, "abc", 3},
        {"Ctrl+Backspace removes the word before the cursor",
         "hello world",
         11,
         noSetup,
         {key(Fw::KeyBackspace, Ctrl)},
         "hello ",
         6},
        {"Ctrl+Backspace at 0 removes nothing",
         "hello world",
         0,
         noSetup,
         {key(Fw::KeyBackspace, Ctrl)},
         "hello world",
         0},
        {"Ctrl+Backspace deletes a selection and passes the key on",
         "hello world",
         11,
         [](UITextEdit& edit) { edit.setSelection(0, 6); },
         {key(Fw::KeyBackspace, Ctrl)},
         "world",
         0,
         0,
         0,
         false},
        {"Shift+Right three times selects",
         "abcdef",
         1,
         noSetup,
         {key(Fw::KeyRight, Shift), key(Fw::KeyRight, Shift), key(Fw::KeyRight, Shift)},
         "abcdef",
         4,
         1,
         4},
        {"then Shift+Left shrinks the selection",
         "abcdef",
         1,
         noSetup,
         {key(Fw::KeyRight, Shift), key(Fw::KeyRight, Shift), key(Fw::KeyRight, Shift), key(Fw::KeyLeft, Shift)},
         "abcdef",
         3,
         1,
         3},
        {"Shift+End selects to the end", "abcdef", 2, noSetup, {key(Fw::KeyEnd, Shift)}, "abcdef", 6, 2, 6},
        {"Home goes to the start of the line", "ab\ncd", 4, multiline, {key(Fw::KeyHome)}, "ab\ncd", 3},
        {"End goes to the end of the line", "ab\ncd", 1, multiline, {key(Fw::KeyEnd)}, "ab\ncd", 2},
        {"Ctrl+A selects all", "abc", 1, noSetup, {letter('A', Ctrl)}, "abc", 1, 0, 3},
        {"Ctrl+Shift+A is not a row of the table",
         "abc",
         1,
         noSetup,
         {letter('A', Ctrl | Shift)},
         "abc",
         1,
         0,
         0,
         false},
        {"shift navigation leaves plain Left to others",
         "abc",
         1,
         shiftNavigation,
         {key(Fw::KeyLeft)},
         "abc",
         1,
         0,
         0,
         false},
        {"shift navigation leaves Tab to others", "abc", 1, shiftNavigation, {key(Fw::KeyTab)}, "abc", 1, 0, 0, false},
        {"shift navigation moves with Shift without selecting",
         "abc",
         1,
         shiftNavigation,
         {key(Fw::KeyRight, Shift)},
         "abc",
         2},
        {"typing replaces the selection",
         "abcdef",
         0,
         [](UITextEdit& edit) { edit.setSelection(1, 5); },
         {typed("X")},
         "aXf",
         2},
        {"DEL as text is refused", "abc", 3, noSetup, {typed("\x7f")}, "abc", 3, 0, 0, false},
        {"a read-only edit refuses typing",
         "abc",
         3,
         [](UITextEdit& edit) { edit.setEditable(false); },
         {typed("d")},
         "abc",
         3,
         0,
         0,
         false},
    };
    for (const auto& c : cases) {
        const auto edit = makeEdit(c.text, c.cursor);
        c.setup(*edit);
        bool answer = false;
        // Each step works on what the one before it left, and overwrites its answer.
        for (const auto& step : c.steps)
            answer = pressOn(*edit, step);
        EXPECT_EQ(edit->getText(), c.expectedText) << c.name;
        EXPECT_EQ(edit->getCursorPos(), c.expectedCursor) << c.name;
        EXPECT_EQ(edit->getSelectionStart(), c.selectionStart) << c.name;
        EXPECT_EQ(edit->getSelectionEnd(), c.selectionEnd) << c.name;
        EXPECT_EQ(answer, c.lastAnswer) << c.name;
    }
}

TEST_F(TextEditTest, PasteCleansLineBreaksAndTabsUnlessMultiline)
{
    const auto single = makeEdit("", 0);
    // The line feed becomes one space, the tab four, and the carriage return is dropped: 1 + 1 + 1
    // + 4 + 1 makes the 8 characters after which the cursor stands.
    m_clipboard = "a\nb\tc\r";
    EXPECT_TRUE(pressOn(*single, letter('V', Ctrl)));
    EXPECT_EQ(single->getText(), "a b    c");
    EXPECT_EQ(single->getCursorPos(), 8);

    const auto multi = makeEdit("", 0);
    multi->setMultiline(true);
    // A multi-line edit keeps the line feed, but still loses the carriage return before it.
    multi->paste("a\r\nb");
    EXPECT_EQ(multi->getText(), "a\nb");
}

TEST_F(TextEditTest, CopyAndCutUseTheClipboard)
{
    const auto edit = makeEdit("hello world", 0);
    edit->setSelection(6, 11);
    EXPECT_TRUE(pressOn(*edit, letter('C', Ctrl)));
    EXPECT_EQ(m_clipboard, "world");
    // Copying has left the selection in place, so the cut takes the same "world".
    EXPECT_TRUE(pressOn(*edit, letter('X', Ctrl)));
    EXPECT_EQ(edit->getText(), "hello ");
    m_clipboard = "";
    EXPECT_EQ(edit->copy(), "");
    EXPECT_EQ(m_clipboard, "") << "a copy without a selection leaves the clipboard alone";
}

TEST_F(TextEditTest, HiddenTextNeverReachesTheClipboard)
{
    const auto edit = makeEdit("secret", 6);
    edit->setTextHidden(true);
    EXPECT_EQ(edit->getDisplayedText(), "******");
    // A marker that is not part of the text, so that any write by the copies and cuts below would
    // show.
    m_clipboard = "before";
    edit->selectAll();
    pressOn(*edit, letter('C', Ctrl));
    pressOn(*edit, letter('X', Ctrl));
    EXPECT_EQ(edit->copy(), "");
    EXPECT_EQ(edit->cut(), "");
    EXPECT_EQ(m_clipboard, "before");
    EXPECT_EQ(edit->getText(), "secret") << "a refused cut deletes nothing";

    // Typing and pasting still work in a password field.
    edit->clearSelection();
    edit->setCursorPos(-1);
    pressOn(*edit, typed("1"));
    // The clipboard still holds the marker, which is pasted after the typed "1".
    pressOn(*edit, letter('V', Ctrl));
    EXPECT_EQ(edit->getText(), "secret1before");

    // Only the hidden state blocks copying: once the text is shown again, the same calls deliver
    // it.
    edit->setTextHidden(false);
    edit->selectAll();
    EXPECT_EQ(edit->copy(), "secret1before");
}

TEST_F(TextEditTest, SelectionIsOrderedAndClamped)
{
    const auto edit = makeEdit("abcd", 0);
    // The text has 4 characters, so 5 is clamped to 4 and the ends are swapped: 2 to 4.
    edit->setSelection(5, 2);
    EXPECT_EQ(edit->getSelectionStart(), 2);
    EXPECT_EQ(edit->getSelectionEnd(), 4);
    edit->setSelection(-3, 99);
    EXPECT_EQ(edit->getSelectionStart(), 0);
    EXPECT_EQ(edit->getSelectionEnd(), 4);
    EXPECT_EQ(edit->getSelection(), "abcd");
    // An end of -1 means the end of the text, unlike the start of -3 above, which is clamped to 0.
    edit->setSelection(1, -1);
    EXPECT_EQ(edit->getSelectionStart(), 1);
    EXPECT_EQ(edit->getSelectionEnd(), 4);
    EXPECT_EQ(edit->getSelection(), "bcd");
}

TEST_F(TextEditTest, ASelectionKeptOverATextChangeStaysInsideTheText)
{
    // Only a selectable edit drops its selection when the text changes; another one keeps what fits.
    const auto edit = makeEdit("abcdefgh", 8);
    edit->setSelectable(false);
    edit->setSelection(5, 8);
    // Both 5 and 8 lie beyond the 3 characters left, so both ends land on 3 and the selection is
    // empty. Backspace then removes one character before the cursor, as it does without a
    // selection.
    edit->setText("abc");
    EXPECT_EQ(edit->getSelectionStart(), 3);
    EXPECT_EQ(edit->getSelectionEnd(), 3);
    EXPECT_EQ(edit->getSelection(), "");
    EXPECT_TRUE(pressOn(*edit, key(Fw::KeyBackspace)));
    EXPECT_EQ(edit->getText(), "ab");
}

TEST_F(TextEditTest, DoubleClickRunsFollowCharacterClasses)
{
    struct Case
    {
        std::string text;
        int32_t pos;
        std::string selected;
    };
    // An underscore belongs to the word around it, spaces and punctuation form runs of their own,
    // and a position past the end (9 in a text of 3) takes the last run.
    const std::vector<Case> cases = {
        {"foo_bar baz", 4, "foo_bar"},
        {"foo_bar baz", 7, " "},
        {"a!!b", 1, "!!"},
        {"end", 9, "end"},
    };
    for (const auto& c : cases) {
        const auto edit = makeEdit(c.text, 0);
        edit->selectRunAt(c.pos, false);
        EXPECT_EQ(edit->getSelection(), c.selected) << c.text << " at " << c.pos;
    }
}

TEST_F(TextEditTest, FocusByKeyboardPutsTheCursorAtTheEnd)
{
    const auto edit = makeEdit("abc", 1);
    root()->focusChild(edit, Fw::MouseFocusReason);
    EXPECT_EQ(edit->getCursorPos(), 1);
    // Takes the focus away first, so that the keyboard focus below is a new one and not a repeat
    // on an edit that already has it.
    root()->focusChild(nullptr, Fw::MouseFocusReason);
    root()->focusChild(edit, Fw::KeyboardFocusReason);
    EXPECT_EQ(edit->getCursorPos(), 3);
}

TEST_F(TextEditTest, TextChangesRestartTheBlinkCycle)
{
    const auto edit = makeEdit("", 0);
    // Moves the clock on from the moment the edit was made; without this the ticks could match the
    // clock even if the append left them alone.
    advance(700);
    edit->appendText("a");
    EXPECT_EQ(edit->getCursorTicks(), g_clock.millis());
}

TEST_F(TextEditTest, AppendsToALargeUnwrappedTextKeepLittleBeyondItsCopies)
{
    // The text and its displayed copy are all an edit needs when nothing is wrapped: index maps of a text of
    // megabytes would hold four bytes per text byte each, and walking them made every append as slow.
    constexpr size_t kLength = 2 << 20;
    constexpr int kAppends = 50;
    for (const bool hidden : {false, true}) {
        // Measured anew in each round, because the fixture still holds the edit of the round
        // before: whatever that one keeps belongs to the baseline.
        const size_t before = heapBytesInUse();
        {
            // The temporary string is freed at the end of this statement and does not count in the
            // measurement. The cursor starts at the end and must follow the appends.
            const auto edit = makeEdit(std::string(kLength, 'a'), -1);
            edit->setTextHidden(hidden);
            for (int i = 0; i < kAppends; ++i)
                edit->appendText("b");
            // The text, and its displayed copy with the room that its growth leaves it.
            EXPECT_LT(heapBytesInUse() - before, 4 * kLength) << hidden;
            // Built only after the heap has been measured, as it takes another 2 MiB itself.
            const std::string expected = std::string(kLength, 'a') + std::string(kAppends, 'b');
            EXPECT_EQ(edit->getText(), expected) << hidden;
            EXPECT_EQ(edit->getDisplayedText(), hidden ? std::string(expected.size(), '*') : expected) << hidden;
            EXPECT_EQ(edit->getCursorPos(), static_cast<int32_t>(expected.size())) << hidden;
        }
        // Destroys the edit under the root before the next round; TearDown skips widgets that are
        // already destroyed.
        root()->destroyChildren();
    }
}

} // namespace
