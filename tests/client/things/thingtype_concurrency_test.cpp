#include "client/things/thingtypecollectables.h"
#include "framework/core/clock.h"
#include "framework/graphics/graphics.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "support/thingtypepeer.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

constexpr int kDraws = 2000;

class ThingTypeConcurrencyTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_clock.set(10'000'000);
        // Without a context of their own: textures learn the largest size they may have.
        g_graphics.init();
        g_drawPool.init();
        g_things.init();
        // Without sprites loaded every build succeeds with empty frames, so builds keep following releases.
        ThingTypeManagerPeer::fill(ThingCategoryItem, 2, [](ThingTypePeer& peer, uint16_t) {
            peer.name("t").layout(Size(1, 1), 1, 1, 1, 1, 2).sprites({1, 1}).flags(flagBit(ThingFlagAttrLight));
        });
    }
    void TearDown() override
    {
        g_things.terminate();
        g_drawPool.terminate();
        g_graphics.terminate();
    }
};

// Two draw threads, each recording its own pool, draw a type while the collection keeps dropping its textures:
// every draw finds a whole record or none, and what it holds is never freed under it.
TEST_F(ThingTypeConcurrencyTest, DrawsRaceTheCollectionSafely)
{
    const ThingTypePtr type = g_things.getThingTypes(ThingCategoryItem)[1];
    std::atomic<int> running{2};
    std::atomic<int> drawnWithTexture{0};
    const auto drawer = [&](DrawPoolType poolType) {
        g_drawPool.select(poolType);
        for (int i = 0; i < kDraws; ++i) {
            type->draw(Point(32, 32), 0, 0, 0, 0, i % 2, Color::white);
            if (type->getTexture(i % 2)) drawnWithTexture.fetch_add(1, std::memory_order_relaxed);
            type->getExactSize(0, 0, 0, 0, i % 2);
        }
        g_drawPool.resetSelectedPool();
        running.fetch_sub(1);
    };
    std::thread map(drawer, DrawPoolType::MAP);
    std::thread information(drawer, DrawPoolType::CREATURE_INFORMATION);
    ThingTypeCollectables collectables;
    uint64_t releases = 0;
    while (running.load() > 0) {
        collectables.releaseTextures(ThingCategoryItem, 1);
        uint64_t total = 0, cpu = 0, count = 0;
        type->accumulateTextureMemory(total, cpu, count);
        ++releases;
    }
    map.join();
    information.join();
    EXPECT_GT(releases, 0u);
    EXPECT_GT(drawnWithTexture.load(), 0);
    EXPECT_NE(type->getTexture(0), nullptr) << "the last release is followed by a build";
}

} // namespace
