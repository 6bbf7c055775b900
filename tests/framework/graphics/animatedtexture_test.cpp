/*
 * Plays AnimatedTexture against a clock set by hand and checks the frame shown, the pool asked to
 * repaint and the GL names deleted. The frames get their names in create(); after that an update()
 * moves on by at most one frame, once the current frame's duration has passed, and the texture
 * binds under the name of its current frame. Repaint requests are cleared by reading them, so each
 * check covers just the steps since the last one.
 */
#include "framework/core/clock.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/textures/animatedtexture.h"
#include "framework/graphics/textures/texturemanager.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "gltesting.h"
#include "support/glfixture.h"
#include "support/resourcefixture.h"
#include "texturetesting.h"

#include <GL/glew.h>
#include <gtest/gtest.h>
#include <vector>

namespace {

class AnimatedTextureTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        g_drawPool.init();
        g_clock.set(1'000'000);
        // Drops any request pending after the setup, so that a test starts with none. The pools
        // must be initialised by then.
        takeRepaints();
    }
    void TearDown() override
    {
        g_drawPool.terminate();
        GLTest::TearDown();
    }

    // Builds one 1x1 frame per duration, in milliseconds, with the frame's index as its red value.
    // A duration of 0 makes a frame due at every update, without moving the clock.
    static std::shared_ptr<AnimatedTexture> animation(const std::vector<uint16_t>& durations, uint16_t loops)
    {
        std::vector<ImagePtr> frames;
        for (size_t i = 0; i < durations.size(); ++i)
            frames.push_back(filledImage(Size(1, 1), rgba(static_cast<int>(i), 0, 0, 255)));
        return std::make_shared<AnimatedTexture>(Size(1, 1), frames, durations, loops);
    }

    // Which pools were asked for a repaint since the last call: "map", "ui", both or neither.
    static std::string takeRepaints()
    {
        std::string pools;
        if (g_drawPool.get(DrawPoolType::MAP)->takeRepaintRequest()) pools += "map";
        if (g_drawPool.get(DrawPoolType::FOREGROUND)->takeRepaintRequest()) pools += "ui";
        return pools;
    }

    // The clock counts microseconds, so 99 milliseconds add 99000.
    static void advanceClock(int64_t millis) { g_clock.set(g_clock.micros() + millis * 1000); }
};

TEST_F(AnimatedTextureTest, AFiniteAnimationPlaysItsLoopsAndRestsOnTheFirstFrame)
{
    // Two loops of three frames take six updates; the seventh returns to frame 0, and later ones
    // stay there.
    const auto texture = animation({0, 0, 0}, 2);
    texture->create();
    std::vector<uint32_t> shown;
    for (int step = 0; step < 10; ++step) {
        texture->update();
        shown.push_back(texture->getCurrentFrameIndex());
        EXPECT_EQ(texture->getId(), texture->getCurrentFrame()->getId()) << "it binds as its current frame";
    }
    EXPECT_EQ(shown, (std::vector<uint32_t>{0, 1, 2, 0, 1, 2, 0, 0, 0, 0}));
    // One request answers for all ten updates; reading it also clears the way for the next check.
    EXPECT_EQ(takeRepaints(), "ui");
    texture->update();
    EXPECT_EQ(takeRepaints(), "") << "an ended animation asks for nothing";
}

TEST_F(AnimatedTextureTest, ARestartShowsTheFirstFrameAndPlaysAnEndedAnimationAgain)
{
    const auto texture = animation({0, 0, 0}, 1);
    texture->create();
    texture->update(); // takes the first frame's name
    texture->update();
    ASSERT_EQ(texture->getCurrentFrameIndex(), 1u);
    texture->restart();
    EXPECT_EQ(texture->getCurrentFrameIndex(), 0u);

    // The sequence begins at 1 and not at 0: restart() has already shown frame 0, and its name was
    // taken before, so the next update moves on.
    std::vector<uint32_t> shown;
    for (int step = 0; step < 5; ++step) {
        texture->update();
        shown.push_back(texture->getCurrentFrameIndex());
    }
    ASSERT_EQ(shown, (std::vector<uint32_t>{1, 2, 0, 0, 0}));
    texture->restart();
    shown.clear();
    for (int step = 0; step < 4; ++step) {
        texture->update();
        shown.push_back(texture->getCurrentFrameIndex());
    }
    EXPECT_EQ(shown, (std::vector<uint32_t>{1, 2, 0, 0}));
}

TEST_F(AnimatedTextureTest, ALoopCountOfZeroCyclesForever)
{
    const auto texture = animation({0, 0}, 0);
    texture->create();
    std::vector<uint32_t> shown;
    for (int step = 0; step < 7; ++step) {
        texture->update();
        shown.push_back(texture->getCurrentFrameIndex());
    }
    EXPECT_EQ(shown, (std::vector<uint32_t>{0, 1, 0, 1, 0, 1, 0}));
}

TEST_F(AnimatedTextureTest, FramesChangeWhenTheirDurationHasPassedAndRepaintTheirPool)
{
    const auto texture = animation({100, 50}, 0);
    // Sends the repaint requests to the map pool; the other tests leave it unset and see them in
    // the foreground pool.
    texture->setOnMap(true);
    texture->create();
    texture->update();
    EXPECT_EQ(takeRepaints(), "map") << "the first frame arrives";

    advanceClock(99);
    texture->update();
    EXPECT_EQ(texture->getCurrentFrameIndex(), 0u);
    EXPECT_EQ(takeRepaints(), "") << "too early: nothing changes and nothing is repainted";

    // Completes exactly 100 milliseconds: a frame is due when its duration is reached, not only
    // when it is exceeded.
    advanceClock(1);
    texture->update();
    EXPECT_EQ(texture->getCurrentFrameIndex(), 1u);
    EXPECT_EQ(takeRepaints(), "map");
}

TEST_F(AnimatedTextureTest, FramesWithoutNamesAskForNoRepaint)
{
    const auto texture = animation({0, 0}, 0);
    // The frames are due at each step, yet before create() there is no name to bind and so nothing
    // worth repainting.
    for (int step = 0; step < 5; ++step)
        texture->update();
    EXPECT_EQ(texture->getId(), 0u);
    EXPECT_EQ(takeRepaints(), "") << "nothing to show yet";

    texture->create();
    texture->update();
    EXPECT_EQ(takeRepaints(), "ui") << "once the frames are uploaded";
}

TEST_F(AnimatedTextureTest, AStateKeptByTheCallerWrapsWithoutLoopLimit)
{
    // The texture's own loop count is 1, but get() works on the frame and timer passed in: from
    // the last frame it goes back to 0 and writes that to the caller's variable.
    const auto texture = animation({10, 10, 10}, 1);
    Timer timer;
    uint32_t frame = 2;
    EXPECT_EQ(texture->get(frame, timer), texture->getFrames()[2]) << "not yet due";
    advanceClock(10);
    EXPECT_EQ(texture->get(frame, timer), texture->getFrames()[0]);
    EXPECT_EQ(frame, 0u);
}

TEST_F(AnimatedTextureTest, DestroyingItLeavesTheBorrowedNameToItsFrame)
{
    auto texture = animation({0, 0}, 0);
    texture->create();
    texture->update();
    // A second owner, which keeps frame 0 alive when the animation goes; frame 1 has no other.
    const TexturePtr frame = texture->getFrames()[0];
    ASSERT_EQ(texture->getId(), frame->getId());
    // Deletes are queued, so the queue is emptied before counting; otherwise earlier textures
    // would add to the difference.
    g_textures.flushPendingDeletes();
    const uint64_t deleted = g_textures.getDeletedGLTextureCount();

    texture.reset();
    g_textures.flushPendingDeletes();
    EXPECT_TRUE(glIsTexture(frame->getId())) << "the frame still lives and owns its name";
    EXPECT_EQ(g_textures.getDeletedGLTextureCount(), deleted + 1) << "only the other frame's name";
}

TEST_F(AnimatedTextureTest, ARefusedSizeLeavesNoFrames)
{
    // One more than the largest side the GL implementation accepts.
    const int tooLarge = g_graphics.getMaxTextureSize() + 1;
    std::shared_ptr<AnimatedTexture> texture;
    logOf([&] {
        texture = std::make_shared<AnimatedTexture>(
            Size(tooLarge, 1), std::vector<ImagePtr>{filledImage(Size(1, 1), 0)}, std::vector<uint16_t>{10}, 0);
    });
    EXPECT_EQ(texture->getFrameCount(), 0u);
    // With no frames there is nothing to index, so these calls have to return without touching the
    // list and the getters give null.
    texture->create();
    texture->update();
    Timer timer;
    uint32_t frame = 0;
    EXPECT_FALSE(texture->get(frame, timer));
    EXPECT_FALSE(texture->getCurrentFrame());
}

} // namespace
