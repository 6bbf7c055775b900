#include "capturingdrawrecorder.h"
#include "framework/graphics/fonts/fontmanager.h"
#include "framework/graphics/fonts/fonttesting.h"
#include "uitesting.h"

#include <sstream>

namespace {

// Widgets made here start with a font whose glyphs are 7 pixels wide and 10 high, with 2 pixels above the
// glyphs in every line box.
class WidgetText : public UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // Without a graphics context the font's texture stays blank, which the texture says in the log.
        capturingLog([] { g_fonts.setDefaultWidgetFont(fixedAdvanceFont(7, 10, Size(0, 0), 2)); });
        g_ui.resize({200, 200});
    }
    void TearDown() override
    {
        g_ui.setDrawRecorder(nullptr);
        g_fonts.setDefaultWidgetFont(nullptr);
        UITest::TearDown();
    }

    UIWidgetPtr label(const Rect& rect, Fw::AlignmentFlag align = Fw::AlignTopLeft)
    {
        const auto widget = make(root());
        widget->setRect(rect);
        widget->setTextAlign(align);
        return widget;
    }
    // The glyph rects, "-" for an empty one.
    static std::string glyphRectsOf(const UIWidget& widget)
    {
        std::ostringstream out;
        for (const Rect& rect : widget.getGlyphRects()) {
            if (out.tellp() > 0) out << " | ";
            if (rect.isValid())
                out << rect;
            else
                out << '-';
        }
        return out.str();
    }
};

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
    EXPECT_EQ(glyphRectsOf(*widget), "20 30 7 10 | 27 30 7 10 | - | 20 40 7 10 | 27 40 7 10");
    EXPECT_EQ(widget->getTextSize(), Size(14, 22));
}

TEST_F(WidgetText, GlyphsAreCutAtTheRightAndBottomEdgesOfThePaddingRect)
{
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
    EXPECT_EQ(unsized->getSize(), Size(23, 14));
}

TEST_F(WidgetText, RightAlignedTextAfterTheAutoResizeEndsByThePaddingsAndOffsetLeftOfTheUnpaddedPlace)
{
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
    EXPECT_EQ(place(false), "7 0 7 10 | 14 0 7 10");
    // The same 24 pixels wide, but aligned against the padded text box: 2 + 3 + 5 pixels further left.
    EXPECT_EQ(place(true), "-3 0 7 10 | 4 0 7 10");
}

TEST_F(WidgetText, ALongTextIsCutToTheOverflowLengthWithItsMarker)
{
    const auto widget = label({0, 0, 200, 20});
    struct Case
    {
        uint16_t length;
        const char* text;
        const char* drawn;
    };
    for (const Case& c : {Case{10, "abcdefghijkl", "abcdefg..."}, Case{10, "abcdefghij", "abcdefghij"},
                          Case{0, "abcdefghijkl", "abcdefghijkl"}, Case{2, "abcdef", "..."}}) {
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
    const auto drawn = [&] {
        root()->draw(root()->getRect(), DrawPoolType::FOREGROUND);
        return recorder.take();
    };
    const std::vector<std::string> expected = {"glyphs[2] x1 23 14 14 10 #ff0000ff o1 c0 0 0 0 d3"};
    EXPECT_EQ(drawn(), expected);
    EXPECT_EQ(drawn(), expected);

    // A transparent text colour records nothing, and other pools get no text.
    widget->setColor(Color(255, 0, 0, 0));
    EXPECT_TRUE(drawn().empty());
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
    EXPECT_EQ(styled->getSize(), Size(42, 12));
    styled->destroy();
}

TEST_F(WidgetText, TextListenersAreAddedOnlyWhenNoneOfTheirBitsIsSetAndDropTheGlyphsWhenRemoved)
{
    const auto widget = label({20, 30, 100, 100});
    widget->setText("ab");
    struct Case
    {
        uint8_t start;
        uint8_t added;
        uint8_t listeners;
    };
    // A mask sharing a bit with the set changes nothing: 3 on text-click does not add text-hover.
    for (const Case& c : {Case{0, 2, 2}, Case{0, 3, 3}, Case{1, 3, 1}, Case{1, 2, 3}, Case{3, 1, 3}}) {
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

    widget->removeEventListener(3);
    widget->setEventListener(2);
    EXPECT_EQ(glyphRectsOf(*widget), "20 30 7 10 | 27 30 7 10");
    EXPECT_TRUE(widget->hasEventListener(3));
    widget->removeEventListener(1);
    EXPECT_EQ(widget->getEventListeners(), 2);
    widget->removeEventListener(2);
    EXPECT_FALSE(widget->hasEventListener(3));
    EXPECT_EQ(glyphRectsOf(*widget), "");
}

} // namespace
