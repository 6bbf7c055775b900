#include "framework/app/threadpool.h"
#include "framework/core/config/configmanager.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/graphics/framebuffer.h"
#include "framework/graphics/image.h"
#include "framework/graphics/textures/atlasregion.h"
#include "framework/graphics/textures/texture.h"
#include "framework/graphics/texturetesting.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "support/referenceimage.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

constexpr uint32_t rgbaOf(int r, int g, int b, int a)
{
    return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16 |
           static_cast<uint32_t>(a) << 24;
}

// An atlas-managed 8x8 texture with the pixel colours (x, y) -> rgba.
TexturePtr atlasSprite(bool smooth, uint32_t (*colorAt)(int x, int y))
{
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pixels.push_back(colorAt(x, y));
    auto sprite = std::make_shared<Texture>(imageOf(Size(8, 8), pixels));
    sprite->setSmooth(smooth);
    sprite->allowAtlasCache();
    return sprite;
}

// Run once on each render path, chosen through config.ini as a user would.
class DrawPoolPathsTest : public TextureFileTest, public testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        TextureFileTest::SetUp();
        ASSERT_TRUE(g_resources.setWriteDir(dir("write")));
        g_configs.readPublicConfig(std::string("[graphics]\nrenderPath = ") + GetParam() + "\n", "config.ini");
        g_drawPool.init();
    }
    void TearDown() override
    {
        g_drawPool.terminate();
        g_configs.readPublicConfig("[graphics]\nrenderPath = frame\n", "config.ini");
        TextureFileTest::TearDown();
    }
};

// A small interface scene drawn into the interface pool's framebuffer, saved through the framebuffer's
// screenshot and compared with the picture a person looked at: the painter's replay of the recording and
// the render backend's execution of its compiled frame give the same pixels.
TEST_P(DrawPoolPathsTest, TheSceneMatchesItsReference)
{
    const bool framePath = std::string(GetParam()) == "frame";
    ASSERT_EQ(g_drawPool.getRenderPath(),
              framePath ? DrawPoolManager::RenderPath::Frame : DrawPoolManager::RenderPath::Legacy);
    const auto quadrants =
        std::make_shared<Texture>(imageOf(Size(2, 2), {rgbaOf(255, 0, 0, 255), rgbaOf(0, 255, 0, 255),
                                                       rgbaOf(0, 0, 255, 255), rgbaOf(255, 255, 255, 255)}));
    const auto uploaded = std::make_shared<Texture>(Size(2, 2));
    const std::vector<uint32_t> uploadPixels = {rgbaOf(255, 255, 0, 255), rgbaOf(0, 255, 255, 255),
                                                rgbaOf(255, 0, 255, 255), rgbaOf(128, 128, 128, 255)};
    const auto* uploadBytes = reinterpret_cast<const uint8_t*>(uploadPixels.data());
    // Two sprites the interface atlas takes, one of each filter, drawn one texel to a pixel.
    const TexturePtr checkers = atlasSprite(false, [](int x, int y) {
        return (x / 2 + y / 2) % 2 ? rgbaOf(255, 0, 255, 255) : rgbaOf(255, 255, 255, 255);
    });
    const TexturePtr stripes =
        atlasSprite(true, [](int x, int) { return x < 4 ? rgbaOf(0, 120, 255, 255) : rgbaOf(255, 200, 0, 255); });

    DrawPool& foreground = *g_drawPool.get(DrawPoolType::FOREGROUND);
    foreground.resize(Size(64, 48));
    const auto drawScene = [&] {
        g_drawPool.preDraw(
            DrawPoolType::FOREGROUND,
            [&] {
                g_drawPool.addFilledRect(Rect(4, 4, 20, 12), Color(200, 40, 40, 255));
                g_drawPool.addTexturedRect(Rect(6, 16, 8, 8), checkers, Rect(0, 0, 8, 8));
                g_drawPool.addTexturedRect(Rect(16, 16, 8, 8), stripes, Rect(0, 0, 8, 8));
                g_drawPool.addTexturedRect(Rect(28, 4, 16, 16), quadrants, Rect(0, 0, 2, 2));

                DrawPool& pool = g_drawPool.getCurrentPool();
                pool.addTextureUpload(uploaded->getUniqueId(), Size(2, 2), uploadBytes, 16);
                // Too few bytes for the texture: dropped, not read past their end.
                pool.addTextureUpload(uploaded->getUniqueId(), Size(2, 2), uploadBytes, 4);
                g_drawPool.addTexturedRect(Rect(48, 4, 12, 12), uploaded, Rect(0, 0, 2, 2));

                // Green left and blue right, holding white over orange mirrored top to bottom; the whole
                // mirrored left to right into the pool.
                g_drawPool.bindFrameBuffer(Size(16, 16));
                g_drawPool.addFilledRect(Rect(0, 0, 8, 16), Color(0, 160, 0, 255));
                g_drawPool.addFilledRect(Rect(8, 0, 8, 16), Color(0, 0, 200, 255));
                g_drawPool.bindFrameBuffer(Size(8, 8));
                g_drawPool.addFilledRect(Rect(0, 0, 8, 4), Color::white);
                g_drawPool.addFilledRect(Rect(0, 4, 8, 4), Color(255, 140, 0, 255));
                g_drawPool.releaseFrameBuffer(Rect(4, 4, 8, 8), 2);
                g_drawPool.releaseFrameBuffer(Rect(4, 24, 32, 20), 1);

                g_drawPool.addBoundingRect(Rect(42, 24, 18, 20), Color(255, 255, 0, 255), 2);
                g_drawPool.addFilledTriangle(Point(46, 40), Point(51, 29), Point(56, 40), Color(0, 200, 200, 255));
            },
            {}, Rect(), Rect(), Color(20, 20, 40, 255));
        g_drawPool.draw();
    };
    // The first frame draws the sprites by themselves and copies them into the atlas; the second draws them
    // from there.
    drawScene();
    for (const TexturePtr& sprite : {checkers, stripes})
        ASSERT_NE(sprite->getReadyAtlasRegion(1), nullptr) << "the first frame put the sprite into its layer";
    drawScene();
    for (const TexturePtr& sprite : {checkers, stripes}) {
        const auto layer = static_cast<uint32_t>(sprite->getReadyAtlasRegion(1)->targetId);
        const auto& objects = foreground.getDrawingObjects();
        EXPECT_TRUE(std::any_of(objects.begin(), objects.end(),
                                [&](const DrawObject& object) { return object.state.textureUniqueId == layer; }))
            << "the sprite is drawn from layer " << layer;
    }
    if (framePath) {
        const PoolProgram* program = foreground.takePublished();
        ASSERT_TRUE(program);
        EXPECT_TRUE(program->isComplete());
    }

    foreground.getFrameBuffer()->doScreenshot("legacy.png");
    g_asyncPool.wait();
    const ImagePtr picture = Image::load("/legacy.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(compareWithReference(*picture, "framework/render", "legacy_scene", 2), "");
}

// A released framebuffer is composited under the clip of the state around it: a clip that misses the pool
// leaves only the pool's clear colour.
TEST_P(DrawPoolPathsTest, ACompositeClippedOutsideThePoolShowsNothing)
{
    DrawPool& foreground = *g_drawPool.get(DrawPoolType::FOREGROUND);
    foreground.resize(Size(32, 24));
    g_drawPool.preDraw(
        DrawPoolType::FOREGROUND,
        [] {
            g_drawPool.setClipRect(Rect(100, 100, 10, 10));
            g_drawPool.bindFrameBuffer(Size(8, 8));
            g_drawPool.addFilledRect(Rect(0, 0, 8, 8), Color(255, 0, 0, 255));
            g_drawPool.releaseFrameBuffer(Rect(0, 0, 32, 24));
        },
        {}, Rect(), Rect(), Color(20, 20, 40, 255));
    g_drawPool.draw();

    foreground.getFrameBuffer()->doScreenshot("clipped.png");
    g_asyncPool.wait();
    const ImagePtr picture = Image::load("/clipped.png");
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->getSize(), Size(32, 24));
    const auto* pixels = reinterpret_cast<const uint32_t*>(picture->getPixelData());
    const size_t shown = std::count(pixels, pixels + picture->getPixelCount(), rgbaOf(20, 20, 40, 255));
    EXPECT_EQ(shown, picture->getPixelCount()) << "pixels of the clear colour";
}

INSTANTIATE_TEST_SUITE_P(RenderPaths, DrawPoolPathsTest, testing::Values("legacy", "frame"));

} // namespace
