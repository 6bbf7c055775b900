#include "support/streamed.h"
#include "texteditlayouttesting.h"

#include <fmt/format.h>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

TEST_F(TextEditLayout, TypingPastTheRightEdgeScrollsTheViewAndHomeScrollsBack)
{
    // 50 pixels show seven glyphs: from the eighth on, the view follows the cursor at its right edge.
    const auto edit = makeEdit({10, 20, 50, 12}, "");
    expose("edit", edit);
    run("function edit:onTextAreaUpdate(offset, visible, total) table.insert(trail, offset.x .. '/' .. total.width) "
        "end");
    poll();
    EXPECT_EQ(trail(), "0/50") << "the first layout announces the text area";
    const std::vector<std::pair<std::string, int>> typing = {
        {"abcdefg", 0},
        {"h", 7},
        {"i", 14},
        {"j", 21},
    };
    for (const auto& [typed, offset] : typing) {
        opened(*edit).onKeyText(typed);
        EXPECT_EQ(edit->getTextVirtualOffset(), Point(offset, 0)) << "after " << typed;
    }
    EXPECT_EQ(trail(), "7/56 14/63 21/70");
    // The last glyph ends one pixel inside the edit, where the cursor stands.
    EXPECT_EQ(drawn(*edit, "texture").back(), "texture[70 60 7 10] 52 20 7 10 #ffffffff");

    opened(*edit).onKeyPress(Fw::KeyHome, Fw::KeyboardNoModifier, 0);
    EXPECT_EQ(edit->getCursorPos(), 0);
    EXPECT_EQ(edit->getTextVirtualOffset(), Point(0, 0));
    EXPECT_EQ(trail(), "0/70");
    EXPECT_EQ(drawn(*edit, "texture").front(), "texture[7 60 7 10] 10 20 7 10 #ffffffff");

    // A glyph cut by the edge keeps the part inside, with its texture cut alike.
    edit->setTextVirtualOffset({3, 0});
    EXPECT_EQ(drawn(*edit, "texture").front(), "texture[10 60 4 10] 10 20 4 10 #ffffffff");
}

TEST_F(TextEditLayout, APointFindsTheTextPositionOfItsLine)
{
    // 'a' and 'b' cover x 10-16 and 17-23 of line 20-29; 'c' and 'd' the same columns of line 30-39.
    const auto edit = makeEdit({10, 20, 100, 40}, "ab\ncd", true);
    const std::vector<std::tuple<const char*, Point, int32_t>> cases = {
        {"above the first line", {12, 5}, 0},      {"below the last line", {12, 55}, 5},
        {"at the line's left edge", {10, 25}, 0},  {"inside a glyph", {12, 25}, 0},
        {"on a glyph's last column", {16, 25}, 1}, {"right of a line ended by a line feed", {60, 25}, 2},
        {"right of the last line", {60, 35}, 5},   {"inside a glyph of the second line", {20, 35}, 4},
    };
    for (const auto& [name, point, pos] : cases)
        EXPECT_EQ(edit->getTextPos(point), pos) << name;

    // A press puts the cursor there; another with Shift held selects up to it.
    opened(*edit).onMousePress({20, 35}, Fw::MouseLeftButton);
    EXPECT_EQ(edit->getCursorPos(), 4);
    auto hooks = g_ui.hooks();
    hooks.keyboardModifiers = [] { return Fw::KeyboardShiftModifier; };
    g_ui.setHooks(std::move(hooks));
    opened(*edit).onMousePress({12, 25}, Fw::MouseLeftButton);
    EXPECT_EQ(edit->getSelection(), "ab\nc");
    EXPECT_EQ(edit->getCursorPos(), 0);
}

TEST_F(TextEditLayout, WrappingKeepsTheSpaceAndMapsAroundTheInsertedLineFeed)
{
    // 24 pixels hold "ab " but not "ab c": the line breaks after the space.
    const auto edit = makeEdit({10, 20, 24, 30}, "ab cd");
    edit->setTextWrap(true);
    EXPECT_EQ(edit->getDisplayedText(), "ab \ncd");
    EXPECT_EQ(edit->getText(), "ab cd");

    // Right of the first line is before the space; after the space is the start of the second line.
    EXPECT_EQ(edit->getTextPos({60, 25}), 2);
    EXPECT_EQ(edit->getTextPos({11, 35}), 3);
    root()->focusChild(edit, Fw::MouseFocusReason);
    edit->setCursorPos(3);
    edit->blinkCursor();
    EXPECT_EQ(drawn(*edit, "fill"), std::vector<std::string>{cursorAt(10, 30)});

    // End on the first line stops before the space, on the line it ends.
    edit->setCursorPos(0);
    opened(*edit).onKeyPress(Fw::KeyEnd, Fw::KeyboardNoModifier, 0);
    EXPECT_EQ(edit->getCursorPos(), 2);

    // The script's wrap makes the break part of the text.
    expose("edit", edit);
    run("edit:wrapText()");
    EXPECT_EQ(edit->getText(), "ab \ncd");
}

TEST_F(TextEditLayout, WrappingBreaksALongWordAsTheEditsTextStyleSays)
{
    // 24 pixels hold three glyphs: "cdefg" fits no line and is broken, with a hyphen (which the font does not
    // measure) when the style says so.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"manual", "ab \ncde\nfg"},
        {"auto", "ab \ncde-\nfg"},
    };
    for (const auto& [hyphens, displayed] : cases) {
        const auto edit = std::static_pointer_cast<UITextEdit>(g_ui.loadUIFromString(
            fmt::format("UITextEdit\n  size: 24 30\n  text-wrap: true\n  hyphens: {}\n  text: ab cdefg\n", hyphens),
            root()));
        ASSERT_TRUE(edit) << hyphens;
        EXPECT_EQ(edit->getDisplayedText(), displayed) << hyphens;
        expose("edit", edit);
        run("edit:wrapText()");
        EXPECT_EQ(edit->getText(), displayed) << "the script's wrap, " << hyphens;
    }
}

TEST_F(TextEditLayout, AMaskedTextKeepsEveryPositionInItsPlace)
{
    // A space of a password is masked like any other byte: the cursor after it stands after its star, and at
    // the end on the last star's last column.
    const auto edit = makeEdit({10, 20, 100, 12}, "a b");
    edit->setTextHidden(true);
    EXPECT_EQ(edit->getDisplayedText(), "***");
    root()->focusChild(edit, Fw::MouseFocusReason);
    for (const auto& [pos, x] : std::vector<std::pair<int32_t, int>>{{2, 24}, {3, 30}}) {
        edit->setCursorPos(pos);
        edit->blinkCursor();
        EXPECT_EQ(drawn(*edit, "fill"), std::vector<std::string>{cursorAt(x, 20)}) << "after " << pos;
    }
    EXPECT_EQ(edit->getTextPos({26, 25}), 2) << "a click on the third star";
}

TEST_F(TextEditLayout, ASelectionAcrossALineBreakShowsAQuarterLineForTheBreak)
{
    const auto edit = makeEdit({10, 20, 100, 40}, "ab\ncd", true);
    edit->setSelectionBackgroundColor(Color::blue);
    edit->setSelectionColor(Color::yellow);
    edit->setSelection(1, 4);
    std::ostringstream blue;
    blue << Color::blue;
    const std::vector<std::string> backgrounds = {
        "fill " + streamed(Rect{17, 20, 7, 10}) + " " + blue.str(),
        "fill " + streamed(Rect{24, 20, 2, 10}) + " " + blue.str(),
        "fill " + streamed(Rect{10, 30, 7, 10}) + " " + blue.str(),
    };
    EXPECT_EQ(drawn(*edit, "fill"), backgrounds);

    // The selected glyphs are drawn again over the normal ones, in the selection colour.
    const std::vector<std::string> glyphs = drawn(*edit, "texture");
    ASSERT_EQ(glyphs.size(), 6u);
    EXPECT_NE(glyphs[4].find(streamed(Rect{17, 20, 7, 10}) + " #ffff00ff"), std::string::npos) << glyphs[4];
    EXPECT_NE(glyphs[5].find(streamed(Rect{10, 30, 7, 10}) + " #ffff00ff"), std::string::npos) << glyphs[5];
}

TEST_F(TextEditLayout, ASelectionScrolledOutOfViewIsNotDrawnBesideTheEdit)
{
    const auto edit = makeEdit({10, 20, 50, 12}, "abcdefghij");
    edit->setTextVirtualOffset({24, 0});
    edit->setSelection(0, 4);
    // The view shows from x 24 of the text on: three glyphs lie left of the edit, and the fourth is cut.
    EXPECT_EQ(drawn(*edit, "fill"), std::vector<std::string>{"fill " + streamed(Rect{10, 20, 4, 10}) + " #000000ff"});
}

TEST_F(TextEditLayout, UpAndDownKeepTheColumnWhereTheMovesBegan)
{
    const auto edit = makeEdit({10, 20, 100, 40}, "abcdef\nab\nabcdefgh", true);
    const auto press = [&](Fw::Key key) { opened(*edit).onKeyPress(key, Fw::KeyboardNoModifier, 0); };
    const std::vector<std::tuple<const char*, int32_t, Fw::Key, int32_t>> moves = {
        {"Up on the first line goes to the start", 3, Fw::KeyUp, 0},
        {"Down on the last line goes to the end", 12, Fw::KeyDown, 18},
        {"Down from the middle keeps the column", 1, Fw::KeyDown, 8},
    };
    for (const auto& [name, from, key, to] : moves) {
        edit->setCursorPos(from);
        press(key);
        EXPECT_EQ(edit->getCursorPos(), to) << name;
    }

    // From the end of a long line into a short one: before its last character; then on into a longer line,
    // back under the column of the start.
    edit->setCursorPos(6);
    press(Fw::KeyDown);
    EXPECT_EQ(edit->getCursorPos(), 8);
    press(Fw::KeyDown);
    EXPECT_EQ(edit->getCursorPos(), 16);
}

TEST_F(TextEditLayout, TheCursorBlinksAThirdOfASecondOnAndOff)
{
    const auto edit = makeEdit({10, 20, 100, 12}, "abc");
    root()->focusChild(edit, Fw::MouseFocusReason);
    edit->setCursorPos(1);
    edit->blinkCursor();
    // Milliseconds after the previous step, and whether the cursor shows then.
    const std::vector<std::pair<int, bool>> frames = {
        {0, true}, {333, true}, {1, false}, {331, false}, {1, false}, {0, true}, {334, false},
    };
    int at = 0;
    for (const auto& [wait, shown] : frames) {
        advance(wait);
        at += wait;
        EXPECT_EQ(drawn(*edit, "fill").size(), shown ? 1u : 0u) << "at " << at << " ms";
    }
    // A key that moves the cursor shows it at once, at its new place.
    opened(*edit).onKeyPress(Fw::KeyRight, Fw::KeyboardNoModifier, 0);
    EXPECT_EQ(drawn(*edit, "fill"), std::vector<std::string>{cursorAt(24, 20)});
}

TEST_F(TextEditLayout, TheCursorIsDrawnOnlyInViewAndOnAFocusedEdit)
{
    const auto edit = makeEdit({10, 20, 50, 12}, "abcdefghij");
    edit->setCursorPos(0);
    EXPECT_TRUE(drawn(*edit, "fill").empty()) << "an edit without focus shows no cursor";
    root()->focusChild(edit, Fw::MouseFocusReason);
    EXPECT_EQ(drawn(*edit, "fill"), std::vector<std::string>{cursorAt(10, 20)});
    edit->setTextVirtualOffset({21, 0});
    EXPECT_TRUE(drawn(*edit, "fill").empty()) << "a cursor scrolled out of view is not drawn";
    edit->setSelectionColor(Color::red);
    edit->setSelection(0, 2);
    edit->setTextVirtualOffset({0, 0});
    EXPECT_EQ(drawn(*edit, "fill").back(), cursorAt(10, 20, Color::red)) << "on a selection, in its colour";
}

TEST_F(TextEditLayout, AnEmptyFirstLineStandsOneLineAboveTheText)
{
    const auto edit = makeEdit({10, 20, 100, 40}, "\nab", true);
    root()->focusChild(edit, Fw::MouseFocusReason);
    edit->setCursorPos(0);
    EXPECT_EQ(drawn(*edit, "fill"), std::vector<std::string>{cursorAt(10, 20)});
    edit->setCursorPos(-1);
    EXPECT_EQ(edit->getTextPos({12, 22}), 0);
    EXPECT_EQ(edit->getTextPos({12, 35}), 1);
}

} // namespace

namespace {

// A document widget can be drawn before its rect is known again: the text it got meanwhile was never laid
// out, and the drawing keeps to what the last layout placed.
TEST_F(TextEditLayout, ATextThatOutgrewItsLayoutIsDrawnAsFarAsItWasPlaced)
{
    const auto edit = makeEdit({10, 20, 100, 12}, "ab");
    root()->focusChild(edit, Fw::MouseFocusReason);
    edit->setRect(Rect());
    edit->setText("abcdefgh");
    edit->setCursorPos(-1);
    edit->setSelection(0, 8);
    EXPECT_EQ(drawn(*edit, "texture").size(), 4u) << "two glyphs and the two selected again";
}

} // namespace
