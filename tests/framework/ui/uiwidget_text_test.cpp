/*
 * Checks how a widget lays out, cuts, resizes to and draws its text. The tests set the text and
 * its options on a label, let the glyph rects be calculated where they need them, and compare
 * positions, sizes or recorded draw calls. The expected numbers rest on a test font whose glyphs
 * are 7 wide and 10 high, with 10 pixels from line to line and 2 more for the whole text, so one
 * line is 12 high and two are 22. Many tests walk a table of cases, and some reuse one widget for
 * the whole table, so settings carry over between cases.
 */
#include "capturingdrawrecorder.h"
#include "framework/html/htmlnode.h"
#include "widgettexttesting.h"

namespace {

TEST_F(WidgetText, AnEmptyTextStillSizesTheWidgetToOneLineAndItsPaddings)
{
    const auto widget = label({10, 10, 50, 20});
    widget->setPaddingLeft(2);
    widget->setPaddingRight(3);
    widget->setPaddingTop(4);
    widget->setPaddingBottom(1);
    widget->setTextOffset({5, 6});
    widget->setTextAutoResize(true);
    widget->calculateGlyphRects();
    EXPECT_TRUE(widget->getGlyphRects().empty());
    // 2 + 3 + 5 wide; the line box (2 + 10) and 4 + 1 + 6 high.
    EXPECT_EQ(widget->getRect(), Rect(10, 10, 10, 23));
}

TEST_F(WidgetText, AWidgetWithoutAFontIsNotSizedToItsText)
{
    // With the default font gone, the new widget has none. The text is then not measured: its size
    // stays -1 by -1, and not even the padding of 5 gives the widget a size.
    g_fonts.setDefaultWidgetFont(nullptr);
    const auto widget = make(root());
    widget->setPadding(5);
    widget->setText("abc");
    EXPECT_FALSE(widget->getRect().isValid());
    EXPECT_EQ(widget->getTextSize(), Size(-1, -1));
}

TEST_F(WidgetText, EachCharacterGetsItsScreenRectAndControlCharactersNone)
{
    const auto widget = label({20, 30, 100, 100});
    widget->setText("ab\ncd");
    widget->calculateGlyphRects();
    // The line feed keeps its place in the list as an empty rect, so the list index still matches
    // the byte position in the text.
    EXPECT_EQ(glyphRectsOf(*widget), "20 30 7 10 | 27 30 7 10 | - | 20 40 7 10 | 27 40 7 10");
    EXPECT_EQ(widget->getTextSize(), Size(14, 22));
}

TEST_F(WidgetText, GlyphsAreCutAtTheRightAndBottomEdgesOfThePaddingRect)
{
    // The three lower letters of the second line do not exist to hide a miss: only 5 of the 10
    // rows of e fit into the height of 15.
    const auto widget = label({0, 0, 17, 15});
    widget->setPaddingRight(1);
    widget->setText("abcd\ne");
    widget->calculateGlyphRects();
    // The padding rect is 16 wide: c is cut at its right edge, d lies past it; e is cut at the bottom.
    EXPECT_EQ(glyphRectsOf(*widget), "0 0 7 10 | 7 0 7 10 | 14 0 2 10 | - | - | 0 10 7 5");
}

TEST_F(WidgetText, TheAutoResizeFollowsTheTextOnTheAxesItIsSetFor)
{
    struct Case
    {
        // The settings of one case and the size expected from a 30 by 50 label. "ab cd" is 5
        // glyphs, so 35 by 12 on one line; wrapped at 30 it takes two lines and is 22 high. An
        // axis without auto-resize keeps its 30 or 50.
        bool wrap;
        bool horizontal;
        bool vertical;
        Size expected;
    };
    for (const Case& c :
         {Case{false, true, false, {35, 50}}, Case{false, false, true, {30, 12}}, Case{false, true, true, {35, 12}},
          // Wrapping keeps the width: only the height can follow the text.
          Case{true, true, true, {30, 22}}, Case{true, true, false, {30, 50}}}) {
        const auto widget = label({0, 0, 30, 50});
        widget->setTextWrap(c.wrap);
        widget->setText("ab cd");
        widget->setTextHorizontalAutoResize(c.horizontal);
        widget->setTextVerticalAutoResize(c.vertical);
        widget->calculateGlyphRects();
        EXPECT_EQ(widget->getSize(), c.expected) << c.wrap << c.horizontal << c.vertical;
    }

    // A widget without a size takes its text's, padded, whatever the settings.
    const auto unsized = make(root());
    unsized->setPadding(1);
    unsized->setText("abc");
    // Three glyphs are 21 wide and one line is 12 high; a padding of 1 on each side makes that 23
    // by 14.
    EXPECT_EQ(unsized->getSize(), Size(23, 14));
}

TEST_F(WidgetText, RightAlignedTextAfterTheAutoResizeEndsByThePaddingsAndOffsetLeftOfTheUnpaddedPlace)
{
    // Builds a fresh label per call, so that the two placements differ in nothing but the
    // auto-resize.
    const auto place = [this](bool autoResize) {
        const auto widget = label({0, 0, 24, 20}, Fw::AlignTopRight);
        widget->setPaddingLeft(2);
        widget->setPaddingRight(3);
        widget->setTextOffset({5, 0});
        widget->setText("ab");
        widget->setTextHorizontalAutoResize(autoResize);
        widget->calculateGlyphRects();
        return glyphRectsOf(*widget);
    };
    // The two glyphs end at 21, which is the width of 24 less the right padding of 3, so the 14
    // pixel wide text starts at 7.
    EXPECT_EQ(place(false), "7 0 7 10 | 14 0 7 10");
    // The same 24 pixels wide, but aligned against the padded text box: 2 + 3 + 5 pixels further left.
    EXPECT_EQ(place(true), "-3 0 7 10 | 4 0 7 10");
}

TEST_F(WidgetText, ALongTextIsCutToTheOverflowLengthWithItsMarker)
{
    const auto widget = label({0, 0, 200, 20});
    struct Case
    {
        // The length is a limit in bytes that includes the three dots; 0 means no limit.
        uint16_t length;
        const char* text;
        const char* drawn;
    };
    // The cut never splits a UTF-8 character: é is two bytes, 中 three.
    for (const Case& c : {Case{10, "abcdefghijkl", "abcdefg..."}, Case{10, "abcdefghij", "abcdefghij"},
                          Case{0, "abcdefghijkl", "abcdefghijkl"}, Case{2, "abcdef", "..."},
                          Case{6,
                               "ab\xc3\xa9"
                               "cdefgh",
                               "ab..."},
                          Case{7,
                               "ab\xc3\xa9"
                               "cdefgh",
                               "ab\xc3\xa9..."},
                          Case{5,
                               "a\xe4\xb8\xad"
                               "bcdef",
                               "a..."},
                          Case{5, "\xc3\xa9\xc3\xa9xy", "\xc3\xa9..."}}) {
        // The length is set before the text. Two neighbouring cases share their text, and setting
        // an unchanged text does nothing, so there the new length alone has to renew the cut. With
        // é at bytes 2 and 3, length 6 leaves 3 bytes, which would split it, and gives "ab...";
        // length 7 leaves 4 and keeps it. Length 2 is shorter than the dots and gives the dots
        // alone.
        widget->setTextOverflowLength(c.length);
        widget->setText(c.text);
        EXPECT_EQ(widget->getDrawText(), c.drawn) << c.text;
    }
}

TEST_F(WidgetText, TheTextIsDrawnFromItsGlyphQuadsInItsColourAndDrawOrder)
{
    CapturingDrawRecorder recorder;
    g_ui.setDrawRecorder(&recorder);
    const auto widget = label({10, 10, 40, 20}, Fw::AlignCenter);
    widget->setText("ab");
    widget->setColor(Color::red);
    widget->setTextDrawOrder(3);
    // Draws the whole tree and takes what was recorded; taking empties the recorder, so each call
    // sees one draw.
    const auto drawn = [&] {
        root()->draw(root()->getRect(), DrawPoolType::FOREGROUND);
        return recorder.take();
    };
    // Centred in the label: 10 + (40 - 14) / 2 = 23 across and 10 + (20 - 12) / 2 = 14 down. The 3
    // at the end is the draw order set above.
    const std::vector<std::string> expected = {"glyphs[2] x1 23 14 14 10 #ff0000ff o1 c0 0 0 0 d3"};
    EXPECT_EQ(drawn(), expected);
    // A second draw without any change must record the same again.
    EXPECT_EQ(drawn(), expected);

    // A transparent text colour records nothing, and other pools get no text.
    widget->setColor(Color(255, 0, 0, 0));
    EXPECT_TRUE(drawn().empty());
    // The visible colour is restored first, so that the empty result below is due to the pool and
    // not to the colour.
    widget->setColor(Color::red);
    root()->draw(root()->getRect(), DrawPoolType::MAP);
    EXPECT_TRUE(recorder.take().empty());
}

TEST_F(WidgetText, ScriptsAndStylesSetTheText)
{
    const auto widget = label({0, 0, 100, 20});
    expose("w", widget);
    run("w:setText('hi') w:setTextOffset({x = 1, y = 2})");
    EXPECT_EQ(eval("w:getText() .. ' ' .. w:getDrawText() .. ' ' .. w:getTextOffset().x"), "hi hi 1");
    EXPECT_EQ(eval("w:getTextSize().width .. 'x' .. w:getTextSize().height"), "14x12");

    const auto styled = g_ui.loadUIFromString("UIWidget\n  size: 60 20\n  text: styled\n  text-align: top left\n  "
                                              "text-auto-resize: true\n",
                                              root());
    ASSERT_TRUE(styled);
    EXPECT_EQ(styled->getText(), "styled");
    EXPECT_EQ(styled->getTextAlign(), Fw::AlignTopLeft);
    // Six glyphs of 7 pixels make 42 by 12, which replaces the 60 by 20 of the style.
    EXPECT_EQ(styled->getSize(), Size(42, 12));
    styled->destroy();
}

TEST_F(WidgetText, TheTextKeysOfAStyleApplyAfterItsBaseKeysWhereverTheyStand)
{
    // An auto-resizing text sizes the widget after "size" in every order of the lines; a Lua value among them
    // is set as well.
    for (const std::string lines : {"size: 60 20\n  text: styled\n  text-auto-resize: true\n  &marker: 7",
                                    "text-auto-resize: true\n  text: styled\n  &marker: 7\n  size: 60 20",
                                    "text: styled\n  &marker: 7\n  size: 60 20\n  text-auto-resize: true"}) {
        const auto styled = g_ui.loadUIFromString("UIWidget\n  " + lines + "\n", root());
        ASSERT_TRUE(styled) << lines;
        expose("styled", styled);
        EXPECT_EQ(eval("styled.marker"), "7") << lines;
        EXPECT_EQ(styled->getSize(), Size(42, 12)) << lines;
        styled->destroy();
    }
}

TEST_F(WidgetText, TextListenersAreAddedOnlyWhenNoneOfTheirBitsIsSetAndDropTheGlyphsWhenRemoved)
{
    const auto widget = label({20, 30, 100, 100});
    widget->setText("ab");
    struct Case
    {
        // The mask set first, the mask set after it, and the listeners expected in the end.
        uint8_t start;
        uint8_t added;
        uint8_t listeners;
    };
    // A mask sharing a bit with the set changes nothing: 3 on text-click does not add text-hover.
    for (const Case& c : {Case{0, 2, 2}, Case{0, 3, 3}, Case{1, 3, 1}, Case{1, 2, 3}, Case{3, 1, 3}}) {
        // The widget is shared by the cases, so both text listeners are cleared before each one.
        // Starting from 1, adding 2 shares no bit and gives 3, while adding 3 shares bit 1 and is
        // ignored as a whole.
        widget->removeEventListener(3);
        widget->setEventListener(c.start);
        widget->setEventListener(c.added);
        EXPECT_EQ(widget->getEventListeners(), c.listeners) << int(c.start) << "+" << int(c.added);
    }

    // Both events at once wait for the draw to place the characters; one of them places them at once.
    const auto both = label({20, 30, 100, 100});
    both->setText("ab");
    both->setEventListener(3);
    EXPECT_EQ(glyphRectsOf(*both), "");

    // The last case left both listeners set; they must go first, or setting 2 would be ignored.
    widget->removeEventListener(3);
    widget->setEventListener(2);
    EXPECT_EQ(glyphRectsOf(*widget), "20 30 7 10 | 27 30 7 10");
    // A query with 3 is answered by either bit, so the hover listener alone is enough.
    EXPECT_TRUE(widget->hasEventListener(3));
    // Bit 1 is not set here, so removing it leaves the other listener as it is.
    widget->removeEventListener(1);
    EXPECT_EQ(widget->getEventListeners(), 2);
    widget->removeEventListener(2);
    EXPECT_FALSE(widget->hasEventListener(3));
    EXPECT_EQ(glyphRectsOf(*widget), "");
}

TEST_F(WidgetText, SettingTheSameTextAgainDoesNothingAndATextEndsAtItsFirstNulByte)
{
    const auto widget = label({0, 0, 100, 20});
    expose("w", widget);
    run("w.onTextChange = function(self, text, old) table.insert(trail, old .. '>' .. text) end");
    // The explicit length carries the zero byte and the letters after it into the string; without
    // it the literal would already end at "ab".
    widget->setText(std::string("ab\0cd", 5));
    EXPECT_EQ(widget->getText(), "ab");
    const int repaints = m_repaints;
    widget->setText("ab");
    EXPECT_EQ(m_repaints, repaints);
    // With true as second argument the text changes without a call of onTextChange, so the trail
    // lacks "ab>abc", while clearText reports the old text "abc".
    widget->setText("abc", true);
    widget->clearText();
    EXPECT_EQ(trail(), ">ab abc>");
}

TEST_F(WidgetText, WrappingNeedsARectAndTheAutoResizeNeverShrinksBelowScaleOne)
{
    // Without a rect there is no width to wrap to: the text stays on one line and the widget takes its size.
    const auto unsized = make(root());
    unsized->setTextWrap(true);
    unsized->setText("ab cd");
    EXPECT_EQ(unsized->getDrawText(), "ab cd");
    EXPECT_EQ(unsized->getSize(), Size(35, 12));

    struct Case
    {
        float scale;
        Size expected;
    };
    // The one-line size of 35 by 12 is multiplied by the scale, but a scale below 1 counts as 1.
    // At 1.5 the width is 52.5 and the half pixel is dropped.
    for (const Case& c : {Case{0.5f, {35, 12}}, Case{1.0f, {35, 12}}, Case{2.0f, {70, 24}}, Case{1.5f, {52, 18}}}) {
        const auto widget = label({0, 0, 10, 10});
        widget->setText("ab cd");
        widget->setFontScale(c.scale);
        widget->setTextAutoResize(true);
        EXPECT_EQ(widget->getSize(), c.expected) << c.scale;
    }
}

TEST_F(WidgetText, AScaledTextIsRecordedAtItsScaleFromAnUnscaledRect)
{
    CapturingDrawRecorder recorder;
    g_ui.setDrawRecorder(&recorder);
    const auto widget = label({20, 40, 40, 20});
    widget->setText("ab");
    widget->setFontScale(2.0f);
    root()->draw(root()->getRect(), DrawPoolType::FOREGROUND);
    // The pool doubles the quads that start at (10, 20): half the widget's place.
    EXPECT_EQ(recorder.take(), std::vector<std::string>{"glyphs[2] x2 10 20 14 10 #ffffffff o1 c0 0 0 0 d0"});
}

TEST_F(WidgetText, DocumentWidgetsHandleBlanksByTheirWhiteSpaceStyle)
{
    struct Case
    {
        const char* whiteSpace;
        const char* text;
        const char* expected;
        // Whether the widget wraps after setText, and whether it still resizes itself to its text
        // on both axes.
        bool wraps;
        bool autoResizes;
    };
    for (const Case& c : {
             // The pre styles drop one leading line break, and \r\n counts as one, so "\r\n\nx"
             // becomes "\nx". pre-line keeps its inner line feeds but shrinks the blanks after
             // them to one, and an unknown word behaves like normal.
             Case{"", "  a \t b\n", "a b", true, false},
             Case{"normal", "\n x  y ", "x y", true, false},
             Case{"nowrap", " x \n y ", "x y", false, true},
             Case{"pre", "\n  x \n\n y", "  x \n\n y", false, true},
             Case{"pre", "\r\n\nx", "\nx", false, true},
             Case{"pre-wrap", "\n a  b ", " a  b ", true, false},
             Case{"pre-line", "\na\n  b  ", "a\n b", true, false},
             Case{"unknown-word", " a  b", "a b", true, false},
         }) {
        const auto widget = label({0, 0, 100, 40});
        // Switched on for all cases, so a case that expects it off shows that the white-space
        // style turned it off.
        widget->setTextAutoResize(true);
        const auto node = std::make_shared<HtmlNode>();
        // An empty entry leaves the style unset, which tests the default.
        if (*c.whiteSpace) node->setStyle("white-space", c.whiteSpace);
        // The node is attached before the text, so that the style is known when setText handles
        // the blanks.
        widget->setHtmlNode(node);
        widget->setText(c.text);
        EXPECT_EQ(widget->getText(), c.expected) << c.whiteSpace;
        EXPECT_EQ(widget->isTextWrap(), c.wraps) << c.whiteSpace;
        EXPECT_EQ(widget->hasProperty(PropTextHorizontalAutoResize), c.autoResizes) << c.whiteSpace;
        EXPECT_EQ(widget->hasProperty(PropTextVerticalAutoResize), c.autoResizes) << c.whiteSpace;
    }
}

TEST_F(WidgetText, CollapsingWhiteSpaceKeepsOneSpacePerRunAndTrimsTheEnds)
{
    struct Case
    {
        const char* text;
        // With true, line feeds are not blanks: "\n\n" stays whole, even at the ends, while "a\n
        // b " still loses its last space.
        bool keepNewlines;
        const char* expected;
    };
    for (const Case& c : {Case{"  a \t b\n", false, "a b"}, Case{"a\n  b ", true, "a\n b"}, Case{" \t\r\n ", false, ""},
                          Case{"\n\n", true, "\n\n"}, Case{"a\v\fb", false, "a b"}, Case{"x", false, "x"}}) {
        std::string text = c.text;
        // Works on the string in place, so each case passes its own copy.
        UIWidget::collapseWhiteSpace(text, c.keepNewlines);
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

} // namespace
