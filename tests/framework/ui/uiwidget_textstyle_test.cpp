/*
 * Checks what a widget's font and text settings turn into, set through style text, C++ setters or
 * Lua. Most checks read the font's name, because it spells out what was loaded: base name, size
 * and, for an outline wider than 0, its width and colour, as in "squares_12_s2_ff0000ff". The
 * fixture makes "fixed" the default, so that name shows that no face took over. Loaded fonts live
 * in the shared g_fonts, where a later widget can pick them up by name, and TearDown clears them
 * between tests.
 */
#include "framework/graphics/fonts/fontfiletest.h"
#include "framework/graphics/fonts/fonttesting.h"
#include "uitesting.h"

#include <gmock/gmock.h>

namespace {

// Widgets styled with TrueType faces of the square test font, found under /fonts/ and, by its base name
// alone, in the work directory's root; the default widget font is a fixed-advance bitmap font named "fixed".
class WidgetTextStyle : public UITestOn<FontFileTest>
{
protected:
    void SetUp() override
    {
        UITestOn<FontFileTest>::SetUp();
        copySquareFont("squares.ttf", "fonts/squares.ttf");
        copySquareFont("squares.ttf", "squares.ttf");
        g_fonts.setDefaultWidgetFont(fixedAdvanceFont(7, 10));
    }
    void TearDown() override
    {
        // The fonts go before the base fixture is torn down, the reverse of SetUp, where they were
        // added after it.
        g_fonts.clearFonts();
        UITestOn<FontFileTest>::TearDown();
    }

    // The attributes are appended below the widget's node, so each line needs the two-space indent
    // and a line break at its end. A failed load is reported with EXPECT because ASSERT cannot be
    // used in a function that returns a value; callers therefore assert the pointer again before
    // they use it.
    UIWidgetPtr styled(const std::string& attributes)
    {
        const auto widget = g_ui.loadUIFromString("UIWidget\n  size: 100 20\n" + attributes, root());
        EXPECT_TRUE(widget) << attributes;
        return widget;
    }
    size_t fontCount() const { return g_fonts.getFonts().size(); }
};

TEST_F(WidgetTextStyle, TheTrueTypeKeysLoadOneFaceThatTakesThePlaceOfTheNamedFont)
{
    struct Case
    {
        const char* attributes;
        const char* font;
    };
    for (const Case& c : {
             // A size left out becomes 12, and a stroke colour without alpha becomes opaque, so
             // #ff0000 ends up as ff0000ff. A stroke with a width alone is black, while the
             // separate width and colour keys join into one outline and keep the alpha 80.
             Case{"  font: fixed\n  ttf-font: /fonts/squares.ttf\n  ttf-font-size: 14\n", "squares_14"},
             Case{"  ttf-font: /fonts/squares.ttf\n", "squares_12"},
             Case{"  ttf-font: /fonts/squares.ttf\n  ttf-stroke: 2 #ff0000\n", "squares_12_s2_ff0000ff"},
             Case{"  ttf-font: /fonts/squares.ttf\n  stroke: 1\n", "squares_12_s1_000000ff"},
             Case{"  ttf-font: /fonts/squares.ttf\n  ttf-stroke-width: 3\n  ttf-stroke-color: #00ff0080\n",
                  "squares_12_s3_00ff0080"},
             // Without a face the stroke keys load nothing.
             Case{"  ttf-stroke-width: 2\n", "fixed"},
         }) {
        const auto widget = styled(c.attributes);
        ASSERT_TRUE(widget);
        EXPECT_EQ(widget->getFont(), c.font) << c.attributes;
    }
}

TEST_F(WidgetTextStyle, AStyleOfNothingButAFontNameSetsThatFont)
{
    // This widget serves to load the face. Its font stays registered as "squares_12", which is
    // what lets the next style find it by name without giving a file.
    ASSERT_TRUE(styled("  ttf-font: /fonts/squares.ttf\n"));
    const auto widget = styled("  font: squares_12\n");
    ASSERT_TRUE(widget);
    EXPECT_EQ(widget->getFont(), "squares_12");
}

TEST_F(WidgetTextStyle, AFontSizeSetsATenthOfItAsTheScale)
{
    struct Case
    {
        const char* size;
        float scale;
    };
    // The unit "px" may be left out. 12.5px gives 1.3 and not 1.25, so the scale moves in whole
    // tenths. Zero and text that is no number fall back to a scale of 1.
    for (const Case& c : {Case{"12", 1.2f}, Case{"20", 2.0f}, Case{"12px", 1.2f}, Case{"12.5px", 1.3f}, Case{"0", 1.0f},
                          Case{"large", 1.0f}}) {
        const auto widget = styled(fmt::format("  font-size: {}\n", c.size));
        ASSERT_TRUE(widget);
        EXPECT_FLOAT_EQ(widget->getFontScale(), c.scale) << c.size;
    }
}

TEST_F(WidgetTextStyle, AFaceIsLoadedOncePerSizeAndOutline)
{
    const auto first = make(root());
    const auto second = make(root());
    // Read after both widgets exist, so the differences below count just the fonts that the
    // setters load.
    const size_t before = fontCount();
    first->setTTFFont("/fonts/squares.ttf", 14, 0, Color::black);
    second->setTTFFont("/fonts/squares.ttf", 14, 0, Color::black);
    EXPECT_EQ(fontCount(), before + 1);
    EXPECT_EQ(second->getFont(), "squares_14");
    EXPECT_EQ(g_fonts.getFont("squares_14"), g_fonts.getFont(first->getFont()));

    // A new outline of the same face is a font of its own; a width of 0 is no outline whatever its colour.
    first->setStroke(2, Color::red);
    EXPECT_EQ(first->getFont(), "squares_14_s2_ff0000ff");
    first->setStroke(0, Color::red);
    EXPECT_EQ(first->getFont(), "squares_14");
    // Two fonts were added in all: the plain face and its outline of width 2. Going back to width
    // 0 found "squares_14" again instead of loading a third.
    EXPECT_EQ(fontCount(), before + 2);
}

TEST_F(WidgetTextStyle, TheStrokeReloadsAFaceThatTheFontNameTellsAndOtherwiseIsOnlyKept)
{
    const auto widget = make(root());
    ASSERT_TRUE(g_fonts.importTTFFont("/fonts/squares.ttf", 14, 0, Color::black) == "squares_14");
    // Set by name, the font has no file: its name gives the face and the size.
    widget->setFont("squares_14");
    // The name "squares_14" splits into the base name and size 14. The copy of squares.ttf in the
    // work directory's root is what makes the face loadable from that base name.
    widget->setStroke(1, Color::blue);
    EXPECT_EQ(widget->getFont(), "squares_14_s1_0000ffff");

    // A named font forgets the file but keeps the stroke.
    widget->setFont("squares_14");
    EXPECT_EQ(widget->getTTFStrokeWidth(), 1);
    EXPECT_EQ(widget->getTTFStrokeColor(), Color::blue);

    // A bitmap font without a size in its name keeps the font; the stroke is only stored.
    const auto bitmap = make(root());
    bitmap->setStroke(3, Color::green);
    EXPECT_EQ(bitmap->getFont(), "fixed");
    EXPECT_EQ(bitmap->getTTFStrokeWidth(), 3);
    EXPECT_EQ(bitmap->getTTFStrokeColor(), Color::green);
}

TEST_F(WidgetTextStyle, AFaceThatCannotBeLoadedLeavesTheFontAsItWas)
{
    const auto widget = make(root());
    expose("w", widget);
    // The handler records its argument in the trail, so an empty trail after the failed load
    // proves that no font change was announced.
    run("w.onFontChange = function(self, font) table.insert(trail, font) end");
    const std::string log = capturingLog([&] { widget->setTTFFont("/fonts/missing.ttf", 14, 0, Color::black); });
    EXPECT_THAT(log, testing::HasSubstr("Failed to load TTF font: /fonts/missing.ttf"));
    EXPECT_EQ(widget->getFont(), "fixed");
    EXPECT_EQ(trail(), "");

    run("w:setTTFFont('/fonts/squares.ttf', 16, 0, 'black') w:setStroke(1, 'red')");
    EXPECT_EQ(eval("w:getFont()"), "squares_16_s1_ff0000ff");
    // Two entries, one for loading the face and one for reloading it with the stroke. The event
    // passes the path of the file, not the name that getFont returns.
    EXPECT_EQ(trail(), "/fonts/squares.ttf /fonts/squares.ttf");
}

TEST_F(WidgetTextStyle, TheTextKeysSetTheCaseTheBreakingWordsAndTheOverflowMarker)
{
    struct Case
    {
        const char* attributes;
        TextWrapOptions expected;
    };
    for (const Case& c : {
             // The numbers are the stored forms of the words: break-all is 1 and keep-all 2,
             // break-word is 1 and anywhere 2, hyphens none is 0 and auto 2. An unknown word gives
             // 0 for the first two keys and manual hyphens for the third.
             Case{"  word-break: break-all\n  overflow-wrap: anywhere\n  hyphens: none\n  text-lang: de\n",
                  {.wordBreak = 1, .overflowWrap = 2, .hyphens = 0, .language = "de"}},
             Case{"  word-break: keep-all\n  overflow-wrap: break-word\n  hyphens: auto\n",
                  {.wordBreak = 2, .overflowWrap = 1, .hyphens = 2, .language = ""}},
             Case{"  word-break: odd\n  overflow-wrap: odd\n  hyphens: odd\n",
                  {.wordBreak = 0, .overflowWrap = 0, .hyphens = TextWrapOptions::HyphensManual, .language = ""}},
         }) {
        const auto widget = styled(c.attributes);
        ASSERT_TRUE(widget);
        const TextWrapOptions& options = widget->getWordBreak();
        EXPECT_EQ(options.wordBreak, c.expected.wordBreak) << c.attributes;
        EXPECT_EQ(options.overflowWrap, c.expected.overflowWrap) << c.attributes;
        EXPECT_EQ(options.hyphens, c.expected.hyphens) << c.attributes;
        EXPECT_EQ(options.language, c.expected.language) << c.attributes;
    }

    // Six letters exceed the length of 4, so three are kept and the marker takes the fourth place:
    // "ABC!". The cut affects the drawn text alone; getText still returns all six.
    const auto widget = styled("  text: abcdef\n  text-only-upper-case: true\n  text-overflow-length: 4\n"
                               "  text-overflow-character: !\n");
    ASSERT_TRUE(widget);
    EXPECT_EQ(widget->getText(), "ABCDEF");
    EXPECT_EQ(widget->getDrawText(), "ABC!");
    widget->setColoredText("{ab, red}cd");
    EXPECT_EQ(widget->getText(), "ABCD");
}

// A length beyond what a text can be cut to, even one past the 32-bit range, is clamped; a value that is not a
// whole number still stops the style.
TEST_F(WidgetTextStyle, AnOverflowLengthOutOfRangeIsClamped)
{
    struct Case
    {
        const char* value;
        uint16_t length;
        const char* log;
    };
    for (const Case& c : {
             // 65535 is the largest value a uint16_t holds, and negative lengths end at 0. The
             // value with 23 digits does not fit 64 bits either, yet clamps the same way without a
             // log entry.
             Case{"4", 4, ""},
             Case{"70000", 65535, ""},
             Case{"99999999999", 65535, ""},
             Case{"99999999999999999999999", 65535, ""},
             Case{"-5", 0, ""},
             Case{"-99999999999", 0, ""},
             Case{"4x", 0, "failed to cast node value '4x'"},
         }) {
        UIWidgetPtr widget;
        const std::string log =
            capturingLog([&] { widget = styled(std::string("  text-overflow-length: ") + c.value + "\n"); });
        ASSERT_TRUE(widget);
        EXPECT_EQ(widget->getTextOverflowLength(), c.length) << c.value;
        // An empty expectation means that nothing may be logged. It needs the exact comparison,
        // since a substring search for "" would match any log.
        if (*c.log)
            EXPECT_THAT(log, testing::HasSubstr(c.log)) << c.value;
        else
            EXPECT_EQ(log, "") << c.value;
    }
}

} // namespace
