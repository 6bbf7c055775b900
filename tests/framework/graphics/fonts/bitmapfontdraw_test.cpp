/*
 * Checks the geometry that a bitmap font records when it draws text: where the glyph quads land,
 * how they are cut at the screen's edge, and which texture coordinates they take when the texture
 * has a place in an atlas. The tests run the font calls inside record, which names the draw pool
 * they go to, then read the resulting buffers. The fixture's font advances by a fixed width, so
 * positions can be worked out by hand.
 */
#include "fonttesting.h"
#include "framework/graphics/coordsbuffer.h"
#include "framework/graphics/painter.h"
#include "framework/graphics/textures/atlasregion.h"
#include "framework/graphics/textures/textureatlas.h"
#include "support/atlasplacement.h"
#include "support/drawpooltesting.h"

#include <gtest/gtest.h>

namespace {

// The quads of recorded geometry as "x,y" of each quad's first vertex.
std::string quadCornersOf(const std::vector<const DrawObject*>& objects)
{
    std::string corners;
    for (const DrawObject* object : objects) {
        const float* vertices = object->coords->getVertexArray().data();
        // A quad is six vertices of two floats, so quad n starts at float n * 12. Quads from all
        // objects are joined in order, so the result does not depend on how they were split into
        // objects.
        for (size_t quad = 0; quad < object->coords->getVertexCount() / 6; ++quad) {
            if (!corners.empty()) corners += ' ';
            corners += std::to_string(static_cast<int>(vertices[quad * 12])) + "," +
                       std::to_string(static_cast<int>(vertices[quad * 12 + 1]));
        }
    }
    return corners;
}

class BitmapFontDrawTest : public DrawPoolTest
{
protected:
    void SetUp() override
    {
        DrawPoolTest::SetUp();
        m_font = fixedAdvanceFont(6, 10);
    }

    BitmapFontPtr m_font;
};

TEST_F(BitmapFontDrawTest, DrawTextRecordsTheVisibleGlyphsInTextOrder)
{
    const auto objects = record(DrawPoolType::FOREGROUND, [&] {
        m_font->drawText("ab\ncd", Rect(100, 50, 40, 30), Color::red, Fw::AlignTopRight);
    });
    // 6 wide lines of 12 in 40: right alignment starts them at 128.
    EXPECT_EQ(quadCornersOf(objects), "128,50 134,50 128,60 134,60");
    ASSERT_FALSE(objects.empty());
    EXPECT_EQ(objects[0]->state.color, Color::red);
    EXPECT_EQ(objects[0]->state.texture, m_font->getTexture());
}

TEST_F(BitmapFontDrawTest, DrawTextFromAPointStopsAtTheScreensEdge)
{
    // A point gives no box to clip to, so the resolution sets the limit. "e" and "f" would start
    // at 104 and 110, past the width of 100, and are left out.
    g_painter->setResolution(Size(100, 60));
    const auto objects =
        record(DrawPoolType::FOREGROUND, [&] { m_font->drawText("abcdef", Point(80, 55), Color::white); });
    // Glyphs start at 80, 86, 92 and 98; the last one and the bottom are cut at pixel 99 and 59.
    EXPECT_EQ(quadCornersOf(objects), "80,55 86,55 92,55 98,55");
    ASSERT_EQ(objects.size(), 1u);
    const float* vertices = objects[0]->coords->getVertexArray().data();
    // Floats 10 and 11 of a quad are its bottom-right corner. From 98 and 55 a full glyph cell
    // would reach 104 and 65; it is cut to 100 and 60.
    EXPECT_EQ(vertices[3 * 12 + 10], 100.0f);
    EXPECT_EQ(vertices[3 * 12 + 11], 60.0f);
}

TEST_F(BitmapFontDrawTest, ColouredBuffersTakeTheAtlasOffsetOnceTheRegionIsReady)
{
    const auto atlas = std::make_shared<TextureAtlas>(1, 256);
    pool(DrawPoolType::FOREGROUND).setAtlas(atlas);
    const TexturePtr layer = makeTexture(Size(256, 256));
    AtlasRegion region;
    placeInLayer(region, *layer, Point(32, 64));
    region.ready.store(true);
    m_font->getTexture()->setAtlasRegion(1, &region);

    const LaidOutText laid = layOut(*m_font, "b", Fw::AlignTopLeft);
    ColoredCoordsBuffers inPool;
    ColoredCoordsBuffers outside;
    // The coordinates are filled in while a pool is being recorded, since that pool's atlas
    // decides whether the region's offset is added.
    record(DrawPoolType::FOREGROUND, [&] {
        m_font->fillTextColorCoords(inPool, "b", {{0, Color::red}}, laid.box, Fw::AlignTopLeft, Rect(0, 0, 20, 20),
                                    laid.positions);
    });
    // The light pool has no atlas: the texture's own coordinates.
    record(DrawPoolType::LIGHT, [&] {
        m_font->fillTextColorCoords(outside, "b", {{0, Color::red}}, laid.box, Fw::AlignTopLeft, Rect(0, 0, 20, 20),
                                    laid.positions);
    });
    ASSERT_EQ(inPool.size(), 1u);
    ASSERT_EQ(outside.size(), 1u);
    // The glyph lies at (12, 60) in the font's texture and the region at (32, 64) in the layer,
    // giving (44, 124).
    EXPECT_EQ(inPool[0].second->getTextureCoordArray().data()[0], 12.0f + 32.0f);
    EXPECT_EQ(inPool[0].second->getTextureCoordArray().data()[1], 60.0f + 64.0f);
    EXPECT_EQ(outside[0].second->getTextureCoordArray().data()[0], 12.0f);
    // The region is local to this test, so the texture must let go of it before it is destroyed.
    m_font->getTexture()->setAtlasRegion(1, nullptr);
}

} // namespace
