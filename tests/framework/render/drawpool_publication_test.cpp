/*
 * Tests what passes from a recorded pool to the thread that draws it: whether a recording is
 * published or dropped as unchanged, and what must arrive even when it is dropped. A test records
 * through preDraw, moves the clock by hand where the refresh delay matters, and then takes the
 * frame, the program or the uploads from the pool. Taking has effects of its own, since it
 * consumes the pending frame, repaint request or uploads, so the order of the calls in a test is
 * part of what it checks.
 */
#include "support/drawpooltesting.h"
#include "support/resourcefixture.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

class DrawPoolPublicationTest : public DrawPoolTest
{
protected:
    void TearDown() override
    {
        // The compiler is set through a static function rather than on one pool, so one left
        // installed would still be there for the next test.
        DrawPool::setFrameCompiler(nullptr);
        DrawPoolTest::TearDown();
    }

    // Records one filled rect; whether the recording was published.
    static bool publishes(DrawPoolType type, const Rect& rect = Rect(0, 0, 10, 10))
    {
        g_drawPool.preDraw(type, [&] { g_drawPool.addFilledRect(rect, kRed); });
        // Taking the frame also clears it as pending, so the next call reports on its own
        // recording only.
        return pool(type).takeNewFrame();
    }

    // One interface recording of the same filled rect with a one-pixel upload for the texture id.
    static void recordWithUpload(uint32_t id)
    {
        const uint8_t pixels[4] = {1, 2, 3, 4};
        g_drawPool.preDraw(DrawPoolType::FOREGROUND, [&] {
            g_drawPool.getCurrentPool().addTextureUpload(id, Size(1, 1), pixels, 4);
            g_drawPool.addFilledRect(Rect(0, 0, 10, 10), kRed);
        });
    }

    // The ids of the waiting uploads in the order they were recorded. The call takes them out of
    // the pool, so a second call in a row returns none.
    static std::vector<uint32_t> uploadedIds(DrawPool& drawPool)
    {
        std::vector<TextureUpload> uploads;
        drawPool.takeTextureUploads(uploads);
        std::vector<uint32_t> ids;
        for (const TextureUpload& upload : uploads)
            ids.push_back(upload.textureId);
        return ids;
    }
};

TEST_F(DrawPoolPublicationTest, AnUnchangedFrameIsDroppedUntilTheRefreshDelayHasPassed)
{
    EXPECT_TRUE(publishes(DrawPoolType::FOREGROUND));
    advanceClock(50);
    EXPECT_FALSE(publishes(DrawPoolType::FOREGROUND)) << "the same content within 100 ms";
    EXPECT_EQ(geometryOf(pool(DrawPoolType::FOREGROUND)).size(), 1u) << "the first frame is still drawn";
    // Together the two steps make exactly 100 ms since the first publication. The recording
    // dropped at 50 ms must not restart the delay, or this one would be dropped as well.
    advanceClock(50);
    EXPECT_TRUE(publishes(DrawPoolType::FOREGROUND)) << "after 100 ms it is published again";
    // The clock has not moved since the last publication, so only the changed content can get this
    // frame through.
    EXPECT_TRUE(publishes(DrawPoolType::FOREGROUND, Rect(0, 0, 20, 20))) << "a new size alone is a change";
}

TEST_F(DrawPoolPublicationTest, APoolWithoutFramebufferPublishesEveryRecording)
{
    // The content and the clock stay the same throughout; a pool with a framebuffer would drop the
    // second and third recording.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(publishes(DrawPoolType::CREATURE_INFORMATION));
}

TEST_F(DrawPoolPublicationTest, ARepaintRequestPublishesAnUnchangedFrame)
{
    EXPECT_TRUE(publishes(DrawPoolType::MAP));
    EXPECT_FALSE(publishes(DrawPoolType::MAP));
    // Asked for between two recordings, as an animated texture asks from the main thread.
    std::thread([] { g_drawPool.repaint(DrawPoolType::MAP); }).join();
    EXPECT_TRUE(publishes(DrawPoolType::MAP));
    // Nothing but the request let the previous recording through, so the same content is dropped
    // again once the request is used up.
    EXPECT_FALSE(publishes(DrawPoolType::MAP)) << "the request is taken by the publication";

    // Asked for while a recording runs.
    g_drawPool.preDraw(DrawPoolType::MAP, [] {
        g_drawPool.addFilledRect(Rect(0, 0, 10, 10), kRed);
        // The decision to publish falls when the recording ends, so a request made inside it still
        // counts for this same frame.
        g_drawPool.repaint(DrawPoolType::MAP);
    });
    EXPECT_TRUE(pool(DrawPoolType::MAP).takeNewFrame());
}

TEST_F(DrawPoolPublicationTest, AResizeRequestsARepaintOnlyWhenTheSizeChanges)
{
    DrawPool& map = pool(DrawPoolType::MAP);
    map.resize(Size(64, 64));
    // Reading the request clears it, so each check below sees only the resize just before it.
    EXPECT_TRUE(map.takeRepaintRequest());
    map.resize(Size(64, 64));
    EXPECT_FALSE(map.takeRepaintRequest());
    // An invalid size is no new size to draw at, so it asks for nothing.
    map.resize(Size(-1, -1));
    EXPECT_FALSE(map.takeRepaintRequest());
}

TEST_F(DrawPoolPublicationTest, CanRefreshWaitsForTheTakeAndTheDelay)
{
    DrawPool& foreground = pool(DrawPoolType::FOREGROUND);
    g_drawPool.preDraw(DrawPoolType::FOREGROUND, [] { g_drawPool.addFilledRect(Rect(0, 0, 10, 10), kRed); });
    // 200 ms is well past the 100 ms delay, which leaves the frame not yet taken as the only thing
    // holding the refresh back.
    advanceClock(200);
    EXPECT_FALSE(foreground.canRefresh()) << "the publication waits for the main thread";
    foreground.takeNewFrame();
    EXPECT_TRUE(foreground.canRefresh());
    // A width of 30 instead of 10 makes this a changed frame, so it is published and the delay
    // starts again from now.
    g_drawPool.preDraw(DrawPoolType::FOREGROUND, [] { g_drawPool.addFilledRect(Rect(0, 0, 30, 10), kRed); });
    foreground.takeNewFrame();
    EXPECT_FALSE(foreground.canRefresh()) << "within the delay";
    EXPECT_FALSE(pool(DrawPoolType::MAP).canRefresh()) << "a pool without delay is recorded when its owner says";
    foreground.repaint();
    EXPECT_TRUE(foreground.canRefresh()) << "a repaint makes the delay pass";
}

TEST_F(DrawPoolPublicationTest, UploadsAreNeverLost)
{
    DrawPool& foreground = pool(DrawPoolType::FOREGROUND);
    recordWithUpload(70000);
    // The clock stands still and the rect is the same, so this frame is dropped while its upload
    // has to stay in the pool.
    recordWithUpload(70001);
    EXPECT_EQ(uploadedIds(foreground), (std::vector<uint32_t>{70000, 70001}))
        << "the second release found its frame unchanged";

    // Each step of 200 ms outlasts the delay, so both of the next recordings are published
    // although their rect is unchanged. The second replaces the first before anything is taken,
    // and the upload of the first must survive that.
    advanceClock(200);
    recordWithUpload(70002);
    advanceClock(200);
    recordWithUpload(70003);
    EXPECT_EQ(uploadedIds(foreground), (std::vector<uint32_t>{70002, 70003}))
        << "the first of two publications was overwritten before the main thread took it";
    EXPECT_TRUE(uploadedIds(foreground).empty());

    const uint8_t pixels[4] = {1, 2, 3, 4};
    g_drawPool.preDraw(DrawPoolType::FOREGROUND, [&] {
        g_drawPool.getCurrentPool().addTextureUpload(0, Size(1, 1), pixels, 4);
        g_drawPool.getCurrentPool().addTextureUpload(70004, Size(1, 1), nullptr, 4);
        g_drawPool.getCurrentPool().addTextureUpload(70005, Size(1, 1), pixels, 0);
    });
    EXPECT_TRUE(uploadedIds(foreground).empty()) << "no id, no pixels or no bytes record nothing";
}

// On the frame path the uploads reach the main thread inside the program it takes: each exactly once, those
// of unchanged recordings too, and those of a frame that was not rendered go back for the path that draws it.
TEST_F(DrawPoolPublicationTest, TheTakenProgramCarriesEachUploadOnce)
{
    // An empty compiler is enough here: it makes the pool hand out a program, and the uploads are
    // attached outside the compiler.
    DrawPool::setFrameCompiler([](const DrawPool&, PoolProgram&) {});
    DrawPool& foreground = pool(DrawPoolType::FOREGROUND);
    const auto idsOf = [](const PoolProgram& program) {
        std::vector<uint32_t> ids;
        for (const TextureUpload& upload : program.uploads)
            ids.push_back(upload.textureId);
        return ids;
    };

    recordWithUpload(70000);
    recordWithUpload(70001);
    PoolProgram* program = foreground.takePublished();
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(idsOf(*program), (std::vector<uint32_t>{70000, 70001})) << "the second recording was unchanged";
    // Nothing was recorded in between, so the same frame's program comes back, its uploads already
    // handed over.
    program = foreground.takePublished();
    EXPECT_TRUE(idsOf(*program).empty()) << "the program drawn again brings no upload again";

    recordWithUpload(70002);
    program = foreground.takePublished();
    // This recording is unchanged, so its upload waits in the pool. Returning 70002 afterwards
    // must put it in front of 70003, so that uploads are still applied in the order they were
    // recorded.
    recordWithUpload(70003);
    foreground.returnUploads(*program);
    EXPECT_TRUE(program->uploads.empty());
    EXPECT_EQ(uploadedIds(foreground), (std::vector<uint32_t>{70002, 70003})) << "returned ones first";
}

TEST_F(DrawPoolPublicationTest, ABindLeftOpenIsClosedAtTheNextRecordingWithOneWarning)
{
    DrawPool& foreground = pool(DrawPoolType::FOREGROUND);
    const std::string log = logOf([&] {
        // Each round leaves its bind open on purpose. The second and third find the state and the
        // depth reset all the same, and the log shows a single warning for all of them.
        for (int i = 0; i < 3; ++i) {
            g_drawPool.preDraw(DrawPoolType::FOREGROUND, [&] {
                EXPECT_EQ(foreground.getStateIndex(), 0) << "recording " << i;
                EXPECT_EQ(foreground.getFrameBufferDepth(), DrawPool::kNoFrameBuffer) << "recording " << i;
                g_drawPool.bindFrameBuffer(Size(8, 8));
            });
        }
    });
    EXPECT_EQ(log, "WARNING: [render] pool 4 ended a recording with a framebuffer still bound; every recording "
                   "now starts unbound\n");
}

TEST_F(DrawPoolPublicationTest, BindsBeyondTheStateStackAreCountedAndAStrayReleaseWarnsOnce)
{
    DrawPool& foreground = pool(DrawPoolType::FOREGROUND);
    std::vector<int> depths;
    const std::string log = logOf([&] {
        g_drawPool.preDraw(DrawPoolType::FOREGROUND, [&] {
            // The state index stops at 9, so the tenth bind records no object and is only counted.
            // Its release is then matched by that count; otherwise the tenth release below would
            // already be the stray one.
            for (int i = 0; i < 10; ++i)
                g_drawPool.bindFrameBuffer(Size(8, 8));
            depths.push_back(foreground.getStateIndex());
            for (int i = 0; i < 10; ++i)
                g_drawPool.releaseFrameBuffer(Rect(0, 0, 8, 8));
            depths.push_back(foreground.getStateIndex());
            // Two releases too many, for which the log holds one warning.
            g_drawPool.releaseFrameBuffer(Rect(0, 0, 8, 8));
            g_drawPool.releaseFrameBuffer(Rect(0, 0, 8, 8));
        });
    });
    EXPECT_EQ(depths, (std::vector<int>{9, 0}));
    EXPECT_EQ(log, "WARNING: [render] pool 4 released a framebuffer that was never bound\n");
    size_t binds = 0;
    foreground.takeNewFrame();
    for (const DrawObject& object : foreground.getDrawingObjects())
        binds += object.frameBufferOp == FrameBufferOp::Bind;
    EXPECT_EQ(binds, 9u) << "the tenth bind is only counted";
}

TEST_F(DrawPoolPublicationTest, ABindKeepsTheOuterColourForItsCompositeUnlessGivenOne)
{
    const auto releaseColours = [](const Color& bindColour) {
        g_drawPool.preDraw(DrawPoolType::CREATURE_INFORMATION, [&] {
            g_drawPool.bindFrameBuffer(Size(8, 8), bindColour);
            // The red rect lies between the bind and the release, so a white composite in the
            // first case shows that the colour drawn inside does not leak out.
            g_drawPool.addFilledRect(Rect(0, 0, 4, 4), kRed);
            g_drawPool.releaseFrameBuffer(Rect(10, 10, 8, 8), 2);
        });
        DrawPool& drawPool = pool(DrawPoolType::CREATURE_INFORMATION);
        drawPool.takeNewFrame();
        // The release is the last thing recorded, so it is the last object of the frame.
        const DrawObject& release = drawPool.getDrawingObjects().back();
        EXPECT_EQ(release.frameBufferOp, FrameBufferOp::Release);
        EXPECT_EQ(release.flipDirection, 2);
        EXPECT_EQ(release.destRect, Rect(10, 10, 8, 8));
        return release.state.color;
    };
    EXPECT_EQ(releaseColours(Color::white), Color::white);
    EXPECT_EQ(releaseColours(kRed), kRed);
    // This is still the frame of the second call, whose recording began with the bind.
    const DrawObject& bind = pool(DrawPoolType::CREATURE_INFORMATION).getDrawingObjects().front();
    EXPECT_EQ(bind.frameBufferOp, FrameBufferOp::Bind);
    EXPECT_EQ(bind.frameBufferSize, Size(8, 8));
}

TEST_F(DrawPoolPublicationTest, AReleaseIntoAnEmptyRectangleAddsNothingToTheFrameHash)
{
    const auto runningHash = [](const Rect& dest) {
        g_drawPool.preDraw(DrawPoolType::FOREGROUND, [&] {
            g_drawPool.bindFrameBuffer(Size(8, 8));
            g_drawPool.releaseFrameBuffer(dest);
        });
        return pool(DrawPoolType::FOREGROUND).getFrameHash().getRunningHash();
    };
    // A hash of 0 means that the bind contributed nothing either: a composite that shows nothing
    // must not make a frame count as changed.
    EXPECT_EQ(runningHash(Rect(5, 5, 0, 0)), 0u);
    // Both rectangles start at (5, 5) and differ only in size, so a hash of the position alone
    // would fail here.
    EXPECT_NE(runningHash(Rect(5, 5, 8, 8)), runningHash(Rect(5, 5, 9, 9))) << "the whole destination counts";
}

// Stands for the frame compiler: the program tells how many objects it was compiled from.
void countObjects(const DrawPool& drawPool, PoolProgram& program)
{
    // Comparing this count with the objects being drawn shows whether the program and the
    // recording belong together.
    program.signature = drawPool.getRecordedObjects().size();
    program.poolTarget = true;
}

TEST_F(DrawPoolPublicationTest, TheProgramTravelsWithItsRecordingAndFollowsEveryPlacement)
{
    DrawPool::setFrameCompiler(countObjects);
    DrawPool& foreground = pool(DrawPoolType::FOREGROUND);
    foreground.resize(Size(100, 80));
    EXPECT_EQ(foreground.takePublished(), nullptr) << "nothing compiled yet";

    g_drawPool.preDraw(DrawPoolType::FOREGROUND, [] {
        g_drawPool.addFilledRect(Rect(0, 0, 10, 10), kRed);
        g_drawPool.addFilledRect(Rect(0, 0, 10, 10), Color::white);
    });
    PoolProgram* program = foreground.takePublished();
    ASSERT_NE(program, nullptr);
    // The count was made while compiling and the objects are those taken now, so equal numbers
    // mean that both arrived as a pair.
    EXPECT_EQ(program->signature, foreground.getDrawingObjects().size());
    EXPECT_EQ(program->signature, 3u) << "two rects and the placement";
    EXPECT_EQ(program->destRect, Rect(0, 0, 100, 80)) << "an invalid placement means the whole framebuffer";

    // The same content within the delay is dropped, but its placement and shader still arrive.
    g_drawPool.preDraw(
        DrawPoolType::FOREGROUND,
        [] {
            g_drawPool.addFilledRect(Rect(0, 0, 10, 10), kRed);
            g_drawPool.addFilledRect(Rect(0, 0, 10, 10), Color::white);
            // Set inside the recording, yet no part of what decides whether it changed: the frame
            // is still dropped.
            g_drawPool.getCurrentPool().setShaderParams(17, {}, 0.5f, {});
        },
        {}, Rect(5, 5, 50, 40));
    // The same pointer shows that no new program was published; the one already taken was updated
    // in place with the new placement and shader values.
    EXPECT_EQ(foreground.takePublished(), program);
    EXPECT_EQ(program->destRect, Rect(5, 5, 50, 40));
    EXPECT_EQ(program->materialId, 17);
    EXPECT_EQ(program->compositeOpacity, 0.5f);
}

} // namespace
