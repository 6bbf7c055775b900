/*
 * Checks what a thing type puts into a draw pool: screen and source rectangles, colour, frame
 * buffer commands and lights. The first group of tests builds a type by hand through its peer,
 * records a draw into the map pool and inspects the resulting draw objects without rendering them.
 * The second group uses a running draw pool to test when textures are built or queued, and finally
 * reads real pixels back from a saved picture. The state of g_drawPool is shared, so scale,
 * opacity and shader must be set inside the recorded callback, before the draw they are meant for.
 */
#include "client/map/lightview.h"
#include "framework/graphics/framebuffer.h"
#include "framework/graphics/shaders/paintershaderprogram.h"
#include "poolblocker.h"
#include "support/drawpooltesting.h"
#include "support/lightviewtesting.h"
#include "support/thingtypepeer.h"
#include "thingtexturefixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The third value is the offset of the visible part inside its cell, which draw adds to the
// destination. A cell at (32, 64) with visible pixels from (36, 70) gives (4, 6), so a frame keeps
// its place on screen wherever its cell lies in the atlas.
FrameRect frameOfCell(const Rect& cell, const Rect& visible)
{
    return {visible, cell, visible.topLeft() - cell.topLeft()};
}

// A type of one phase whose atlas is given, as a finished build leaves it.
ThingTypePtr builtType(Size size, Point displacement, std::vector<FrameRect> frames, int rasterScale = 1,
                       uint64_t flags = 0)
{
    auto type = loadedThingType(5, ThingCategoryItem);
    // The atlas is set directly for phase 0, so drawing needs neither sprites nor a texture build.
    // The texture grows with rasterScale while the frames stay in unscaled pixels, which is what
    // lets the tests tell source scaling from screen scaling.
    ThingTypePeer(*type)
        .layout(size, 1, 1, 1, 1, 1)
        .flags(flags)
        .looks({.light = {3, 40}, .displacement = displacement})
        .atlas(0, {makeTexture(Size(128, 128) * rasterScale), rasterScale, std::move(frames)});
    return type;
}

class ThingTypeDrawTest : public DrawPoolTest
{
protected:
    static std::vector<const DrawObject*> drawn(ThingType& type, const Point& dest, float poolScale = 1.0f,
                                                const Color& color = Color::white)
    {
        // The scale is set inside the callback because it has to apply to the pool being recorded.
        // The returned pointers own nothing.
        return record(DrawPoolType::MAP, [&] {
            g_drawPool.setScaleFactor(poolScale);
            type.draw(dest, 0, 0, 0, 0, 0, color);
        });
    }
};

TEST_F(ThingTypeDrawTest, TheFrameLandsByItsOffsetDisplacementSizeRasterAndPoolScale)
{
    const struct
    {
        const char* name;
        Size size;
        Point displacement;
        FrameRect frame;
        int rasterScale;
        float poolScale;
        Rect screen;
        Rect source;
    } cases[] = {
        {"one cell", Size(1, 1), Point(), frameOfCell(Rect(0, 0, 32, 32), Rect(4, 6, 20, 22)), 1, 1.0f,
         Rect(104, 106, 20, 22), Rect(4, 6, 20, 22)},
        {"two by two, displaced: the bottom-right cell at dest", Size(2, 2), Point(8, 8),
         frameOfCell(Rect(0, 0, 64, 64), Rect(10, 12, 40, 30)), 1, 1.0f, Rect(70, 72, 40, 30), Rect(10, 12, 40, 30)},
        {"a doubled texture doubles the source only", Size(1, 1), Point(),
         frameOfCell(Rect(0, 0, 32, 32), Rect(4, 6, 20, 22)), 2, 1.0f, Rect(104, 106, 20, 22), Rect(8, 12, 40, 44)},
        {"the pool's scale scales offsets and size", Size(2, 2), Point(8, 8),
         frameOfCell(Rect(0, 0, 64, 64), Rect(10, 12, 40, 30)), 1, 2.0f, Rect(40, 44, 80, 60), Rect(10, 12, 40, 30)},
        {"scaled values are truncated", Size(1, 1), Point(), frameOfCell(Rect(0, 0, 32, 32), Rect(5, 7, 21, 23)), 1,
         0.5f, Rect(102, 103, 10, 11), Rect(5, 7, 21, 23)},
        {"a frame in a later cell", Size(1, 1), Point(), frameOfCell(Rect(32, 64, 32, 32), Rect(36, 70, 20, 22)), 1,
         1.0f, Rect(104, 106, 20, 22), Rect(36, 70, 20, 22)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ThingTypePtr type = builtType(c.size, c.displacement, {c.frame}, c.rasterScale);
        const auto objects = drawn(*type, Point(100, 100), c.poolScale);
        ASSERT_EQ(objects.size(), 1u);
        // The spans are compared as whole rectangles, so a wrong size fails as well as a wrong
        // corner.
        EXPECT_EQ(spanOf(objects[0]->coords->getVertexArray()), c.screen);
        EXPECT_EQ(spanOf(objects[0]->coords->getTextureCoordArray()), c.source);
        EXPECT_EQ(objects[0]->state.texture, type->getTexture(0));
    }
}

// The opacity replaces the alpha and is not multiplied with it: alpha 200 at opacity 0.5 becomes
// 0.5, not about 0.39. At opacity 1 the colour passes through with its own alpha.
TEST_F(ThingTypeDrawTest, AnOpacityBelowOneBecomesTheColoursAlpha)
{
    const struct
    {
        float opacity;
        Color color;
        Color expected;
    } cases[] = {
        {1.0f, Color(10, 20, 30, 200), Color(10, 20, 30, 200)},
        {0.5f, Color(10, 20, 30, 200), Color::fromChannels(10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 0.5f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opacity);
        const ThingTypePtr type = builtType(Size(1, 1), Point(), {frameOfCell(Rect(0, 0, 32, 32), Rect(0, 0, 32, 32))});
        ThingTypePeer(*type).looks({.opacity = c.opacity});
        const auto objects = drawn(*type, Point(100, 100), 1.0f, c.color);
        ASSERT_EQ(objects.size(), 1u);
        EXPECT_EQ(objects[0]->state.color, c.expected);
    }
}

// The draw must be wrapped in a bind and a release, with the frame itself drawn in between at
// coordinates local to the buffer. The shader is set for one draw and has to be gone from the
// pool's state afterwards.
TEST_F(ThingTypeDrawTest, AShaderThatNeedsAFrameBufferGetsASquareOfTheTypesFootprint)
{
    const auto program = std::make_shared<PainterShaderProgram>();
    program->setNeedsFramebuffer(true);
    const ThingTypePtr type = builtType(Size(1, 1), Point(), {frameOfCell(Rect(0, 0, 32, 32), Rect(4, 6, 20, 22))});
    bool shaderCleared = false;
    g_drawPool.preDraw(DrawPoolType::MAP, [&] {
        g_drawPool.setShaderProgram(program);
        type->draw(Point(100, 100), 0, 0, 0, 0, 0, Color::white);
        // Read inside the callback, right after the draw, while the map pool is still the current
        // one.
        shaderCleared = g_drawPool.getCurrentPool().getCurrentState().shaderProgram == nullptr;
    });
    pool(DrawPoolType::MAP).takeNewFrame();
    const DrawObject* bind = nullptr;
    const DrawObject* release = nullptr;
    const DrawObject* frame = nullptr;
    // The objects are told apart by their frame buffer operation. The frame is the one with no
    // such operation that has coordinates and carries no action.
    for (const DrawObject& object : pool(DrawPoolType::MAP).getDrawingObjects()) {
        if (object.frameBufferOp == FrameBufferOp::Bind) bind = &object;
        if (object.frameBufferOp == FrameBufferOp::Release) release = &object;
        if (object.frameBufferOp == FrameBufferOp::None && object.coords && !object.action) frame = &object;
    }
    ASSERT_TRUE(bind && release && frame);
    // Side 2 x 32 (at least two cells), inset ((64 - 20) / 2, (64 - 22) / 2).
    EXPECT_EQ(bind->frameBufferSize, Size(64, 64));
    EXPECT_EQ(spanOf(frame->coords->getVertexArray()), Rect(22, 21, 20, 22));
    // The buffer goes back to the frame's normal corner (104, 106) minus the inset, which is (82,
    // 85). The inset inside the buffer cancels out, so the frame appears exactly where a direct
    // draw would put it.
    EXPECT_EQ(release->destRect, Rect(104 - 22, 106 - 21, 64, 64));
    EXPECT_TRUE(shaderCleared);
}

// The light depends on the type's flag and on a view being passed, not on whether things are
// drawn. The second case therefore expects no draw object but still one light.
TEST_F(ThingTypeDrawTest, ALightGivingTypeAddsItsLightAtTheRectanglesCentreEvenWhenNotDrawn)
{
    const uint64_t light = flagBit(ThingFlagAttrLight);
    const struct
    {
        const char* name;
        uint64_t flags;
        bool drawThings;
        bool withView;
        size_t objects;
        size_t lights;
    } cases[] = {
        {"drawn with its light", light, true, true, 1, 1},
        {"only its light", light, false, true, 0, 1},
        {"no light bit", 0, true, true, 1, 0},
        {"no light view", light, true, false, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ThingTypePtr type =
            builtType(Size(1, 1), Point(), {frameOfCell(Rect(0, 0, 32, 32), Rect(4, 6, 20, 22))}, 1, c.flags);
        // A new view for each case, so the number of sources counts this draw alone.
        const auto lights = makeDarkLightView();
        const auto objects = record(DrawPoolType::MAP, [&] {
            type->draw(Point(100, 100), 0, 0, 0, 0, 0, Color::white, c.drawThings, c.withView ? lights.get() : nullptr);
        });
        EXPECT_EQ(objects.size(), c.objects);
        const std::vector<LightSource>& added = lights->getSources();
        ASSERT_EQ(added.size(), c.lights);
        if (c.lights == 0) continue;
        // The right and bottom edges are inclusive: 104 + 20 - 1 = 123 and 106 + 22 - 1 = 127.
        // Integer division then gives the centre (113, 116).
        EXPECT_EQ(Point(added[0].x, added[0].y), Point((104 + 123) / 2, (106 + 127) / 2));
        EXPECT_EQ((Light{added[0].intensity, added[0].color}), (Light{3, 40}));
        EXPECT_EQ(added[0].brightness, 1.0f);
    }
}

// Each case leaves draw by a different early way out, and every one must still end the one-shot
// values. Otherwise the opacity of a thing that was not drawn would leak into the next one.
TEST_F(ThingTypeDrawTest, WithoutATextureOrFrameNothingIsDrawnAndTheOneShotValuesEnd)
{
    const ThingType nullType;
    // This type has a layout but no atlas and no sprites to build one from, so asking for its
    // texture yields nothing.
    const ThingTypePtr unbuilt = loadedThingType(6, ThingCategoryItem);
    ThingTypePeer(*unbuilt).layout(Size(1, 1), 1, 1, 1, 1, 1);
    const ThingTypePtr built = builtType(Size(1, 1), Point(), {frameOfCell(Rect(0, 0, 32, 32), Rect(0, 0, 32, 32))});
    const struct
    {
        const char* name;
        std::function<void()> draw;
    } cases[] = {
        {"a type without phases", [&] { const_cast<ThingType&>(nullType).draw(Point(), 0, 0, 0, 0, 0, Color::white); }},
        {"a phase that cannot be built", [&] { unbuilt->draw(Point(), 0, 0, 0, 0, 0, Color::white); }},
        {"a layer past the frames", [&] { built->draw(Point(), 1, 0, 0, 0, 0, Color::white); }},
        {"not drawing things", [&] { built->draw(Point(), 0, 0, 0, 0, 0, Color::white, false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        float opacityAfter = 0;
        const auto objects = record(DrawPoolType::MAP, [&] {
            // The second argument makes the opacity last for one draw. It is read back inside the
            // callback, since the state belongs to the pool being recorded.
            g_drawPool.setOpacity(0.25f, true);
            c.draw();
            opacityAfter = g_drawPool.getOpacity();
        });
        EXPECT_TRUE(objects.empty());
        EXPECT_EQ(opacityAfter, 1.0f) << "the one-shot opacity was meant for this draw only";
    }
}

class ThingTypePoolTest : public ThingTextureTest
{
protected:
    void SetUp() override
    {
        // The pool is started after the base fixture and ended before it, so it lives entirely
        // within what the base sets up.
        ThingTextureTest::SetUp();
        g_drawPool.init();
    }
    void TearDown() override
    {
        g_drawPool.terminate();
        ThingTextureTest::TearDown();
    }
};

// With asynchronous loading on, only the foreground pool combined with new assets returns a
// texture from the first call. The other two rows return null and leave one build in the queue.
TEST_F(ThingTypePoolTest, TheInterfacePoolBuildsCatalogTexturesAtOnceWhereOtherPoolsQueueThem)
{
    useSpriteSheets({{1, 0}});
    g_app.setLoadingAsyncTexture(true);
    const struct
    {
        DrawPoolType pool;
        bool newAssets;
        size_t queued;
    } cases[] = {
        {DrawPoolType::FOREGROUND, true, 0},
        {DrawPoolType::MAP, true, 1},
        {DrawPoolType::FOREGROUND, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pool " << static_cast<int>(c.pool) << ", new assets " << c.newAssets);
        g_game.setProtocolVersion(c.newAssets ? 1281 : 1098);
        // A new type for each row, so a texture built for an earlier row cannot answer this one.
        const ThingTypePtr type = typeOf(5, ThingCategoryItem, Size(1, 1), 1, {1});
        // Created before the texture is requested and destroyed at the end of the pass, so it is
        // in place until purge has counted what was queued.
        const PoolBlocker blocker;
        TexturePtr texture;
        g_drawPool.preDraw(c.pool, [&] { texture = type->getTexture(0); });
        EXPECT_EQ(texture != nullptr, c.queued == 0);
        EXPECT_EQ(g_asyncPool.purge(), c.queued);
    }
}

// A 32 pixel sprite drawn at 16 covers 16 to 47 on both axes. The two inner corners must show the
// sprite's colour, and the pixels diagonally outside them, 15 and 48, the black given to preDraw.
TEST_F(ThingTypePoolTest, ADrawnFrameShowsOnScreen)
{
    loadClassicSprites({solidSprite({250, 120, 10, 255})});
    const ThingTypePtr type = typeOf(5, ThingCategoryItem, Size(1, 1), 1, {1});
    DrawPool& foreground = *g_drawPool.get(DrawPoolType::FOREGROUND);
    foreground.resize(Size(64, 64));
    g_drawPool.preDraw(
        DrawPoolType::FOREGROUND, [&] { type->draw(Point(16, 16), 0, 0, 0, 0, 0, Color::white); }, {}, Rect(), Rect(),
        Color(0, 0, 0, 255));
    g_drawPool.draw();
    foreground.getFrameBuffer()->doScreenshot("thing.png");
    // The picture may be read only once the pool's tasks are done, because the screenshot is
    // finished there.
    g_asyncPool.wait();
    const ImagePtr picture = Image::load("/thing.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(pixelAt(*picture, 16, 16), packed({250, 120, 10, 255})) << "the sprite's top-left at dest";
    EXPECT_EQ(pixelAt(*picture, 47, 47), packed({250, 120, 10, 255}));
    EXPECT_EQ(pixelAt(*picture, 15, 15), packed({0, 0, 0, 255}));
    EXPECT_EQ(pixelAt(*picture, 48, 48), packed({0, 0, 0, 255}));
}

} // namespace
