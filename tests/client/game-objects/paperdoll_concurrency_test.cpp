#include "client/game-objects/paperdoll.h"
#include "client/map/lightview.h"
#include "client/things/thingtype.h"
#include "framework/core/clock.h"
#include "framework/graphics/graphics.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "support/thingtypepeer.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

class DarkLightView final : public LightView
{
public:
    void addLightSource(const Point& /*center*/, const Light& /*light*/, float /*brightness*/) override {}
};

// The floor pass steps a paperdoll's animation on the logic thread while the light pass draws its light on
// a task of its own: the light pass reads only the phase the floor pass drew last, and the clock stays the
// floor pass's.
TEST(PaperdollThreads, TheLightPassReadsWhatTheFloorPassSteps)
{
    g_clock.set(10'000'000);
    g_graphics.init();
    g_drawPool.init();
    auto type = loadedThingType(1, ThingCategoryCreature);
    ThingTypePeer(*type)
        .layout(Size(1, 1), 1, 4, 1, 1, 4)
        .sprites({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1})
        .animators(4, 0)
        .flags(thingFlagMask(ThingFlagAttrAnimateAlways));
    Paperdoll paperdoll(1, 1);
    paperdoll.setThingType(type);
    constexpr int kFrames = 5000;
    std::atomic<bool> floorDone{false};
    std::atomic<int> lightDraws{0};
    std::thread light([&] {
        DarkLightView lights;
        g_drawPool.select(DrawPoolType::LIGHT);
        while (!floorDone.load()) {
            paperdoll.drawLight(Point(64, 64), false, &lights);
            lightDraws.fetch_add(1, std::memory_order_relaxed);
        }
        g_drawPool.resetSelectedPool();
    });
    g_drawPool.select(DrawPoolType::MAP);
    // Until the light pass has run beside it for a while, within a bound.
    for (int frame = 0; frame < kFrames || (lightDraws.load() < 100 && frame < 100 * kFrames); ++frame) {
        g_clock.set(10'000'000 + int64_t{frame} * 37'000);
        paperdoll.draw(Point(64, 64), 0, false, true, true, Color::white, nullptr);
    }
    g_drawPool.resetSelectedPool();
    floorDone = true;
    light.join();
    EXPECT_GT(lightDraws.load(), 0);
    const int phase = paperdoll.getCurrentAnimationPhase();
    EXPECT_TRUE(phase >= 0 && phase < 4) << phase;
    g_drawPool.terminate();
    g_graphics.terminate();
}

} // namespace
