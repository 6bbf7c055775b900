/*
 * Exercises the texture manager against real files: tests write small PNGs into a temporary work
 * directory, load them by name and often compare the returned pointers to tell a cache hit from a
 * fresh load. Time is set by hand on the global clock, in microseconds, and a poll then makes
 * animation steps and file reloads happen. The last test reaches the same manager from scripts. As
 * the manager is global, the fixtures empty its cache while the graphics still run.
 */
#include "framework/app/eventdispatcher.h"
#include "framework/core/clock.h"
#include "framework/graphics/image.h"
#include "framework/graphics/textures/animatedtexture.h"
#include "framework/graphics/textures/texturemanager.h"
#include "gltesting.h"
#include "support/scriptfixture.h"
#include "texturetesting.h"

#include <GL/glew.h>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace {

class TextureManagerTest : public TextureFileTest
{
protected:
    void TearDown() override
    {
        g_textures.clearCache();
        TextureFileTest::TearDown();
    }

    static uint32_t firstPixel(const Texture& texture)
    {
        texture.bind();
        // glGetTexImage returns the whole level, so the buffer needs room for width * height
        // pixels even though one is read.
        std::vector<uint32_t> pixels(static_cast<size_t>(texture.getSize().area()));
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels.front();
    }
};

TEST_F(TextureManagerTest, TheSameNameGivesTheSameTexture)
{
    work("images/grass.png", pngOf(Size(4, 4), rgba(0, 128, 0, 255)));
    g_clock.set(50'000'000);
    const TexturePtr texture = g_textures.getTexture("/images/grass.png");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->getSourcePath(), "/images/grass.png");
    EXPECT_TRUE(texture->isAtlasManaged()) << "every texture from a file may go to the atlases";
    EXPECT_GT(texture->getLoadTime(), 0);
    EXPECT_FALSE(texture->isSmooth());

    // Ten seconds on, so an elapsed time of 0 can come only from the second lookup.
    g_clock.set(60'000'000);
    const TexturePtr again = g_textures.getTexture("/images/grass.png", true);
    EXPECT_EQ(again, texture);
    EXPECT_EQ(again->getLastUseElapsed(), 0) << "handing it out restarts its last-use time";
    EXPECT_TRUE(again->isSmooth()) << "asked for smooth this time";

    // The same file thus ends up under two keys, with and without its extension.
    const TexturePtr guessed = g_textures.getTexture("/images/grass");
    ASSERT_TRUE(guessed) << "the file's extension is guessed";
    EXPECT_NE(guessed, texture) << "the cache knows textures by the name as given";

    // `texture` still holds the old object, so a newly loaded one cannot sit at its address and
    // the comparison is reliable.
    g_textures.clearCache();
    EXPECT_NE(g_textures.getTexture("/images/grass.png"), texture);
}

TEST_F(TextureManagerTest, DownloadsAreDecodedAtEveryCallAndNeverCached)
{
    download("avatar.png", pngOf(Size(2, 2), rgba(9, 9, 9, 255)));
    const TexturePtr first = g_textures.getTexture("/downloads/avatar.png");
    const TexturePtr second = g_textures.getTexture("/downloads/avatar.png");
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->getSourcePath(), "") << "not a texture of the cache";
}

TEST_F(TextureManagerTest, FilesThatCannotBeReadOrDecodedGiveNone)
{
    const std::string missing = logOf([] { EXPECT_FALSE(g_textures.getTexture("/images/missing.png")); });
    EXPECT_NE(missing.find("ERROR: Unable to load texture '/images/missing.png'"), std::string::npos) << missing;
    const std::string again = logOf([] { EXPECT_FALSE(g_textures.getTexture("/images/missing.png")); });
    EXPECT_NE(again.find("ERROR: Unable to load texture"), std::string::npos) << "tried again at the next call";

    work("images/text.png", "not an image");
    EXPECT_FALSE(g_textures.getTexture("/images/text.png"));
}

TEST_F(TextureManagerTest, AnApngOfOneFrameIsAPlainTexture)
{
    work("one.png", apngOf({0xFF0000FF}, 10, 0));
    const TexturePtr texture = g_textures.getTexture("/one.png");
    ASSERT_TRUE(texture);
    EXPECT_FALSE(texture->isAnimatedTexture());
}

TEST_F(TextureManagerTest, AnimationsStepAtMostEvery16Milliseconds)
{
    g_clock.set(10'000'000'000);
    work("blink.png", apngOf({0xFF0000FF, 0x00FF00FF, 0x0000FFFF}, 10, 0));
    const TexturePtr texture = g_textures.getTexture("/blink.png");
    ASSERT_TRUE(texture && texture->isAnimatedTexture());
    auto& animation = static_cast<AnimatedTexture&>(*texture);
    EXPECT_EQ(animation.getFrameCount(), 3u);
    animation.create();

    g_textures.poll(); // takes the first frame's name
    EXPECT_EQ(animation.getId(), animation.getFrames()[0]->getId());
    // Frames last 10 ms, so the second is already due; the 16 ms between steps is what holds it
    // back.
    g_clock.set(10'000'010'000);
    g_textures.poll();
    EXPECT_EQ(animation.getCurrentFrameIndex(), 0u) << "10 ms after a step nothing steps";
    // 16 ms after the first poll but 6 ms after the second: a poll that steps nothing must not
    // restart the wait.
    g_clock.set(10'000'016'000);
    g_textures.poll();
    EXPECT_EQ(animation.getCurrentFrameIndex(), 1u);
    EXPECT_EQ(firstPixel(*animation.getCurrentFrame()), rgba(0, 255, 0, 255));
}

TEST_F(TextureManagerTest, ChangedFilesAreReloadedIntoTheirTextures)
{
    work("images/sign.png", pngOf(Size(2, 2), rgba(255, 0, 0, 255)));
    work("images/later.png", pngOf(Size(2, 2), rgba(255, 0, 0, 255)));
    const TexturePtr uploaded = g_textures.getTexture("/images/sign.png");
    const TexturePtr waiting = g_textures.getTexture("/images/later.png");
    // Only this texture gets an OpenGL name, so the reload meets one uploaded and one waiting
    // texture.
    uploaded->create();

    g_clock.set(20'000'000'000);
    g_textures.liveReload();
    g_textures.liveReload(); // one reload cycle however often it is asked for
    // A rewrite within the same tick of the file system could keep the old time, so the files are
    // dated 30 seconds ahead.
    const auto future = std::filesystem::file_time_type::clock::now() + std::chrono::seconds(30);
    for (const char* name : {"images/sign.png", "images/later.png"}) {
        work(name, pngOf(Size(2, 2), rgba(0, 0, 255, 255)));
        // Has to follow the write, which would set the time back to now.
        std::filesystem::last_write_time(m_temp / "work" / name, future);
    }

    // One second of clock time makes the reload due, and the dispatcher runs it in poll.
    g_clock.set(20'001'000'000);
    g_mainDispatcher.poll();
    EXPECT_EQ(firstPixel(*uploaded), rgba(0, 0, 255, 255));
    EXPECT_EQ(waiting->getId(), 0u) << "a texture not drawn yet gets new waiting pixels, no upload";
    ASSERT_TRUE(waiting->getPendingImage());
    // Byte 2 is the first pixel's blue: 0 in the old red image, 255 in the new one.
    EXPECT_EQ(waiting->getPendingImage()->getPixels()[2], 255);
}

TEST_F(TextureManagerTest, MatricesAreSharedBySizeAndOrientation)
{
    const uint16_t normal = g_textures.getMatrixId(Size(32, 32), false);
    EXPECT_EQ(g_textures.getMatrixId(Size(32, 32), false), normal);
    const uint16_t flipped = g_textures.getMatrixId(Size(32, 32), true);
    EXPECT_NE(flipped, normal);

    // Entries 0 and 4 scale x and y, and entry 7 is added to v: with height 32, y = 0 gives v = 1
    // and y = 32 gives v = 0. 1/32 is exact in a float, so the values can be compared for
    // equality.
    const Matrix3::Values expected{1.0f / 32, 0, 0, 0, -1.0f / 32, 0, 0, 1, 1};
    EXPECT_EQ(g_textures.getMatrix(flipped)->values(), expected) << "v = 1 - y / height";
    EXPECT_FALSE(g_textures.getMatrix(65535)) << "no matrix there yet";
}

TEST_F(TextureManagerTest, StatisticsReportTheLoadsSinceTheLastReport)
{
    // Discards loads counted by earlier tests, because reading the report resets it.
    g_textures.getStats();
    work("a/b/c/d/one.png", pngOf(Size(16, 16), 0));
    work("a/b/c/d/two.png", pngOf(Size(16, 16), 0));
    work("small.png", pngOf(Size(1, 1), 0));
    Image::load("/a/b/c/d/one.png");
    Image::load("/a/b/c/d/two.png");
    Image::load("/small.png");
    // Two images of 16 * 16 * 4 = 1024 bytes add up to 2 KB under their shared directory; the 4
    // bytes of the 1x1 image come out as 0.
    EXPECT_EQ(g_textures.getStats(), "/a/b/c/d x2 (~2 KB), /small.png x1 (~0 KB)");
    EXPECT_EQ(g_textures.getStats(), "none");
}

class TextureScriptTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        startTestGraphics();
    }
    void TearDown() override
    {
        g_textures.clearCache();
        stopTestGraphics();
        ScriptTest::TearDown();
    }
};

TEST_F(TextureScriptTest, PreloadKeepsTheTextureInTheCacheOnly)
{
    const std::string missing = logOf([] { run("assert(g_textures.preload('/missing.png', false) == nil)"); });
    EXPECT_NE(missing.find("ERROR: Unable to load texture '/missing.png'"), std::string::npos) << missing;

    file("tree.png", pngOf(Size(2, 2), rgba(0, 90, 0, 255)));
    run("g_textures.preload('/tree.png', true)");
    // With the file gone, a second load from disk would log an error, so an empty log proves the
    // cache was used.
    std::filesystem::remove(m_temp / "work/tree.png");
    const std::string cached = logOf([] { run("g_textures.preload('/tree.png', true)"); });
    EXPECT_EQ(cached, "") << "the second preload finds it in the cache";
    EXPECT_TRUE(g_textures.getTexture("/tree.png", true)->isSmooth());

    run("g_textures.clearCache()");
    EXPECT_FALSE(logOf([] { g_textures.getTexture("/tree.png"); }).empty()) << "gone from the cache";
}

} // namespace
