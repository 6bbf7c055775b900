#include "fonttesting.h"
#include "framework/graphics/coordsbuffer.h"
#include "framework/graphics/fonts/cachedtext.h"
#include "framework/graphics/textures/atlasregion.h"
#include "framework/graphics/textures/textureatlas.h"
#include "support/atlasplacement.h"
#include "support/drawpooltesting.h"

#include <gtest/gtest.h>

namespace {

// The first vertex (x, y) and first texture coordinate (u, v) of the cached quads, or "empty".
std::string firstQuadOf(const CachedText& text)
{
    const CoordsBuffer& coords = *text.getCoordsBuffer();
    if (coords.getVertexCount() == 0) return "empty";
    const float* vertex = coords.getVertexArray().data();
    const float* texel = coords.getTextureCoordArray().data();
    return std::to_string(static_cast<int>(vertex[0])) + "," + std::to_string(static_cast<int>(vertex[1])) + " " +
           std::to_string(static_cast<int>(texel[0])) + "," + std::to_string(static_cast<int>(texel[1]));
}

// Cached texts drawn into the interface pool. A refill is seen by changing the font's glyph table behind the
// text's back: a buffer that is not refilled keeps the old source; a text that is not laid out again keeps
// its old positions.
class CachedTextTest : public DrawPoolTest
{
protected:
    void SetUp() override
    {
        DrawPoolTest::SetUp();
        // Made once the graphics run, so its texture has its size.
        m_font = fixedAdvanceFont(6, 10);
        m_text.setFont(m_font);
        m_text.setAlign(Fw::AlignTopLeft);
    }

    void draw(const Rect& rect, const Color& color = Color::white)
    {
        m_lastDraw = record(DrawPoolType::FOREGROUND, [&] { m_text.draw(rect, color); });
    }

    // Moves the source of "b" (at (12, 60) in the 6 x 10 grid) and widens "a".
    void changeTheFont()
    {
        m_font->setGlyph('b', Rect(100, 100, 6, 10), Size(6, 10), Point(), 6);
        m_font->setGlyph('a', Rect(6, 60, 6, 10), Size(6, 10), Point(), 20);
    }

    BitmapFontPtr m_font;
    CachedText m_text;
    std::vector<const DrawObject*> m_lastDraw;
};

TEST_F(CachedTextTest, TheSameTextTwiceIsLaidOutOnce)
{
    m_text.setText("ab");
    changeTheFont();
    m_text.setText("ab");
    EXPECT_EQ(m_text.getTextSize(), Size(12, 10));
    m_text.setText("ba");
    EXPECT_EQ(m_text.getTextSize(), Size(26, 10));
}

TEST_F(CachedTextTest, TheSameRectangleTwiceIsFilledOnce)
{
    m_text.setText("b");
    draw(Rect(10, 20, 50, 30));
    EXPECT_EQ(firstQuadOf(m_text), "10,20 12,60");
    ASSERT_EQ(vertexCounts(m_lastDraw), std::vector<size_t>{6});

    changeTheFont();
    // Only the colour changes: the colour is applied at draw time.
    draw(Rect(10, 20, 50, 30), Color::red);
    EXPECT_EQ(firstQuadOf(m_text), "10,20 12,60");
    ASSERT_EQ(m_lastDraw.size(), 1u);
    EXPECT_EQ(m_lastDraw[0]->state.color, Color::red);

    // Another bottom edge is another rectangle.
    draw(Rect(10, 20, 50, 31));
    EXPECT_EQ(firstQuadOf(m_text), "10,20 100,100");
}

TEST_F(CachedTextTest, ChangesOfTextFontOrAlignmentRefillAtTheNextDraw)
{
    m_text.setText("b");
    draw(Rect(0, 0, 50, 30));
    changeTheFont();
    m_text.setAlign(Fw::AlignTopRight);
    draw(Rect(0, 0, 50, 30));
    EXPECT_EQ(firstQuadOf(m_text), "44,0 100,100");

    m_text.setFont(fixedAdvanceFont(6, 10));
    draw(Rect(0, 0, 50, 30));
    EXPECT_EQ(firstQuadOf(m_text), "44,0 12,60");
}

TEST_F(CachedTextTest, ANewAtlasRegionRefillsWithTheMovedSources)
{
    const auto atlas = std::make_shared<TextureAtlas>(1, 256);
    pool(DrawPoolType::FOREGROUND).setAtlas(atlas);
    const TexturePtr layer = makeTexture(Size(256, 256));
    AtlasRegion region;
    placeInLayer(region, *layer, Point(32, 64), 320);
    m_font->getTexture()->setAtlasRegion(1, &region);

    m_text.setText("b");
    draw(Rect(0, 0, 50, 30));
    // Not in the layer yet: the texture draws by itself, from its own coordinates.
    EXPECT_EQ(firstQuadOf(m_text), "0,0 12,60");

    region.ready.store(true);
    draw(Rect(0, 0, 50, 30));
    EXPECT_EQ(firstQuadOf(m_text), "0,0 44,124");
    ASSERT_EQ(m_lastDraw.size(), 1u);
    EXPECT_EQ(m_lastDraw[0]->state.textureUniqueId, 320u);

    // Another region object refills even at the same place.
    AtlasRegion moved;
    placeInLayer(moved, *layer, Point(32, 64), 320);
    moved.ready.store(true);
    m_font->getTexture()->setAtlasRegion(1, &moved);
    changeTheFont();
    draw(Rect(0, 0, 50, 30));
    EXPECT_EQ(firstQuadOf(m_text), "0,0 132,164");
    m_font->getTexture()->setAtlasRegion(1, nullptr);
}

TEST_F(CachedTextTest, WithoutAFontNothingIsDrawn)
{
    CachedText text;
    text.setText("ab");
    EXPECT_EQ(text.getTextSize(), Size(-1, -1));
    m_lastDraw = record(DrawPoolType::FOREGROUND, [&] { text.draw(Rect(0, 0, 50, 30), Color::white); });
    EXPECT_TRUE(m_lastDraw.empty());
    text.wrapText(5);
    EXPECT_EQ(text.getText(), "ab");

    text.setFont(m_font);
    EXPECT_EQ(text.getTextSize(), Size(12, 10));
    m_lastDraw = record(DrawPoolType::FOREGROUND, [&] { text.draw(Rect(0, 0, 50, 30), Color::white); });
    EXPECT_EQ(vertexCounts(m_lastDraw), std::vector<size_t>{12});
}

TEST_F(CachedTextTest, WrappingBreaksTheTextAndRefills)
{
    m_text.setText("abcdef");
    draw(Rect(0, 0, 50, 30));
    m_text.wrapText(20);
    EXPECT_EQ(m_text.getText(), "abc\ndef");
    EXPECT_EQ(m_text.getTextSize(), Size(18, 20));

    // Below 1 the text stays, but the buffer is still refilled.
    m_text.setText("b");
    draw(Rect(0, 0, 50, 30));
    changeTheFont();
    m_text.wrapText(0);
    EXPECT_EQ(m_text.getText(), "b");
    draw(Rect(0, 0, 50, 30));
    EXPECT_EQ(firstQuadOf(m_text), "0,0 100,100");
}

} // namespace
