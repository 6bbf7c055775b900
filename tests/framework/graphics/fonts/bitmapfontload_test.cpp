/*
 * Checks how a `.mwfont` document and its PNG sheet become a font, and which documents are
 * refused. Each test first writes its sheets and document into the work directory, then imports
 * through g_fonts and compares the result with numbers worked out from the 8 x 10 grid. The
 * refused documents share one parameterised test, which looks for the reason in the log and checks
 * that no font was registered.
 */
#include "fontfiletest.h"
#include "framework/graphics/textures/texture.h"

#include <gtest/gtest.h>

namespace {

// Cells of 8 x 10 in a sheet of 16 columns: the 224 glyphs from 32 on fill 14 rows.
const Size kSheet(128, 140);

class BitmapFontLoadTest : public FontFileTest
{
protected:
    BitmapFontPtr import(const std::string& file, const std::string& name)
    {
        EXPECT_TRUE(g_fonts.importFont(file)) << file;
        return g_fonts.getFont(name);
    }
};

TEST_F(BitmapFontLoadTest, AFixedWidthGivesEveryGlyphFromTheFirstOneThatWidth)
{
    // Not one pixel is marked: a measured glyph would come out 8 wide, the whole cell, so the 6
    // below can only come from `fixed-glyph-width`.
    work("fonts/sheet.png", glyphSheetPng(kSheet, {}));
    work("fonts/fixed.mwfont", "Font\n  name: fixed\n  texture: sheet\n  height: 9\n  glyph-size: 8 10\n"
                               "  first-glyph: 48\n  fixed-glyph-width: 6\n  spacing: 1 2\n  y-offset: 3\n");
    const BitmapFontPtr font = import("/fonts/fixed", "fixed");
    ASSERT_TRUE(font->getTexture());
    EXPECT_EQ(font->getGlyphHeight(), 9);
    EXPECT_EQ(font->getYOffset(), 3);
    EXPECT_EQ(font->getGlyphSpacing(), Size(1, 2));
    EXPECT_EQ(font->getFirstGlyph(), 48);

    // "A" (65) is cell 17 of the grid that starts at "0": column 1, row 1.
    EXPECT_EQ(font->getGlyphSize('A'), Size(6, 9));
    // The rectangle starts at the cell's corner, 1 * 8 and 1 * 10, but has the glyph's 6 x 9, not
    // the cell's 8 x 10.
    EXPECT_EQ(font->getGlyphTextureRect('A'), Rect(8, 10, 6, 9));
    EXPECT_EQ(font->getGlyphAdvance('A'), 6);
    EXPECT_EQ(font->getGlyphOffset('A'), Point(0, 0));
    // Below the first glyph: no advance and the constructor's tables, but for the special glyphs.
    EXPECT_EQ(font->getGlyphAdvance('#'), 0);
    EXPECT_EQ(font->getGlyphSize('#'), Size(-1, -1));
    // Space (32) lies below 48 too, yet gets a width of 8, not the fixed 6; its height stays the
    // constructor's -1.
    EXPECT_EQ(font->getGlyphSize(' '), Size(8, -1));
    EXPECT_EQ(font->getGlyphSize('\n'), Size(1, 9));
    // 127 lies above the first glyph and would be 6 wide, but its special advance of 1 wins.
    EXPECT_EQ(font->getGlyphAdvance(127), 1);
}

TEST_F(BitmapFontLoadTest, WidthsAreMeasuredFromTheSheetWithoutAFixedWidth)
{
    // "a" (cell 65: column 1, row 4, at (8, 40)) reaches column 4 of its cell; "b" (at (16, 40)) is empty;
    // "c" (at (24, 40)) has a pixel only below the glyph height, which the scan does not reach.
    work("fonts/sheet.png", glyphSheetPng(kSheet, {{8 + 0, 42, 255}, {8 + 4, 45, 1}, {24 + 6, 40 + 8, 255}}));
    // No `first-glyph` is given, so the grid starts at 32: "a" is 97 - 32 = 65, which is 4 * 16 +
    // 1.
    work("fonts/measured.mwfont", "Font\n  name: measured\n  texture: sheet.png\n  height: 7\n  glyph-size: 8 10\n"
                                  "  space-width: 3\n");
    const BitmapFontPtr font = import("/fonts/measured.mwfont", "measured");
    // Columns count from 0, so a last mark in column 4 makes 4 + 1 = 5; that mark has alpha 1, so
    // even the faintest pixel counts.
    EXPECT_EQ(font->getGlyphSize('a'), Size(5, 7));
    EXPECT_EQ(font->getGlyphTextureRect('a'), Rect(8, 40, 5, 7));
    EXPECT_EQ(font->getGlyphAdvance('a'), 5);
    // A cell in which the scan finds no pixel keeps its full width of 8 rather than shrinking to
    // nothing.
    EXPECT_EQ(font->getGlyphSize('b'), Size(8, 7));
    EXPECT_EQ(font->getGlyphSize('c'), Size(8, 7));
    EXPECT_EQ(font->getGlyphSize(' '), Size(3, 7));
    EXPECT_EQ(font->getGlyphAdvance(' '), 3);
    EXPECT_EQ(font->getGlyphSize(127), Size(1, 7));
    // 5 + 3 + 8 = 16: no `spacing` is given, so nothing is added between the glyphs.
    EXPECT_EQ(font->calculateTextRectSize("a b"), Size(16, 7));
}

struct BrokenFontCase
{
    const char* name;
    const char* document;
    const char* reason;
};

// FontFileTest is a testing::Test already, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class BrokenFontTest : public FontFileTest, public testing::WithParamInterface<BrokenFontCase>
{
};

TEST_P(BrokenFontTest, IsRefusedWithTheReason)
{
    work("fonts/sheet.png", glyphSheetPng(kSheet, {}));
    work("fonts/thin.png", glyphSheetPng(Size(4, 10), {}));
    // A real PNG signature with garbage behind it: the file is found and fails only when decoded,
    // unlike the missing texture.
    work("fonts/scrambled.png", std::string("\x89PNG\r\n\x1a\n") + "not the rest of an image");
    work("fonts/broken.mwfont", GetParam().document);
    bool imported = true;
    const std::string log = logOf([&] { imported = g_fonts.importFont("/fonts/broken"); });
    EXPECT_FALSE(imported);
    EXPECT_NE(log.find("ERROR: Unable to load font from file '/fonts/broken': "), std::string::npos) << log;
    EXPECT_NE(log.find(GetParam().reason), std::string::npos) << log;
    // Each document names its font "broken", so one registered in spite of the error would be
    // found under that name.
    EXPECT_FALSE(g_fonts.fontExists("broken"));
}

// 256 and -1 lie one step outside the byte range. In "HugeSpacing" the width of 1 is legal, so the
// refusal shows that the second number is checked too.
INSTANTIATE_TEST_SUITE_P(
    Documents, BrokenFontTest,
    testing::Values(
        BrokenFontCase{"NoHeight", "Font\n  name: broken\n  texture: sheet\n  glyph-size: 8 10\n", "height"},
        BrokenFontCase{"NoFontNode", "Typeface\n  name: broken\n", "Font"},
        BrokenFontCase{"BadSize", "Font\n  name: broken\n  texture: sheet\n  height: 7\n  glyph-size: eight\n",
                       "failed to cast node value 'eight'"},
        BrokenFontCase{"EmptyCell", "Font\n  name: broken\n  texture: sheet\n  height: 7\n  glyph-size: 0 10\n",
                       "'glyph-size' needs a positive width and height"},
        BrokenFontCase{"FirstGlyphPastTheBytes",
                       "Font\n  name: broken\n  texture: sheet\n  height: 7\n  glyph-size: 8 10\n  first-glyph: 256\n",
                       "'first-glyph' must be a byte value from 0 to 255"},
        BrokenFontCase{"NegativeFirstGlyph",
                       "Font\n  name: broken\n  texture: sheet\n  height: 7\n  glyph-size: 8 10\n  first-glyph: -1\n",
                       "'first-glyph' must be a byte value from 0 to 255"},
        BrokenFontCase{"HugeHeight",
                       "Font\n  name: broken\n  texture: sheet\n  height: 2147483647\n  glyph-size: 8 10\n",
                       "'height' must lie between -4096 and 4096 pixels, not 2147483647"},
        BrokenFontCase{"HugeSpacing",
                       "Font\n  name: broken\n  texture: sheet\n  height: 9\n  glyph-size: 8 10\n  spacing: 1 -5000\n",
                       "'spacing' must lie between -4096 and 4096 pixels, not -5000"},
        BrokenFontCase{"TextureNarrowerThanACell",
                       "Font\n  name: broken\n  texture: thin\n  height: 7\n  glyph-size: 8 10\n",
                       "narrower than one glyph cell"},
        // Without its glyphs the font would draw every text 0 px wide.
        BrokenFontCase{"MissingTexture", "Font\n  name: broken\n  texture: nowhere\n  height: 7\n  glyph-size: 8 10\n",
                       "the texture '/fonts/nowhere' could not be loaded"},
        BrokenFontCase{"IllegalTexture",
                       "Font\n  name: broken\n  texture: scrambled\n  height: 7\n  glyph-size: 8 10\n",
                       "the texture '/fonts/scrambled' could not be loaded"}),
    [](const testing::TestParamInfo<BrokenFontCase>& info) { return std::string(info.param.name); });

} // namespace
