#include "fonttesting.h"
#include "framework/graphics/coordsbuffer.h"

#include <gtest/gtest.h>
#include <map>

namespace {

std::string rectText(const Rect& rect)
{
    return std::to_string(rect.x1) + "," + std::to_string(rect.y1) + "-" + std::to_string(rect.x2) + "," +
           std::to_string(rect.y2);
}

// "destination<source" for each quad.
std::string quadsText(const GlyphQuads& quads)
{
    std::string text;
    for (const auto& [destination, source] : quads) {
        if (!text.empty()) text += ' ';
        text += rectText(destination) + "<" + rectText(source);
    }
    return text;
}

// Destinations of a coordinate buffer's quads (six vertices each, the first top-left, the last bottom-right
// past the far edges).
std::string destinationsOf(const CoordsBuffer& coords)
{
    std::string text;
    const float* vertices = coords.getVertexArray().data();
    for (size_t quad = 0; quad < coords.getVertexCount() / 6; ++quad) {
        const float* v = vertices + quad * 12;
        if (!text.empty()) text += ' ';
        text += rectText(Rect(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[10] - v[0]),
                              static_cast<int>(v[11] - v[1])));
    }
    return text;
}

// The quads of a text laid out and clipped to the screen rectangle, as quadsText writes them.
std::string drawnQuads(const BitmapFont& font, std::string_view text, Fw::AlignmentFlag align, const Rect& screen)
{
    const LaidOutText laid = layOut(font, text, align);
    return quadsText(font.getDrawTextCoords(text, laid.box, align, screen, laid.positions));
}

struct QuadCase
{
    const char* name;
    std::string text;
    Fw::AlignmentFlag align;
    Rect screen;
    const char* quads;
};

// Glyphs 6 x 10 in cells of a 16-column grid: "a" (97) sits at (6, 60), "b" at (12, 60).
class BitmapFontQuadsTest : public testing::TestWithParam<QuadCase>
{
protected:
    BitmapFontPtr m_font = fixedAdvanceFont(6, 10);
};

TEST_P(BitmapFontQuadsTest, ClipsTheGlyphsToTheRectangle)
{
    const QuadCase& c = GetParam();
    const auto [positions, box] = layOut(*m_font, c.text, c.align);
    const GlyphQuads quads = m_font->getDrawTextCoords(c.text, box, c.align, c.screen, positions);
    EXPECT_EQ(quadsText(quads), c.quads);

    // The kept buffer holds the same quads, with their texture coordinates in step.
    const auto coords = std::make_shared<CoordsBuffer>();
    coords->addRect(Rect(0, 0, 1, 1), Rect(0, 0, 1, 1));
    m_font->fillTextCoords(coords, c.text, box, c.align, c.screen, positions);
    std::string expected;
    for (const auto& [destination, source] : quads)
        expected += (expected.empty() ? "" : " ") + rectText(destination);
    EXPECT_EQ(destinationsOf(*coords), expected);
    EXPECT_EQ(coords->getTextureCoordArray().size(), coords->getVertexArray().size());
}

INSTANTIATE_TEST_SUITE_P(
    Glyphs, BitmapFontQuadsTest,
    testing::Values(QuadCase{"Inside", "ab", Fw::AlignTopLeft, Rect(100, 50, 40, 20),
                             "100,50-105,59<6,60-11,69 106,50-111,59<12,60-17,69"},
                    // 12 wide in 9: right alignment starts the box 3 left of the rectangle, so "a" loses 3 columns on
                    // the left (its source starts 3 further right) and "b" keeps all.
                    QuadCase{"HalfLeftOfTheRectangle", "ab", Fw::AlignTopRight, Rect(100, 50, 9, 10),
                             "100,50-102,59<9,60-11,69 103,50-108,59<12,60-17,69"},
                    // The right and bottom edges cut destination and source alike.
                    QuadCase{"CutAtTheFarEdges", "ab", Fw::AlignTopLeft, Rect(100, 50, 8, 4),
                             "100,50-105,53<6,60-11,63 106,50-107,53<12,60-13,63"},
                    // Wholly left of the rectangle: nothing; the glyph after it is still placed by the box.
                    QuadCase{"WhollyLeft", "abc", Fw::AlignTopRight, Rect(100, 50, 6, 10), "100,50-105,59<18,60-23,69"},
                    // Vertical centre of a 10-high box in 15 rows moves it down 2 (5 / 2 truncated); bottom by 5.
                    QuadCase{"VerticalCentre", "a", Fw::AlignLeftCenter, Rect(0, 0, 10, 15), "0,2-5,11<6,60-11,69"},
                    QuadCase{"Bottom", "a", Fw::AlignBottomLeft, Rect(0, 0, 10, 15), "0,5-5,14<6,60-11,69"},
                    QuadCase{"WhollyBelow", "a\nb", Fw::AlignTopLeft, Rect(0, 0, 10, 10), "0,0-5,9<6,60-11,69"},
                    QuadCase{"InvalidRectangle", "ab", Fw::AlignTopLeft, Rect(), ""}),
    [](const testing::TestParamInfo<QuadCase>& info) { return std::string(info.param.name); });

TEST(BitmapFontQuads, AGlyphWithoutSizeMakesNoQuadButStillAdvances)
{
    const BitmapFontPtr font = fixedAdvanceFont(6, 10);
    font->setGlyph(' ', Rect(), Size(0, 0), Point(), 4);
    font->setGlyph('x', Rect(0, 0, 6, 10), Size(6, 0), Point(), 6);
    EXPECT_EQ(drawnQuads(*font, "a xb", Fw::AlignTopLeft, Rect(0, 0, 40, 10)),
              "0,0-5,9<6,60-11,69 16,0-21,9<12,60-17,69");
}

TEST(BitmapFontQuads, GlyphOffsetsMoveTheQuad)
{
    const BitmapFontPtr font = fixedAdvanceFont(6, 10);
    font->setGlyph('a', Rect(6, 60, 6, 10), Size(6, 10), Point(1, 2), 6);
    EXPECT_EQ(drawnQuads(*font, "a", Fw::AlignTopLeft, Rect(0, 0, 20, 20)), "1,2-6,11<6,60-11,69");
}

TEST(BitmapFontQuads, AFontWithoutTextureProducesNothing)
{
    const auto font = std::make_shared<BitmapFont>("blank");
    const auto [positions, box] = layOut(*font, "ab", Fw::AlignTopLeft);
    EXPECT_TRUE(font->getDrawTextCoords("ab", box, Fw::AlignTopLeft, Rect(0, 0, 20, 20), positions).empty());
    const auto coords = std::make_shared<CoordsBuffer>();
    font->fillTextCoords(coords, "ab", box, Fw::AlignTopLeft, Rect(0, 0, 20, 20), positions);
    EXPECT_EQ(coords->getVertexCount(), 0u);
    ColoredCoordsBuffers colored{{Color::red, coords}};
    font->fillTextColorCoords(colored, "ab", {{0, Color::red}}, box, Fw::AlignTopLeft, Rect(0, 0, 20, 20), positions);
    EXPECT_TRUE(colored.empty());
}

// A texture whose image could not be measured leaves glyph sizes of (-1, -1) and no texture rectangles:
// nothing of it may reach a buffer half, with vertices but no texture coordinates.
TEST(BitmapFontQuads, GlyphsOfAnUnmeasuredFontLeaveTheBufferInStep)
{
    auto font = std::make_shared<BitmapFont>("unmeasured");
    font->setGlyphHeight(10);
    font->setTexture(fixedAdvanceFont(6, 10)->getTexture());
    for (int glyph = 32; glyph < 256; ++glyph)
        font->setGlyph(static_cast<uint8_t>(glyph), Rect(), Size(-1, -1), Point(), -1);
    const std::string text = "abcdefgh";
    // Bottom and centre bring the glyphs inside the rectangle, where their corners cross.
    const auto [positions, box] = layOut(*font, text, Fw::AlignBottomCenter);
    const auto coords = std::make_shared<CoordsBuffer>();
    font->fillTextCoords(coords, text, box, Fw::AlignBottomCenter, Rect(0, 0, 40, 20), positions);
    EXPECT_EQ(coords->getVertexCount(), 0u);
    EXPECT_EQ(coords->getTextureCoordArray().size(), coords->getVertexArray().size());
}

TEST(BitmapFontQuads, PositionsShorterThanTheTextEndTheGlyphs)
{
    const BitmapFontPtr font = fixedAdvanceFont(6, 10);
    const auto [positions, box] = layOut(*font, "ab", Fw::AlignTopLeft);
    EXPECT_EQ(font->getDrawTextCoords("abcdef", box, Fw::AlignTopLeft, Rect(0, 0, 40, 10), positions).size(), 2u);
}

TEST(BitmapFontColorCoords, EachColourGetsOneBufferOfItsRuns)
{
    const BitmapFontPtr font = fixedAdvanceFont(6, 10);
    const std::string text = "abcdefg";
    const auto [positions, box] = layOut(*font, text, Fw::AlignTopLeft);
    ColoredCoordsBuffers colored;
    font->fillTextColorCoords(colored, text, {{0, Color::red}, {3, Color::blue}, {5, Color::red}}, box,
                              Fw::AlignTopLeft, Rect(0, 0, 60, 10), positions);

    ASSERT_EQ(colored.size(), 2u);
    std::map<uint32_t, std::string> byColor;
    for (const auto& [color, coords] : colored)
        byColor[color.rgba()] = destinationsOf(*coords);
    EXPECT_EQ(byColor[Color::red.rgba()], "0,0-5,9 6,0-11,9 12,0-17,9 30,0-35,9 36,0-41,9");
    EXPECT_EQ(byColor[Color::blue.rgba()], "18,0-23,9 24,0-29,9");
}

TEST(BitmapFontColorCoords, RunsFollowTheBytesTheyCover)
{
    const BitmapFontPtr font = fixedAdvanceFont(6, 10);
    const std::string text = "abcd";
    const LaidOutText laid = layOut(*font, text, Fw::AlignTopLeft);
    const auto quadsOf = [&](const TextColorRuns& runs) {
        ColoredCoordsBuffers colored;
        font->fillTextColorCoords(colored, text, runs, laid.box, Fw::AlignTopLeft, Rect(0, 0, 60, 10), laid.positions);
        std::map<uint32_t, size_t> counts;
        for (const auto& [color, coords] : colored)
            counts[color.rgba()] = coords->getVertexCount() / 6;
        return counts;
    };
    using Counts = std::map<uint32_t, size_t>;
    // No runs: every glyph under transparent black.
    EXPECT_EQ(quadsOf({}), (Counts{{0u, 4u}}));
    // The first run starts at byte 0 whatever it says.
    EXPECT_EQ(quadsOf({{2, Color::green}}), (Counts{{Color::green.rgba(), 4u}}));
    // A run that ends where it starts still covers the one byte it was taken at.
    EXPECT_EQ(quadsOf({{0, Color::red}, {1, Color::blue}, {1, Color::green}}),
              (Counts{{Color::red.rgba(), 1u}, {Color::blue.rgba(), 1u}, {Color::green.rgba(), 2u}}));
}

} // namespace
