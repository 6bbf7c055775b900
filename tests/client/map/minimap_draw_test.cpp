/*
 * Draws the minimap into the foreground draw pool and checks the recorded draw objects instead of
 * pixels. Each test colours single tiles, which brings their blocks into being, then records one
 * frame through the fixture and reads back rectangles, textures, colours and clips. The background
 * comes first in the recording and the coloured blocks follow it, so the tests find both by index.
 * Expected squares follow from a block being 64 tiles a side, multiplied by the scale.
 */
#include "client/map/minimap.h"
#include "framework/render/drawpool/drawpool.h"
#include "minimaptesting.h"
#include "support/drawpooltesting.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

const Color kBackground(10, 20, 30, 255);

class MinimapPoolTest : public MinimapDrawTest
{
public:
    // One recording of the user interface's pool with the minimap drawn into it under an outer clip; the
    // geometry it drew, and the clip left behind.
    std::vector<const DrawObject*> drawn(const Rect& screen, const Position& center, float scale)
    {
        const Rect outer(0, 0, 800, 600);
        g_drawPool.preDraw(DrawPoolType::FOREGROUND, [&] {
            // A clip unlike the minimap's rectangle, so that a clip put back can be told from one
            // left over.
            g_drawPool.setClipRect(outer);
            g_minimap.draw(screen, center, scale, kBackground);
            clipAfter = g_drawPool.getClipRect();
        });
        DrawPool& pool = *g_drawPool.get(DrawPoolType::FOREGROUND);
        pool.takeNewFrame();
        // The pointers refer to the pool's own objects, so they are to be used before the next
        // recording.
        std::vector<const DrawObject*> objects;
        for (const DrawObject& object : pool.getDrawingObjects())
            if (!object.action && object.coords) objects.push_back(&object);
        return objects;
    }
    static void colour(const Position& position, uint8_t color)
    {
        g_minimap.getBlock(position)->getTile(position).color = color;
    }

    Rect clipAfter;
};

TEST_F(MinimapPoolTest, TheBackgroundAndEachColouredBlockAreDrawnInsideTheRectangle)
{
    // 128 tiles from (64, 64): four blocks, two of them coloured, one without colours, one never made.
    const Rect screen(10, 10, 128, 128);
    const Position center{127, 127, 7};
    colour({64, 64, 7}, 40);
    // Tile 190 lies in the block of tiles 128 to 191, whose square starts at 10 + (128 - 64) = 74.
    colour({190, 190, 7}, 180);
    // Asking for the block makes it, yet with no coloured tile it adds no draw object.
    g_minimap.getBlock({128, 64, 7});

    const auto objects = drawn(screen, center, 1.0f);
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(spanOf(objects[0]->coords->getVertexArray()), screen);
    EXPECT_EQ(objects[0]->state.color, kBackground);
    EXPECT_EQ(objects[0]->state.texture, nullptr);
    const struct
    {
        Position block;
        Rect square;
    } blocks[] = {{{64, 64, 7}, Rect(10, 10, 64, 64)}, {{128, 128, 7}, Rect(74, 74, 64, 64)}};
    for (size_t i = 0; i < std::size(blocks); ++i) {
        SCOPED_TRACE(i);
        // Index 0 is the background, hence the shift by one.
        const DrawObject& object = *objects[i + 1];
        EXPECT_EQ(spanOf(object.coords->getVertexArray()), blocks[i].square);
        ASSERT_NE(g_minimap.getBlock(blocks[i].block)->getTexture(), nullptr);
        EXPECT_EQ(object.state.texture, g_minimap.getBlock(blocks[i].block)->getTexture());
        EXPECT_EQ(object.state.color, Color::white);
    }
    for (const DrawObject* object : objects)
        EXPECT_EQ(object->state.clipRect, screen);
    EXPECT_EQ(clipAfter, Rect(0, 0, 800, 600)) << "the pool's clip is put back";
    EXPECT_EQ(g_minimap.getBlock({128, 64, 7})->getTexture(), nullptr);
}

TEST_F(MinimapPoolTest, BlocksReachingOutOfTheRectangleAreClippedToIt)
{
    // The first block begins 32 tiles west and north of the rectangle at twice the size.
    const Rect screen(100, 100, 128, 128);
    const Position center{64, 64, 7};
    // Tile 10 is itself outside the shown tiles, but its block reaches in and is drawn whole: 64
    // tiles at scale 2 are 128 pixels, cut only by the clip.
    colour({10, 10, 7}, 40);
    const auto objects = drawn(screen, center, 2.0f);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(spanOf(objects[1]->coords->getVertexArray()).width(), 128);
    EXPECT_LT(spanOf(objects[1]->coords->getVertexArray()).x1, screen.x1);
    EXPECT_EQ(objects[1]->state.clipRect, screen);
}

TEST_F(MinimapPoolTest, OnlyTheBackgroundWhenBlocksWouldBeTooSmallOrTheCentreIsOffTheMap)
{
    colour({0, 0, 7}, 40);
    const Rect screen(0, 0, 64, 64);
    // 64 tiles at a scale of 1/64 leave a single pixel.
    EXPECT_EQ(drawn(screen, {10, 10, 7}, 1.0f / 64).size(), 1u) << "a block of one pixel";
    EXPECT_EQ(drawn(screen, {10, 10, 20}, 1.0f).size(), 1u) << "a floor off the map";
    EXPECT_EQ(drawn(screen, {10, 10, 6}, 1.0f).size(), 1u) << "another floor";
    EXPECT_TRUE(drawn(Rect(), {10, 10, 7}, 1.0f).empty()) << "no rectangle, not even the background";
}

} // namespace
