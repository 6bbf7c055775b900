/*
 * Exercises the global draw pool manager in an OpenGL context: the atlas sizes it derives from
 * settings, the lifetime of its pools, recording per thread, and pixels drawn through atlases and
 * shaders. A test feeds settings text to g_configs, then init logs the sizes and render path it
 * chose and creates the pools. Drawing tests size a pool, record inside preDraw, call draw, and
 * inspect atlas regions, the statistics text or pixels read back from the pool's framebuffer.
 * g_drawPool and g_configs are global, so the fixture restores the settings and ends the pools
 * after a test.
 */
#include "framework/app/eventdispatcher.h"
#include "framework/core/config/configmanager.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/painter.h"
#include "framework/graphics/shaders/paintershaderprogram.h"
#include "framework/graphics/shaders/paintershadersources.h"
#include "framework/graphics/textures/atlasregion.h"
#include "framework/graphics/textures/texture.h"
#include "framework/graphics/textures/textureatlas.h"
#include "framework/graphics/texturetesting.h"
#include "framework/platform/platformwindow.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "support/glfixture.h"
#include "support/resourcefixture.h"

#include <GL/glew.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Parsed as the text of config.ini, so each setting needs its own newline. It is both the state a
// test starts from and the state put back after it.
constexpr const char* kDefaultGraphics =
    "[graphics]\nrenderBackend = gl\nrenderPath = frame\nmapAtlasSize = 0\nforegroundAtlasSize = 2048\n"
    "maxAtlasSize = 8192\n";

// Tests start with the settings loaded but no pools: one that needs them calls initWith itself. It
// may finish with the pools still alive, because TearDown terminates them.
class DrawPoolManagerTest : public GLTest
{
protected:
    // The program's own settings, in place of the smaller atlases that the other drawing tests use.
    void SetUp() override
    {
        GLTest::SetUp();
        g_configs.readPublicConfig(kDefaultGraphics, "config.ini");
    }
    void TearDown() override
    {
        // The pools hold framebuffers, so they end before the base fixture is taken down. Tests
        // that called terminate themselves reach this as a second call, so terminate has to accept
        // having nothing left to end.
        g_drawPool.terminate();
        g_configs.readPublicConfig(kDefaultGraphics, "config.ini");
        GLTest::TearDown();
    }

    // The atlas line, then the render path chosen with the test window's OpenGL context.
    static std::string initWith(const std::string& graphics)
    {
        // init takes the sizes and the backend from g_configs, so the text is read first. logOf
        // returns what init logged, and callers compare it whole, line breaks included.
        g_configs.readPublicConfig(graphics, "config.ini");
        return logOf([] { g_drawPool.init(); });
    }
};

TEST_F(DrawPoolManagerTest, TheAtlasesTakeTheirConfiguredSizesWithinTheLimit)
{
    // The card's largest texture stands for a map size of 0 and is cut to maxAtlasSize.
    ASSERT_GE(g_graphics.getMaxTextureSize(), 8192);
    EXPECT_EQ(initWith(kDefaultGraphics), "[render] CPU atlases: map=8192x8192 foreground=2048x2048\n"
                                          "[render] render path: frame (backend 'gl')\n");
    // The configured size is reported at once, but no layer exists yet: init alone leaves both
    // filters' tables empty in both atlases.
    EXPECT_EQ(g_drawPool.getAtlasStats(),
              "map=size=8192x8192 cached=0 | nearest:layers=0 textures=0 free=0 inactive=0 | linear:layers=0 "
              "textures=0 free=0 inactive=0 | fg=size=2048x2048 cached=0 | nearest:layers=0 textures=0 free=0 "
              "inactive=0 | linear:layers=0 textures=0 free=0 inactive=0");
    EXPECT_EQ(g_drawPool.get(DrawPoolType::MAP)->getAtlas(), g_drawPool.getMapAtlas());
    // The light pool exists without an atlas, so code that asks a pool for its atlas must expect
    // null.
    EXPECT_EQ(g_drawPool.get(DrawPoolType::LIGHT)->getAtlas(), nullptr);
    for (const DrawPoolType type :
         {DrawPoolType::CREATURE_INFORMATION, DrawPoolType::FOREGROUND_MAP, DrawPoolType::FOREGROUND})
        EXPECT_EQ(g_drawPool.get(type)->getAtlas(), g_drawPool.getForegroundAtlas()) << static_cast<int>(type);
}

TEST_F(DrawPoolManagerTest, AtlasSizesBelowOneAndTheVulkanBackendMakeNoAtlas)
{
    struct Case
    {
        const char* graphics;
        const char* line;
    };
    // The first row shows an explicit size of 1024 kept as it is while -1 disables the other
    // atlas. In the second the backend alone disables both, although the logged render path still
    // names the 'gl' backend.
    for (const Case& row :
         {Case{"[graphics]\nmapAtlasSize = 1024\nforegroundAtlasSize = -1\n",
               "[render] CPU atlases: map=1024x1024 foreground=disabled\n"
               "[render] render path: frame (backend 'gl')\n"},
          Case{"[graphics]\nrenderBackend = vulkan\n", "[render] CPU atlases: map=disabled foreground=disabled\n"
                                                       "[render] render path: frame (backend 'gl')\n"}}) {
        EXPECT_EQ(initWith(row.graphics), row.line) << row.graphics;
        g_drawPool.terminate();
        // Puts the defaults back so that no row starts from the settings of the row before it,
        // such as the foreground size of -1.
        g_configs.readPublicConfig(kDefaultGraphics, "config.ini");
    }
    initWith("[graphics]\nrenderBackend = vulkan\n");
    EXPECT_EQ(g_drawPool.getAtlasStats(), "map=disabled | fg=disabled");
    // The pools themselves are made even without atlases: get is dereferenced here for every type
    // below kDrawPoolCount.
    for (size_t type = 0; type < kDrawPoolCount; ++type)
        EXPECT_EQ(g_drawPool.get(static_cast<DrawPoolType>(type))->getAtlas(), nullptr) << type;
}

// The largest maxAtlasSize made the map atlas the card's largest texture, one layer of 1 GB at start-up.
TEST_F(DrawPoolManagerTest, AtlasesStayWithinTheLargestTextureAndALayerOf256MB)
{
    const int largest = g_graphics.getMaxTextureSize();
    ASSERT_GT(largest, 8192) << "the test needs a context whose largest texture passes the budget";
    // A texel takes 4 bytes, so side * side / (256 * 1024) gives megabytes: 8192 gives 256 and
    // 16384 gives 1024. The product is taken in 64 bits because a side of 65536 would overflow an
    // int.
    const std::string pastTheBudget = fmt::format(
        "[render] an atlas of {0}x{0} would take {1} MB a layer: it is 8192x8192 (256 MB), the most an atlas "
        "layer may take\n",
        largest, int64_t{largest} * largest / (256 * 1024));
    struct Case
    {
        const char* graphics;
        std::string lines;
    };
    // The first row passes the budget only, so one notice precedes the atlas line. The second asks
    // for a side of 32767, which is cut to the largest texture and then to the budget, so the two
    // notices come in that order. Both rows raise maxAtlasSize so far that it is not what limits
    // the map atlas.
    for (const Case& row :
         {Case{"[graphics]\nmaxAtlasSize = 2147483647\nforegroundAtlasSize = 1024\n",
               pastTheBudget + "[render] CPU atlases: map=8192x8192 foreground=1024x1024\n"},
          Case{"[graphics]\nmaxAtlasSize = 65535\nmapAtlasSize = 32767\nforegroundAtlasSize = -1\n",
               fmt::format("[render] an atlas of 32767x32767 is past the largest texture the graphics context "
                           "takes: it is {0}x{0}\n",
                           largest) +
                   pastTheBudget + "[render] CPU atlases: map=8192x8192 foreground=disabled\n"}}) {
        EXPECT_EQ(initWith(row.graphics), row.lines + "[render] render path: frame (backend 'gl')\n") << row.graphics;
        g_drawPool.terminate();
    }
}

TEST_F(DrawPoolManagerTest, PoolsExistOnlyBetweenInitAndTerminate)
{
    // Nothing has called init yet, so there is no pool or atlas. The calls that follow must simply
    // return, and the statistics must report both atlases as disabled.
    EXPECT_EQ(g_drawPool.get(DrawPoolType::MAP), nullptr);
    g_drawPool.repaint(DrawPoolType::MAP);
    g_drawPool.removeTextureFromAtlases(70000);
    g_drawPool.draw();
    EXPECT_EQ(g_drawPool.getAtlasStats(), "map=disabled | fg=disabled");
    initWith(kDefaultGraphics);
    EXPECT_NE(g_drawPool.get(DrawPoolType::MAP), nullptr);
    g_drawPool.terminate();
    EXPECT_EQ(g_drawPool.get(DrawPoolType::FOREGROUND), nullptr);
}

TEST_F(DrawPoolManagerTest, EachThreadRecordsItsOwnPool)
{
    initWith(kDefaultGraphics);
    // Starts as a value the thread must not report, so that LAST below can only come from the
    // thread's own write.
    DrawPoolType seen = DrawPoolType::MAP;
    g_drawPool.preDraw(DrawPoolType::LIGHT, [&] {
        // preDraw selects the light pool for the calling thread alone, so another thread sees no
        // selection even while the callback runs. The join finishes the write to seen before it is
        // read.
        std::thread([&] { seen = g_drawPool.getCurrentType(); }).join();
        EXPECT_EQ(&g_drawPool.getCurrentPool(), g_drawPool.get(DrawPoolType::LIGHT));
    });
    EXPECT_EQ(seen, DrawPoolType::LAST);
    EXPECT_FALSE(g_drawPool.hasCurrentPool()) << "preDraw leaves no pool selected";
}

TEST_F(DrawPoolManagerTest, MaterialIdsNameNoneTheReplaceColourProgramAndRegisteredPrograms)
{
    // Has no id set, so it must map to 0 just as a null program does.
    const auto unregistered = std::make_shared<PainterShaderProgram>();
    const auto first = std::make_shared<PainterShaderProgram>();
    first->setId(1);
    const auto last = std::make_shared<PainterShaderProgram>();
    last->setId(255);
    // A registered program's material id is its own id plus 16: 1 gives 17 and 255 gives 271. The
    // low values stay free for the fixed cases, such as 2 for the texture mask program.
    const struct
    {
        const PainterShaderProgram* program;
        uint16_t materialId;
    } cases[] = {
        {nullptr, 0},      {unregistered.get(), 0}, {g_painter->getTextureMaskProgram(), 2},
        {first.get(), 17}, {last.get(), 271},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(DrawPoolManager::getMaterialId(entry.program), entry.materialId) << entry.materialId;
}

// A worker changes the filter of an atlas texture, and the main thread draws the texture before the worker's
// removal of its old region runs: the removal frees the region the texture has in the table of its new
// filter, so that a texture of the other filter never takes a place in a layer of the wrong filter.
TEST_F(DrawPoolManagerTest, AFilterChangeOffTheMainThreadFreesTheRegionWhereItLives)
{
    initWith(kDefaultGraphics);
    g_graphics.resize(g_window.getSize());
    g_drawPool.get(DrawPoolType::FOREGROUND)->resize(Size(32, 32));
    const auto draw = [](const TexturePtr& texture) {
        g_drawPool.preDraw(DrawPoolType::FOREGROUND,
                           [&] { g_drawPool.addTexturedRect(Rect(0, 0, 16, 16), texture, Rect(0, 0, 16, 16)); });
        g_drawPool.draw();
    };
    // Textures enter an atlas only after allowAtlasCache. Both are 16x16, so the place freed by
    // the first would fit the second.
    const auto atlasTexture = [](uint32_t rgba) {
        auto texture = std::make_shared<Texture>(filledImage(Size(16, 16), rgba));
        texture->allowAtlasCache();
        return texture;
    };
    // A region's targetId tells which filter's layers it lies in, and these are the first values
    // of the foreground atlas for each filter.
    constexpr int kFirstNearestLayer = 320;
    constexpr int kFirstLinearLayer = 352;

    const TexturePtr changed = atlasTexture(0xff0000ff);
    // The texture was created with the nearest filter. Changing it off the main thread leaves the
    // removal of its old region waiting in g_mainDispatcher, and the draw below runs before that.
    std::thread([changed] { changed->setSmooth(true); }).join();
    draw(changed);
    ASSERT_NE(changed->getAtlasRegion(1), nullptr);
    EXPECT_EQ(changed->getAtlasRegion(1)->targetId, kFirstLinearLayer) << "drawn under its new filter";
    // Runs the waiting removal, which by now finds the region made by the draw rather than one
    // from before the filter change.
    g_mainDispatcher.poll();
    EXPECT_EQ(changed->getAtlasRegion(1), nullptr);
    // The linear layer stays but holds no texture, and the freed place is counted there as
    // inactive. The nearest side still has no layer, so nothing was returned to the wrong table.
    const std::string stats = g_drawPool.getAtlasStats();
    EXPECT_NE(stats.find("nearest:layers=0 textures=0 free=0 inactive=0 | linear:layers=1 textures=0 free=3 "
                         "inactive=1"),
              std::string::npos)
        << stats;

    // Still nearest, so it must open a nearest layer instead of taking the equally large place
    // that is free in the linear one.
    const TexturePtr sharp = atlasTexture(0xff00ff00);
    draw(sharp);
    ASSERT_NE(sharp->getAtlasRegion(1), nullptr);
    EXPECT_EQ(sharp->getAtlasRegion(1)->targetId, kFirstNearestLayer);
}

// The interface's textures fill a first foreground layer of the side they need while the map atlas, which
// waits for a map, makes none; drawn again, each texture comes from its place in that smaller layer.
TEST_F(DrawPoolManagerTest, OnlyAnAtlasThatTexturesAreDrawnFromMakesALayerAndTheyDrawFromIt)
{
    // Both render paths must give the same layers, statistics and pixels, so the whole sequence
    // runs once for each.
    for (const char* path : {"frame", "legacy"}) {
        SCOPED_TRACE(path);
        initWith(fmt::format("[graphics]\nrenderBackend = gl\nrenderPath = {}\nmapAtlasSize = 0\n"
                             "foregroundAtlasSize = 2048\nmaxAtlasSize = 8192\n",
                             path));
        g_graphics.resize(g_window.getSize());
        DrawPool& foreground = *g_drawPool.get(DrawPoolType::FOREGROUND);
        foreground.resize(Size(32, 16));
        const auto atlasTexture = [](uint32_t rgba) {
            auto texture = std::make_shared<Texture>(filledImage(Size(16, 16), rgba));
            texture->allowAtlasCache();
            return texture;
        };
        // The green one lies beside the red one in the layer: read with the wrong layer size it shows red.
        const TexturePtr red = atlasTexture(0xff0000ff);
        const TexturePtr green = atlasTexture(0xff00ff00);
        // The first frame brings the textures into the atlas and the second draws them from it, so
        // the pixels read below test the lookup in the layer.
        for (int frame = 0; frame < 2; ++frame) {
            g_drawPool.preDraw(DrawPoolType::FOREGROUND, [&] {
                g_drawPool.addTexturedRect(Rect(0, 0, 16, 16), red, Rect(0, 0, 16, 16));
                g_drawPool.addTexturedRect(Rect(16, 0, 16, 16), green, Rect(0, 0, 16, 16));
            });
            g_drawPool.draw();
        }

        ASSERT_NE(green->getAtlasRegion(1), nullptr);
        EXPECT_TRUE(green->getAtlasRegion(1)->isReady());
        EXPECT_EQ(green->getAtlasRegion(1)->x, 16);
        EXPECT_EQ(green->getAtlasRegion(1)->layerTexture->getSize(),
                  Size(TextureAtlas::kFirstLayerSide, TextureAtlas::kFirstLayerSide));
        // Cut at the foreground part, so the map half is compared exactly: it has its full size
        // but no layers.
        const std::string stats = g_drawPool.getAtlasStats();
        EXPECT_EQ(stats.substr(0, stats.find(" | fg=")),
                  "map=size=8192x8192 cached=0 | nearest:layers=0 textures=0 free=0 inactive=0 | linear:layers=0 "
                  "textures=0 free=0 inactive=0");
        EXPECT_NE(stats.find("fg=size=2048x2048 cached=2 | nearest:layers=1 textures=0"), std::string::npos) << stats;
        // Red covers x from 0 to 15 and green from 16 to 31, so x 4 and x 20 fall well inside
        // each; y 8 is the middle of the 16 rows.
        for (const auto& [x, expected] : {std::pair{4, "255,0,0,255"}, std::pair{20, "0,255,0,255"}}) {
            uint32_t rgba = 0;
            foreground.getFrameBuffer()->bindTarget();
            glReadPixels(x, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &rgba);
            foreground.getFrameBuffer()->releaseTarget();
            EXPECT_EQ(rgbaText(rgba), expected) << "x " << x;
        }
        // The next path is chosen by a fresh init, so these pools end first.
        g_drawPool.terminate();
    }
}

// A script drops its shader between the recording that uses it and the frame that draws that recording:
// the recording keeps the program until then, and the frame is drawn through it.
TEST_F(DrawPoolManagerTest, ARecordedShaderLivesUntilItsFrameIsDrawn)
{
    initWith("[graphics]\nrenderPath = legacy\n");
    // Stops the test if another path was chosen, as the result would then say nothing about the
    // legacy one.
    ASSERT_EQ(g_drawPool.getRenderPath(), DrawPoolManager::RenderPath::Legacy);
    g_graphics.resize(g_window.getSize());
    DrawPool& foreground = *g_drawPool.get(DrawPoolType::FOREGROUND);
    foreground.resize(Size(16, 16));
    // Ignores the colour it is given and writes green, while the rectangle is recorded in red: a
    // red pixel would mean that another program drew it.
    auto green = std::make_shared<PainterShaderProgram>();
    green->addShaderFromSourceCode(GL_VERTEX_SHADER,
                                   std::string(glsl::kPlainVertexMain).append(glsl::kPositionFunction));
    green->addShaderFromSourceCode(
        GL_FRAGMENT_SHADER,
        std::string(glsl::kFragmentMain).append("lowp vec4 calculatePixel() { return vec4(0.0, 1.0, 0.0, 1.0); }"));
    green->link();
    ASSERT_TRUE(green->isLinked());
    g_drawPool.preDraw(DrawPoolType::FOREGROUND, [&] {
        g_drawPool.setShaderProgram(green);
        g_drawPool.addFilledRect(Rect(0, 0, 16, 16), Color(255, 0, 0, 255));
    });
    // Drops the test's own reference after recording and before drawing, which leaves the
    // recording to keep the program alive.
    green.reset();
    g_drawPool.draw();

    uint32_t rgba = 0;
    foreground.getFrameBuffer()->bindTarget();
    glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &rgba);
    foreground.getFrameBuffer()->releaseTarget();
    EXPECT_EQ(rgbaText(rgba), "0,255,0,255");
}

} // namespace
