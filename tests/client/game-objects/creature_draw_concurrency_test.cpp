#include "client/game-objects/creature.h"
#include "client/map/tileflags.h"
#include "client/things/thingtypemanager.h"
#include "framework/core/clock.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "framework/graphics/textures/texture.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "support/thingtypepeer.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

// A built creature look of three idle phases, and a mount that always animates.
void putConcurrentLooks()
{
    const auto texture = std::make_shared<Texture>(std::make_shared<Image>(Size(64, 64)));
    const Rect frame(0, 0, 40, 40);
    auto rider = loadedThingType(1, ThingCategoryCreature);
    ThingTypePeer(*rider).layout(Size(1, 1), 1, 4, 1, 2, 3).animators(0, 3);
    auto mount = loadedThingType(2, ThingCategoryCreature);
    ThingTypePeer(*mount).layout(Size(1, 1), 1, 4, 1, 1, 3).flags(thingFlagMask(ThingFlagAttrAnimateAlways));
    for (int phase = 0; phase < 3; ++phase) {
        PhaseAtlas atlas{texture, 1, std::vector<FrameRect>(8, FrameRect{frame, frame, Point()})};
        ThingTypePeer(*rider).atlas(phase, atlas);
        ThingTypePeer(*mount).atlas(phase, atlas);
    }
    ThingTypeManagerPeer::put(ThingCategoryCreature, 1, rider);
    ThingTypeManagerPeer::put(ThingCategoryCreature, 2, mount);
}

// The floor pass draws a mounted, marked creature on the logic thread while a widget's pool task draws the
// same creature into its box: the animation phases come from the animators under their locks, and the exact
// size that the floor pass stores is only read by the widget.
TEST(CreatureDrawThreads, TheFloorPassAndAWidgetDrawOneCreatureAtOnce)
{
    g_clock.set(10'000'000);
    g_graphics.init();
    g_drawPool.init();
    g_things.init();
    putConcurrentLooks();
    auto creature = std::make_shared<Creature>();
    Outfit outfit;
    outfit.setCategory(ThingCategoryCreature);
    outfit.setId(1);
    outfit.setMount(2);
    creature->setOutfit(outfit, false);
    creature->setMarked("red");

    constexpr int kFrames = 1000;
    std::atomic<bool> floorDone{false};
    std::atomic<int> widgetFrames{0};
    std::thread widget([&] {
        while (!floorDone.load()) {
            g_drawPool.preDraw(DrawPoolType::FOREGROUND, [&] { creature->draw(Rect(0, 0, 64, 64), 0, true, true); });
            widgetFrames.fetch_add(1, std::memory_order_relaxed);
        }
    });
    for (int frame = 0; frame < kFrames || (widgetFrames.load() < 100 && frame < 100 * kFrames); ++frame) {
        g_clock.set(10'000'000 + int64_t{frame} * 37'000);
        g_drawPool.preDraw(DrawPoolType::MAP, [&] { creature->draw(Point(320, 320), DrawThings, nullptr); });
    }
    floorDone = true;
    widget.join();
    EXPECT_GT(widgetFrames.load(), 0);
    EXPECT_EQ(creature->getExactSize(), 40);
    EXPECT_LT(creature->getCurrentAnimationPhase(false), 3);

    creature.reset();
    g_things.terminate();
    g_drawPool.terminate();
    g_graphics.terminate();
}

} // namespace
