/*
 * Moves a hand-set clock forward, runs single garbage collection steps and checks what was
 * released and what was logged. Textures come from real files in the work directory, while thing
 * types and sprite sheets are fakes that report preset idle times and counts. A test loads its
 * textures at one moment, sets the clock to a later one, runs a step and compares the captured log
 * and the objects still alive. The thing type sweep keeps its position between calls, and so
 * between tests, so the tests either bring it to a known place first or do not depend on it.
 */
#include "framework/app/eventdispatcher.h"
#include "framework/core/clock.h"
#include "framework/graphics/garbagecollection/collectables.h"
#include "framework/graphics/garbagecollection/garbagecollection.h"
#include "framework/graphics/textures/texture.h"
#include "framework/graphics/textures/texturemanager.h"
#include "support/contains.h"
#include "texturetesting.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The zero of the test clock: setMillis counts from here, so setMillis(30'000) sets the clock to
// 1'030'000'000.
constexpr int64_t kStart = 1'000'000'000; // microseconds

void setMillis(int64_t millis)
{
    g_clock.set(kStart + millis * 1000);
}

// Thing types of the four categories with a fixed idle time each; records what was released.
class FakeThingTypes : public CollectableThingTypes
{
public:
    struct Thing
    {
        int64_t idle = 0;
        bool textured = true;
    };
    // The outer index is the category, the inner one the index that the collection passes back to
    // releaseTextures.
    std::array<std::vector<Thing>, kCategories> things;
    std::vector<std::pair<int, size_t>> released;
    // One list shared by all things: forEachTexture ignores category and index, so two textured
    // things with two textures here are reported as four textures.
    std::vector<TexturePtr> textures;

    size_t count(int category) const override { return things[category].size(); }
    bool hasTextures(int category, size_t index) const override { return things[category][index].textured; }
    int64_t idleMillis(int category, size_t index) const override { return things[category][index].idle; }
    void releaseTextures(int category, size_t index) override { released.emplace_back(category, index); }
    void forEachTexture(int, size_t, const std::function<void(const Texture&)>& visit) const override
    {
        for (const TexturePtr& texture : textures)
            visit(*texture);
    }
};

// Checks the limits the sprite sheet step passes, 180'000 ms idle and 96 sheets to keep, and
// answers with preset numbers. It frees nothing itself, so loaded stays as the test set it.
class FakeSpriteSheets : public CollectableSpriteSheets
{
public:
    size_t loaded = 0;
    size_t freed = 0;
    size_t loadedCount() const override { return loaded; }
    size_t release(int64_t idleMillis, size_t keep) override
    {
        EXPECT_EQ(idleMillis, 180'000);
        EXPECT_EQ(keep, 96u);
        return freed;
    }
};

class GarbageCollectionTest : public TextureFileTest
{
protected:
    void SetUp() override
    {
        TextureFileTest::SetUp();
        setMillis(0);
    }
    void TearDown() override
    {
        // The fakes are locals of the test bodies and are gone by now, so the collection must let
        // go of its pointers before anything can use them.
        GarbageCollection::setThingTypes(nullptr);
        GarbageCollection::setSpriteSheets(nullptr);
        g_textures.clearCache();
        TextureFileTest::TearDown();
    }

    // A cached texture loaded now from a file of its own.
    TexturePtr cachedTexture(const std::string& name, const Size& size = Size(4, 4)) const
    {
        work(name, pngOf(size, 0xff0000ff));
        return g_textures.getTexture("/" + name);
    }

    // The pixel-copy step collected on a logic thread and released on this, the main thread; what it logged.
    static std::string collectPendingImages(const std::function<void()>& betweenCollectionAndRelease = {})
    {
        // The join ends the collecting before the callback runs, and the release itself waits in
        // g_mainDispatcher until poll. A test can use that gap to change a texture that has
        // already been chosen.
        return logOf([&] {
            std::thread logic([] { GarbageCollection::pendingImages(); });
            logic.join();
            if (betweenCollectionAndRelease) betweenCollectionAndRelease();
            g_mainDispatcher.poll();
        });
    }
};

TEST_F(GarbageCollectionTest, PixelCopiesOfTexturesIdleForThirtySecondsAreDroppedUnlessUploadedMeanwhile)
{
    // 512 × 512 pixels of four bytes are exactly 1 MB, the amount the log line names.
    const TexturePtr idle = cachedTexture("idle.png", Size(512, 512));
    const TexturePtr uploadedMeanwhile = cachedTexture("uploaded.png");
    work("animated.png", apngOf({0xff0000ff, 0x00ff00ff}, 100, 0));
    const TexturePtr animated = g_textures.getTexture("/animated.png");
    ASSERT_TRUE(animated && animated->isAnimatedTexture());
    setMillis(30'000);
    const TexturePtr recent = cachedTexture("recent.png");
    // The clock is now at 59,999 ms: the textures loaded at 0 are well past the limit of 30,000
    // ms, and recent.png, loaded at 30,000, is one millisecond short of it.
    setMillis(30'000 + 29'999);

    // uploaded.png is idle long enough to be collected, but it is uploaded before the release
    // runs, so the release has to look at each texture again and the log counts only idle.png.
    const std::string log = collectPendingImages([&] { uploadedMeanwhile->create(); });
    EXPECT_EQ(log, "[gc] freed pixel copies of 1 unused textures (~1 MB)\n") << "the animated one is not counted";
    EXPECT_FALSE(idle->getPendingImage());
    EXPECT_EQ(idle->getSourcePath(), "/idle.png") << "kept to reload the pixels when next drawn";
    EXPECT_TRUE(recent->getPendingImage()) << "idle for 29,999 ms";
    EXPECT_NE(uploadedMeanwhile->getId(), 0u);

    // The pixels are gone from memory, so this upload works only because the source path was kept.
    idle->create();
    EXPECT_NE(idle->getId(), 0u) << "reloaded from its file";
    EXPECT_EQ(collectPendingImages(), "") << "nothing left to release, nothing logged";
}

TEST_F(GarbageCollectionTest, TheTextureStepRemovesOnlyTexturesNobodyHoldsIdleForMoreThanEightMinutes)
{
    // A weak pointer does not keep the texture alive, so the cache is its only holder and
    // expired() tells that the cache dropped it.
    std::weak_ptr<Texture> unheld = cachedTexture("unheld.png");
    const TexturePtr heldByAWidget = cachedTexture("held.png");
    work("animated.png", apngOf({0xff0000ff, 0x00ff00ff}, 100, 0));
    std::weak_ptr<Texture> animated = g_textures.getTexture("/animated.png");
    setMillis(480'000);
    std::weak_ptr<Texture> justInTime = cachedTexture("just.png");
    // The limit must be exceeded: unheld.png has been idle for 480,001 ms and goes, while
    // just.png, loaded one step earlier on the clock, has been idle for 1 ms.
    setMillis(480'001);

    GarbageCollection::texture();
    EXPECT_TRUE(unheld.expired());
    EXPECT_TRUE(animated.expired()) << "the animated list is no holder of its own";
    EXPECT_EQ(g_textures.getTexture("/held.png"), heldByAWidget);

    // At 4,800,000 ms just.png has been idle for 4,320,000 ms and goes as well. Only the pointer
    // held by the test keeps held.png in the cache.
    setMillis(480'000 * 10);
    GarbageCollection::texture();
    EXPECT_EQ(g_textures.getTexture("/held.png"), heldByAWidget) << "however long it is idle";
    EXPECT_TRUE(justInTime.expired());
}

TEST_F(GarbageCollectionTest, TheThingTypeSweepTakesFiveHundredPerStepAndMovesThroughTheCategories)
{
    // The sweep goes on where earlier steps left it: run it until it passes the last category.
    FakeThingTypes marker;
    // The marker's only thing lies in the last category, so its release tells that the sweep has
    // reached the end and goes on with category 0. Without this the counts below would depend on
    // the tests run before.
    marker.things[3].assign(1, {300'001, true});
    GarbageCollection::setThingTypes(&marker);
    for (int step = 0; step < 9 && marker.released.empty(); ++step)
        GarbageCollection::thingType();
    ASSERT_EQ(marker.released.size(), 1u);

    FakeThingTypes things;
    things.things[0].assign(1200, {300'001, true});
    // Exactly 300'000 ms is not yet enough, and a thing without textures has nothing to release,
    // so the first step passes over both of these.
    things.things[0][1].idle = 300'000;
    things.things[0][2].textured = false;
    things.things[1].assign(3, {400'000, true});
    GarbageCollection::setThingTypes(&things);
    std::vector<size_t> perStep;
    // A step ends at the end of its category even when fewer than 500 things were left: the third
    // one looks at indices 1000 to 1199 and does not fill up with things of category 1.
    for (int step = 0; step < 4; ++step) {
        things.released.clear();
        GarbageCollection::thingType();
        perStep.push_back(things.released.size());
    }
    // 500 minus the two kept, 500, 200, then the creatures.
    EXPECT_EQ(perStep, (std::vector<size_t>{498, 500, 200, 3}));
    // The list is cleared before each step, so it holds the fourth step's releases only, which
    // begin at index 0 of category 1.
    EXPECT_EQ(things.released.front(), std::make_pair(1, size_t{0}));
}

TEST_F(GarbageCollectionTest, TheSpriteSheetStepLogsOnlyWhenSheetsAreLoadedAndAlwaysReportsMemory)
{
    FakeSpriteSheets sheets;
    GarbageCollection::setSpriteSheets(&sheets);
    std::string log = logOf([] { GarbageCollection::spriteSheets(); });
    EXPECT_FALSE(contains(log, "[gc] sprite sheets")) << log;
    EXPECT_FALSE(contains(log, "[mem] largest unused textures")) << "an empty cache has none";
    EXPECT_TRUE(contains(log, "| textures: 0 pcs (~0 MB on the GPU), of which 0 hold pixels in RAM (~0 MB) |")) << log;

    // What remains is loaded minus freed, 300 - 100 = 200, and the size in the log is that of the
    // remaining sheets.
    sheets.loaded = 300;
    sheets.freed = 100;
    log = logOf([] { GarbageCollection::spriteSheets(); });
    EXPECT_TRUE(contains(log, "[gc] sprite sheets: 300 loaded, freed 100, 200 remain (~112 MB)\n")) << log;
}

TEST_F(GarbageCollectionTest, TheReportCountsEachCopyOnceUnderWhereItLies)
{
    const TexturePtr both = cachedTexture("both.png", Size(1024, 256));
    both->create();
    // The upload gave the texture its copy on the GPU; pixels set afterwards wait in RAM beside
    // it, so this texture has 1 MB in each place.
    both->setPendingImage(filledImage(Size(1024, 256), 0));
    const TexturePtr onlyInRam = cachedTexture("ram.png", Size(512, 256));
    const TexturePtr small = cachedTexture("small.png", Size(16, 16));
    small->create();
    FakeThingTypes things;
    // Three things, two of them textured. Both visit both.png and small.png, which makes four
    // textures and about 2 MB in each place, as this line adds up per thing without looking for
    // duplicates.
    things.things[2].assign(2, {0, true});
    things.things[3].assign(1, {0, false});
    things.textures = {both, small};
    GarbageCollection::setThingTypes(&things);

    const std::string log = logOf([] { GarbageCollection::reportMemory(); });
    // Each texture is listed with the size of one copy: both.png is 1024 × 256 × 4 bytes = 1024 KB
    // although it has two. small.png, with 1 KB, is not listed.
    EXPECT_TRUE(contains(log, "[mem] largest unused textures: /both.png (1024 KB), /ram.png (512 KB)\n")) << log;
    EXPECT_TRUE(contains(log, "[mem] THING textures: 2 objects with a texture, 4 textures, ~2 MB on the GPU, 2 MB "
                              "of pixels in RAM\n"))
        << log;
    // On the GPU lie both.png and small.png, 1 MB and 1 KB. In RAM lie both.png and ram.png, 1.5
    // MB, shown as 1 because the fraction is cut off.
    EXPECT_TRUE(contains(log, "| textures: 3 pcs (~1 MB on the GPU), of which 2 hold pixels in RAM (~1 MB) | ")) << log;
    EXPECT_TRUE(contains(log, "| ThingType: 3 | atlas: map=disabled | fg=disabled\n")) << log;
}

TEST_F(GarbageCollectionTest, PollRunsEachStepWhenItsPeriodHasPassed)
{
    FakeThingTypes things;
    // One thing in every category, so a step releases exactly one wherever the sweep happens to
    // stand.
    things.things[0].assign(1, {300'001, true});
    things.things[1].assign(1, {300'001, true});
    things.things[2].assign(1, {300'001, true});
    things.things[3].assign(1, {300'001, true});
    FakeSpriteSheets sheets;
    sheets.loaded = 1;
    GarbageCollection::setThingTypes(&things);
    GarbageCollection::setSpriteSheets(&sheets);

    // Far enough into the run that every step is due once; each timer restarts from now.
    setMillis(10'000'000);
    // This poll also restarts the timers, which makes 10'000'000 the moment the periods below are
    // counted from.
    EXPECT_TRUE(contains(logOf([] { GarbageCollection::poll(); }), "[gc] sprite sheets: 1 loaded"));
    things.released.clear();
    setMillis(10'000'000 + 1'999);
    EXPECT_EQ(logOf([] { GarbageCollection::poll(); }), "");
    EXPECT_TRUE(things.released.empty());
    // The thing type step has a period of 2,000 ms: one millisecond earlier the poll did nothing
    // at all.
    setMillis(10'000'000 + 2'000);
    GarbageCollection::poll();
    EXPECT_EQ(things.released.size(), 1u) << "one category per step here";
    // The sprite sheet step is due again 30,000 ms after its last run.
    setMillis(10'000'000 + 30'000);
    EXPECT_TRUE(contains(logOf([] { GarbageCollection::poll(); }), "[gc] sprite sheets: 1 loaded"));
}

} // namespace
