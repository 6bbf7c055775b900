/*
 * Drives LightView as a map view does and checks when it computes a light map and what reaches the
 * texture. Inside preDraw a frame clears the view, adds lights, shade and cover, then draws; the
 * draw publishes an upload when something changed since the last frame. From there the pixels have
 * two ways to the texture: the uploads recorded in the pool, and the action of the recorded draw
 * object, run on the render side. The light pool, the sprite size and the main dispatcher are
 * global state the tests share.
 */
#include "client/game/gameconfig.h"
#include "client/map/lightview.h"
#include "framework/app/eventdispatcher.h"
#include "framework/graphics/textures/texture.h"
#include "lighttesting.h"
#include "support/drawpooltesting.h"

#include <GL/glew.h>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace {

using lighttesting::cellCentre;
using lighttesting::kTile;

const Size kCells(4, 3);
const Rect kDest(10, 20, 256, 192);
const Rect kSource(0, 0, kCells.width() * kTile, kCells.height() * kTile);
const Light kWhiteLamp{3, 215};
const Light kRedLamp{3, 180};
const Light kGreenLamp{3, 30};

// Light views of 4 × 3 cells under a dark sky, with their textures made, recorded into the light pool frame
// by frame as the map view records them.
class LightViewTest : public DrawPoolTest
{
protected:
    // The sprite size is global and one test changes it, so it goes back to 32 before the next
    // test.
    void TearDown() override
    {
        g_gameConfig.setSpriteSize(32);
        DrawPoolTest::TearDown();
    }

    static std::shared_ptr<LightView> darkView()
    {
        // A size of −1 × −1 stands for no map yet. The sky's intensity of 0 makes a light needed;
        // in full daylight addLightSource would drop the sources.
        auto view = std::make_shared<LightView>(Size(-1, -1));
        view->setGlobalLight(Color::black, 0);
        return view;
    }
    static std::shared_ptr<LightView> readyView()
    {
        auto view = darkView();
        // What the dispatcher holds has to run first: without a texture, resize leaves the map
        // size as it was.
        g_mainDispatcher.poll();
        view->resize(kCells, kTile);
        return view;
    }

    // One recording of the light pool: the view's light pass, then its draw; the uploads it published.
    static std::vector<TextureUpload> frame(LightView& view, const std::function<void()>& lightPass,
                                            const Rect& source = kSource)
    {
        // The order matters: clear drops the previous frame's lights, shade acts against the
        // sources added before it, and draw works on what the pass left.
        g_drawPool.preDraw(DrawPoolType::LIGHT, [&] {
            view.clear();
            lightPass();
            view.draw(kDest, source);
        });
        std::vector<TextureUpload> uploads;
        // Taking the uploads removes them from the pool, so a later drawLightMapsOnRenderSide
        // reaches the texture through the recorded action alone. An unchanged frame returns an
        // empty vector.
        pool(DrawPoolType::LIGHT).takeTextureUploads(uploads);
        return uploads;
    }

    // Runs the render side's drawing of every light map of the taken recording.
    static void drawLightMapsOnRenderSide()
    {
        DrawPool& lights = pool(DrawPoolType::LIGHT);
        lights.takeNewFrame();
        for (const DrawObject& object : lights.getDrawingObjects())
            if (object.kind == DrawObjectKind::ScaledTexturedRect && object.action) object.action();
    }

    static std::vector<uint8_t> texturePixels(const Texture& texture)
    {
        texture.bind();
        GLint width = 0, height = 0;
        // The size comes from GL and not from the Texture object, so the buffer matches what
        // glGetTexImage writes. Rows of four-byte pixels get no padding under the default pack
        // alignment.
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        std::vector<uint8_t> pixels(static_cast<size_t>(width * height) * 4);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // The red, green and blue bytes of a cell of an upload.
    static std::array<int, 3> cellOf(const TextureUpload& upload, int x, int y)
    {
        const size_t at = static_cast<size_t>(y * upload.size.width() + x) * 4;
        return {upload.pixels[at], upload.pixels[at + 1], upload.pixels[at + 2]};
    }
};

// The limit lies at 250: 249 for either the sky or the covered colour asks for a light, 250 does
// not, and an amount of clouds asks for one even in daylight.
TEST_F(LightViewTest, ALightIsNeededUnderADimSkyOrClouds)
{
    const struct
    {
        const char* name;
        uint8_t global;
        uint8_t covered;
        float clouds;
        bool needed;
    } cases[] = {
        {"full daylight", 255, 255, 0.0f, false},     {"the brightest dim sky", 250, 250, 0.0f, false},
        {"a dim sky", 249, 255, 0.0f, true},          {"dim under the floors above", 255, 249, 0.0f, true},
        {"clouds in daylight", 255, 255, 0.1f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LightView view(Size(-1, -1));
        view.setGlobalLight(Color::white, c.global);
        view.setCoveredLight(Color::white, c.covered);
        view.setCloudAmount(c.clouds);
        EXPECT_EQ(view.isLightNeeded(), c.needed);
        g_drawPool.preDraw(DrawPoolType::LIGHT, [&] { view.addLightSource(cellCentre(1, 1), kWhiteLamp, 1.0f); });
        EXPECT_EQ(view.getSources().size(), c.needed ? 1u : 0u) << "lights are taken only when needed";
    }
}

// The intensities 2, 5 and 4 leave 5, so the merge takes the maximum; keeping the last or adding
// them up would give 4 or 11.
TEST_F(LightViewTest, ARepeatedPointAndColourKeepsOneSourceOfTheLargerIntensity)
{
    const auto view = darkView();
    view->addLightSource(cellCentre(1, 1), {2, 215}, 1.0f);
    view->addLightSource(cellCentre(1, 1), {5, 215}, 1.0f);
    view->addLightSource(cellCentre(1, 1), {4, 215}, 1.0f);
    ASSERT_EQ(view->getSources().size(), 1u);
    EXPECT_EQ(view->getSources()[0].intensity, 5);

    view->addLightSource(cellCentre(1, 1), {1, 180}, 1.0f);
    view->addLightSource(cellCentre(2, 1), {1, 180}, 1.0f);
    view->addLightSource(cellCentre(2, 1), {0, 30}, 1.0f);
    EXPECT_EQ(view->getSources().size(), 3u) << "another colour or point is a source of its own; intensity 0 none";
}

// The stored value is one of the two inputs, min(0.8, 0.5) or min(0.8, 1.0), and no product, so
// exact float comparison holds. The opacity counts as it stands when a source is added, so two
// sources of one frame can differ.
TEST_F(LightViewTest, ASourceKeepsTheSmallerOfItsBrightnessAndThePoolOpacity)
{
    const auto view = darkView();
    g_drawPool.preDraw(DrawPoolType::LIGHT, [&] {
        g_drawPool.setOpacity(0.5f);
        view->addLightSource(cellCentre(0, 0), kWhiteLamp, 0.8f);
        g_drawPool.setOpacity(1.0f);
        view->addLightSource(cellCentre(1, 0), kWhiteLamp, 0.8f);
    });
    ASSERT_EQ(view->getSources().size(), 2u);
    EXPECT_EQ(view->getSources()[0].brightness, 0.5f);
    EXPECT_EQ(view->getSources()[1].brightness, 0.8f);
}

TEST_F(LightViewTest, AResizeWaitsForTheTextureAndSetsThePoolScale)
{
    // Made where the map view makes it, off the main thread, whose dispatcher makes the texture later.
    std::shared_ptr<LightView> view;
    std::thread([&] { view = darkView(); }).join();
    view->resize(Size(18, 14), 64);
    EXPECT_EQ(view->getMapSize(), Size(-1, -1)) << "before the main thread made the texture";
    EXPECT_EQ(pool(DrawPoolType::LIGHT).getScaleFactor(), 1.0f);

    g_mainDispatcher.poll();
    ASSERT_NE(view->getLightMap(), nullptr);
    EXPECT_TRUE(view->getLightMap()->isSmooth());
    // The scale is tile size over sprite size in whole numbers: 48 / 32 gives 1, not 1.5. Each
    // row's tile size differs from the row before, because a repeated size would make resize do
    // nothing.
    const struct
    {
        uint16_t tile;
        uint8_t sprite;
        float scale;
    } cases[] = {{32, 32, 1.0f}, {48, 32, 1.0f}, {64, 32, 2.0f}, {96, 32, 3.0f}, {64, 64, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "tile " << c.tile << ", sprites " << static_cast<int>(c.sprite));
        g_gameConfig.setSpriteSize(c.sprite);
        view->resize(Size(18, 14), c.tile);
        EXPECT_EQ(view->getMapSize(), Size(18, 14));
        EXPECT_EQ(view->getTileSize(), c.tile);
        EXPECT_EQ(pool(DrawPoolType::LIGHT).getScaleFactor(), c.scale);
    }
    // A marker that resize would overwrite with 64 / 64 = 1 if it acted again on the same map and
    // tile size.
    pool(DrawPoolType::LIGHT).setScaleFactor(5.0f);
    view->resize(Size(18, 14), 64);
    EXPECT_EQ(pool(DrawPoolType::LIGHT).getScaleFactor(), 5.0f) << "an unchanged size does nothing";
}

TEST_F(LightViewTest, OnlyAFrameThatChangedIsComputedAndUploaded)
{
    const auto view = readyView();
    Point light = cellCentre(1, 1);
    Rect source = kSource;
    // The steps build on each other: a frame is compared with the one before it, so a change stays
    // in force and a repeat after it uploads nothing. Reordering the rows changes the expected
    // counts.
    const struct
    {
        const char* name;
        std::function<void()> change;
        size_t uploads;
    } steps[] = {
        {"the first frame", [] {}, 1},
        {"the same frame", [] {}, 0},
        {"a light moved", [&] { light = cellCentre(2, 1); }, 1},
        {"the same again", [] {}, 0},
        {"the sky's colour", [&] { view->setGlobalLight(Color(10, 10, 30, 255), 30); }, 1},
        {"the covered colour", [&] { view->setCoveredLight(Color(5, 5, 5, 255), 5); }, 1},
        {"the source's corner", [&] { source = Rect(32, 0, kSource.width(), kSource.height()); }, 1},
        {"the same again", [] {}, 0},
        {"clouds", [&] { view->setCloudAmount(0.3f); }, 1},
        {"20 ms later, within the 50 ms step", [&] { advanceClock(20); }, 0},
        {"the next cloud step", [&] { advanceClock(30); }, 1},
        {"the world moved under the clouds", [&] { view->setWorldOffset(Point(5, 0)); }, 1},
        {"no clouds", [&] { view->setCloudAmount(0.0f); }, 1},
        {"time without clouds", [&] { advanceClock(500); }, 0},
    };
    // The 20 and 30 ms complete one 50 ms cloud step, so the second of them uploads. Once the
    // clouds are gone, 500 ms, ten such steps, change nothing.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        const auto uploads = frame(
            *view, [&] { view->addLightSource(light, kWhiteLamp, 1.0f); }, source);
        ASSERT_EQ(uploads.size(), step.uploads);
        if (step.uploads == 0) continue;
        EXPECT_EQ(uploads[0].textureId, view->getLightMap()->getUniqueId());
        EXPECT_EQ(uploads[0].size, kCells);
        EXPECT_EQ(uploads[0].pixels.size(), static_cast<size_t>(kCells.width() * kCells.height() * 4));
    }
}

TEST_F(LightViewTest, AnUnchangedFrameUploadsNothingOnTheRenderSide)
{
    const auto view = readyView();
    const auto pass = [&] { view->addLightSource(cellCentre(1, 1), kWhiteLamp, 1.0f); };
    frame(*view, pass);
    drawLightMapsOnRenderSide();
    // frame() has already taken the recorded upload, so this counter moves through the view's own
    // upload in the draw action. The second frame must not send the old pixels again.
    const uint32_t uploaded = view->getLightMap()->getUpdateCount();
    frame(*view, pass);
    drawLightMapsOnRenderSide();
    EXPECT_EQ(view->getLightMap()->getUpdateCount(), uploaded);
}

// A merged light that shrinks back changes nothing the keys of the sources show, so the merge feeds the
// raised intensity too.
TEST_F(LightViewTest, AMergedLightThatShrankIsComputedAgain)
{
    const auto view = readyView();
    // Both frames start with the same intensity 1, which the second call raises to 3 in the first
    // frame and to 2 in the next. A hash of newly added sources alone would see no difference and
    // the brighter map would stay.
    const auto mergedFrame = [&](uint8_t second) {
        return frame(*view, [&] {
            view->addLightSource(cellCentre(1, 1), {1, 215}, 1.0f);
            view->addLightSource(cellCentre(1, 1), {second, 215}, 1.0f);
        });
    };
    ASSERT_EQ(mergedFrame(3).size(), 1u);
    const auto uploads = mergedFrame(2);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(cellOf(uploads[0], 1, 1), (std::array<int, 3>{102, 102, 102})) << "intensity 2 at its centre";
}

// The size is not among what the frame hash sees; a resized map still gets pixels of its size.
TEST_F(LightViewTest, AResizeIsComputedAtTheNextFrame)
{
    const auto view = readyView();
    // The lights are the same in both frames, so the resize alone has to bring the second upload,
    // 6 × 5 × 4 = 120 bytes.
    const auto pass = [&] { view->addLightSource(cellCentre(1, 1), kWhiteLamp, 1.0f); };
    frame(*view, pass);
    view->resize(Size(6, 5), kTile);
    const auto uploads = frame(*view, pass);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].size, Size(6, 5));
    EXPECT_EQ(uploads[0].pixels.size(), 6u * 5u * 4u);
    drawLightMapsOnRenderSide();
    EXPECT_EQ(view->getLightMap()->getSize(), Size(6, 5)) << "the render side sized the texture";
}

TEST_F(LightViewTest, ShadeAndCoverActOnTheCellUnderThePointOnly)
{
    const auto view = readyView();
    view->setCoveredLight(Color(0, 0, 90, 255), 90);
    // A shaded cell takes the sources added after its shade: at (1, 1) the red lamp comes before
    // it and is lost, while the green one comes after it and stays.
    const auto uploads = frame(*view, [&] {
        view->addLightSource(cellCentre(1, 1), kRedLamp, 1.0f);
        view->setShade(cellCentre(1, 1));
        // Pixel (63, 32) is in the last column and first row of the same cell (1, 1); rounding 63
        // / 32 instead of cutting it would name cell (2, 1).
        view->setShade(Point(kTile + kTile - 1, kTile));
        view->addLightSource(cellCentre(1, 1), kGreenLamp, 1.0f);
        view->setCellCovered(Point(3 * kTile, 2 * kTile + 5), true);
        // Outside the map, on either side: ignored, not folded into the first row or column.
        for (const Point& outside : {Point(-5, 40), Point(40, -5), Point(4 * kTile, 0), Point(0, 3 * kTile)}) {
            // Integer division cuts −5 / 32 to 0, which without a check would name cell (0, 1) or
            // (1, 0), and column 4 of row 0 shares its index with (0, 1). A shade there, coming
            // after both lamps, would take away the 102 expected below.
            view->setShade(outside);
            view->setCellCovered(outside, true);
        }
    });
    ASSERT_EQ(uploads.size(), 1u);
    // Levels are (3 − distance) × 0.2 × 255, cut to whole numbers: (0, 0) at 1.41 tiles gives
    // 80.9, so 80, and (3, 0) at 2.24 tiles gives 38. Covered (3, 2) is as far away and keeps the
    // blue 90 of the covered colour.
    const struct
    {
        int x;
        int y;
        std::array<int, 3> rgb;
    } cells[] = {
        {1, 1, {0, 153, 0}}, {0, 1, {102, 102, 0}}, {1, 0, {102, 102, 0}},
        {0, 0, {80, 80, 0}}, {3, 0, {38, 38, 0}},   {3, 2, {38, 38, 90}},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(testing::Message() << "cell " << c.x << ", " << c.y);
        EXPECT_EQ(cellOf(uploads[0], c.x, c.y), c.rgb);
    }
}

// With two map views, each view's render side uploads its own pixels: one view's upload does not take the
// other's pending upload.
TEST_F(LightViewTest, TwoViewsKeepTheirOwnUploads)
{
    const auto first = readyView();
    const auto second = readyView();
    g_drawPool.preDraw(DrawPoolType::LIGHT, [&] {
        for (const auto& [view, light] : {std::pair{first, kRedLamp}, std::pair{second, kGreenLamp}}) {
            view->clear();
            view->addLightSource(cellCentre(1, 1), light, 1.0f);
            view->draw(kDest, kSource);
        }
    });
    // The recorded uploads left out, so that only the render side's own uploads reach the textures.
    std::vector<TextureUpload> recorded;
    pool(DrawPoolType::LIGHT).takeTextureUploads(recorded);
    ASSERT_EQ(recorded.size(), 2u);
    // Each counter has to rise by exactly one: an upload shared between the views would leave one
    // texture without its pixels. The lamps differ in colour, so swapped pixels fail the
    // comparison too.
    const uint32_t firstBefore = first->getLightMap()->getUpdateCount();
    const uint32_t secondBefore = second->getLightMap()->getUpdateCount();
    drawLightMapsOnRenderSide();
    EXPECT_EQ(first->getLightMap()->getUpdateCount(), firstBefore + 1);
    EXPECT_EQ(second->getLightMap()->getUpdateCount(), secondBefore + 1);
    EXPECT_EQ(texturePixels(*first->getLightMap()), recorded[0].pixels);
    EXPECT_EQ(texturePixels(*second->getLightMap()), recorded[1].pixels);
}

// The light map reaches its texture through the program's own drawing of the pools.
TEST_F(LightViewTest, TheDrawnLightMapHoldsTheComputedPixels)
{
    const auto view = readyView();
    view->setCoveredLight(Color(0, 0, 90, 255), 90);
    std::vector<TextureUpload> uploads;
    // Recorded without frame(), which would take the uploads out of the pool before draw() runs.
    g_drawPool.preDraw(DrawPoolType::LIGHT, [&] {
        view->clear();
        view->addLightSource(cellCentre(0, 0), kRedLamp, 1.0f);
        view->setCellCovered(cellCentre(3, 2), true);
        view->draw(kDest, kSource);
    });
    g_drawPool.draw();
    const std::vector<uint8_t> pixels = texturePixels(*view->getLightMap());
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kCells.width() * kCells.height() * 4));
    const auto at = [&](int x, int y) {
        const size_t i = static_cast<size_t>(y * kCells.width() + x) * 4;
        return std::array<int, 4>{pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    };
    // The lamp fades to 102 a tile away and ends at three, so (3, 0) is black yet opaque. (3, 2)
    // lies 3.6 tiles off and shows the covered colour alone.
    EXPECT_EQ(at(0, 0), (std::array<int, 4>{153, 0, 0, 255}));
    EXPECT_EQ(at(1, 0), (std::array<int, 4>{102, 0, 0, 255}));
    EXPECT_EQ(at(3, 2), (std::array<int, 4>{0, 0, 90, 255}));
    EXPECT_EQ(at(3, 0), (std::array<int, 4>{0, 0, 0, 255}));
}

} // namespace
