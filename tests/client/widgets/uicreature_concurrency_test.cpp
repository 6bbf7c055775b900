/*
 * Draws a creature widget on one thread while the test's own thread draws the creature it shows,
 * each into its own draw pool. The clock, graphics, draw pools and thing types are set up first,
 * with two creature types that both figures can draw. The checks after the join look at the final
 * state: the widget drew, and the map creature kept its new outfit and no mark.
 */
#include "client/game-objects/monster.h"
#include "client/map/tileflags.h"
#include "client/things/thingtypemanager.h"
#include "client/widgets/uicreature.h"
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

Outfit widgetFigureLook(uint16_t id)
{
    Outfit outfit;
    outfit.setCategory(ThingCategoryCreature);
    outfit.setId(id);
    return outfit;
}

// The interface pool's task draws a creature widget while the logic thread records the map pool with the
// creature the widget shows, whose outfit the server changed after the widget took it: the widget changes
// only its own figure, so the two never touch the same creature's state.
TEST(CreatureWidgetThreads, AWidgetDrawsWhileTheMapDrawsTheCreatureItShows)
{
    g_clock.set(10'000'000);
    g_graphics.init();
    g_drawPool.init();
    g_things.init();
    const auto texture = std::make_shared<Texture>(std::make_shared<Image>(Size(32, 32)));
    const Rect frame(0, 0, 32, 32);
    // Type 1 is the look the widget takes, type 2 the one the creature changes to afterwards.
    for (const uint16_t id : {1, 2}) {
        auto type = loadedThingType(id, ThingCategoryCreature);
        ThingTypePeer(*type)
            .layout(Size(1, 1), 1, 4, 1, 1, 1)
            .atlas(0, {texture, 1, std::vector<FrameRect>(4, {frame, frame, Point()})});
        ThingTypeManagerPeer::put(ThingCategoryCreature, id, type);
    }
    auto creature = std::make_shared<Monster>();
    creature->setOutfit(widgetFigureLook(1), false);
    auto widget = std::make_shared<UICreature>();
    widget->setRect(Rect(0, 0, 64, 64));
    // The widget takes outfit 1 here. The creature changes to outfit 2 only after that, so the two
    // threads draw different looks.
    widget->setCreature(creature);
    // A colour written to the shared creature instead of the widget's figure would show up in the
    // isMarked check below.
    widget->setImageColor(Color::red);
    creature->setOutfit(widgetFigureLook(2), false);

    constexpr int kFrames = 500;
    std::atomic<bool> mapDone{false};
    std::atomic<int> widgetFrames{0};
    std::thread interface([&] {
        while (!mapDone.load()) {
            g_drawPool.preDraw(DrawPoolType::FOREGROUND, [&] { widget->drawSelf(DrawPoolType::FOREGROUND); });
            // Relaxed order is enough, since the number only counts frames and guards no other
            // data.
            widgetFrames.fetch_add(1, std::memory_order_relaxed);
        }
    });
    // Runs at least 500 frames and goes on until the widget has drawn 50, so that the two really
    // overlap. The limit of 100 * 500 = 50000 frames keeps a starved widget thread from holding
    // the test forever.
    for (int frame = 0; frame < kFrames || (widgetFrames.load() < 50 && frame < 100 * kFrames); ++frame)
        g_drawPool.preDraw(DrawPoolType::MAP, [&] { creature->draw(Point(320, 320), DrawThings, nullptr); });
    mapDone = true;
    // The thread's lambda refers to the locals, so it must end before they are checked and
    // released.
    interface.join();
    EXPECT_GT(widgetFrames.load(), 0);
    EXPECT_EQ(creature->getOutfit().getId(), 2);
    EXPECT_FALSE(creature->isMarked());

    // The widget and creature go before the managers, which are then ended in the reverse order of
    // their start.
    widget.reset();
    creature.reset();
    g_things.terminate();
    g_drawPool.terminate();
    g_graphics.terminate();
}

} // namespace
