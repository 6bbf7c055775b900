#include "fonttesting.h"

#include <gtest/gtest.h>

namespace {

struct LayoutCase
{
    const char* name;
    std::string text;
    Fw::AlignmentFlag align;
    const char* places;
    Size box;
};

// Glyphs 6 wide, 10 high, 1 pixel apart and 2 pixels between lines, 3 more under the last line.
class BitmapFontLayoutTest : public testing::TestWithParam<LayoutCase>
{
protected:
    BitmapFontPtr m_font = fixedAdvanceFont(6, 10, Size(1, 2), 3);
};

TEST_P(BitmapFontLayoutTest, PlacesEveryGlyphAndMeasuresTheBox)
{
    const LayoutCase& c = GetParam();
    const auto [positions, box] = layOut(*m_font, c.text, c.align);
    EXPECT_EQ(glyphPlaces(c.text, positions), c.places);
    EXPECT_EQ(box, c.box);
    EXPECT_EQ(m_font->calculateTextRectSize(c.text), c.box);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BitmapFontLayoutTest,
    testing::Values(
        // No spacing after the last glyph of a line: both lines are 13 wide.
        LayoutCase{"TwoLines", "ab\ncd", Fw::AlignTopLeft, "0,0 7,0 0,12 7,12", Size(13, 25)},
        LayoutCase{"Empty", "", Fw::AlignTopLeft, "", Size(0, 13)},
        // The empty line between has width 0 and the line after it starts two line steps down.
        LayoutCase{"EmptyLine", "a\n\nb", Fw::AlignTopLeft, "0,0 0,24", Size(6, 37)},
        // 20 against 13: the short line starts 7 to the right, or 3 (7 / 2 truncated) when centred.
        LayoutCase{"Right", "abc\nab", Fw::AlignTopRight, "0,0 7,0 14,0 7,12 14,12", Size(20, 25)},
        LayoutCase{"CentreTruncates", "abc\nab", Fw::AlignCenter, "0,0 7,0 14,0 3,12 10,12", Size(20, 25)},
        // Bottom and vertical centre place the box in a rectangle, not the glyphs in the box.
        LayoutCase{"BottomKeepsTheLayout", "ab", Fw::AlignBottomLeft, "0,0 7,0", Size(13, 13)},
        // Each byte of a UTF-8 sequence is a glyph of its own; control bytes take no room.
        LayoutCase{"Utf8TakesTwoPlaces", "\xC3\xA9x", Fw::AlignTopLeft, "0,0 7,0 14,0", Size(20, 13)},
        LayoutCase{"ControlBytesTakeNoRoom", "a\tb", Fw::AlignTopLeft, "0,0 7,0", Size(13, 13)},
        LayoutCase{"TrailingNewline", "ab\n", Fw::AlignTopLeft, "0,0 7,0", Size(13, 25)}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(BitmapFontLayout, PositionsGrowButNeverShrink)
{
    const BitmapFontPtr font = fixedAdvanceFont(6, 10);
    std::vector<Point> positions;
    font->calculateGlyphsPositions("abcd", Fw::AlignTopLeft, positions);
    font->calculateGlyphsPositions("x", Fw::AlignTopLeft, positions);
    ASSERT_EQ(positions.size(), 4u);
    // The entries past the new text keep the old layout.
    EXPECT_EQ(positions[3], Point(18, 0));
}

TEST(BitmapFontLayout, AnEmptyTextWithoutABoxLeavesThePositions)
{
    const BitmapFontPtr font = fixedAdvanceFont(6, 10);
    std::vector<Point> positions;
    font->calculateGlyphsPositions("", Fw::AlignTopRight, positions);
    EXPECT_TRUE(positions.empty());
}

} // namespace
