// The map placing 500 widgets attached to 500 walking creatures, every widget moving each frame, against the
// same 500 `setRect` calls made directly on widgets of their own; "vs_anchor" is the fastest placement over
// the fastest direct pass (the goal is at most 1.5). "allocations_still" counts the heap allocations of a
// placement in which nothing moved (the goal is 0).
#include "allocationcounter.h"
#include "client/game-objects/creature.h"
#include "client/game-objects/client.h"
#include "client/map/map.h"
#include "client/map/mapview.h"
#include "fastestruns.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luafunctions.h"
#include "framework/ui/uiwidget.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

const Position kCamera{1000, 1000, 7};
constexpr int kColumns = 25;
constexpr int kRows = 20;

// A creature halfway through a step, one way or the other.
class WalkingCreature final : public Creature
{
public:
    void standAt(const Position& position) { m_position = position; }
    void stepTo(int offset)
    {
        m_walking = true;
        m_walkOffset = {offset, 0};
    }
};

struct Crowd
{
    Crowd()
    {
        g_lua.init();
        registerFrameworkLuaFunctions();
        Client::registerLuaFunctions();
        g_lua.registerClass<WalkingCreature, Creature>();
        g_map.init();
        view = std::make_shared<MapView>([] { return 1 << 16; });
        view->setCameraPosition(kCamera);
        view->updateRect(Rect(0, 0, 480, 352));
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column) {
                auto creature = std::make_shared<WalkingCreature>();
                creature->standAt(kCamera.translated(column - kColumns / 2, row - kRows / 2));
                auto widget = std::make_shared<UIWidget>();
                widget->setRect(Rect(0, 0, 40, 12));
                g_map.addAttachedWidgetToObject(widget, creature);
                creatures.push_back(creature);
                widgets.push_back(widget);
                directWidgets.push_back(std::make_shared<UIWidget>());
            }
        // The direct pass sets the very rectangles the placement makes in each of the two poses.
        for (int pose = 0; pose < 2; ++pose) {
            stepAll(pose);
            g_map.updateAttachedWidgets(view);
            for (const auto& widget : widgets)
                rects[pose].push_back(widget->getRect());
        }
    }

    void stepAll(int pose)
    {
        for (const auto& creature : creatures)
            creature->stepTo(pose == 0 ? -6 : 6);
    }

    std::shared_ptr<MapView> view;
    std::vector<std::shared_ptr<WalkingCreature>> creatures;
    std::vector<UIWidgetPtr> widgets;
    std::vector<UIWidgetPtr> directWidgets;
    std::vector<Rect> rects[2];
};

// The two sides, functions of their own so that callgrind counts their instructions apart.
[[gnu::noinline]] void placeAttached(Crowd& crowd)
{
    g_map.updateAttachedWidgets(crowd.view);
}

[[gnu::noinline]] void setDirectly(Crowd& crowd, int pose)
{
    const std::vector<Rect>& rects = crowd.rects[pose];
    for (size_t i = 0; i < crowd.directWidgets.size(); ++i)
        crowd.directWidgets[i]->setRect(rects[i]);
}

void BM_AttachedWidgetsOnWalkingCreatures(benchmark::State& state)
{
    static Crowd crowd;
    double placed = 1e30;
    double direct = 1e30;
    int pose = 0;
    for (auto _ : state) {
        pose ^= 1;
        crowd.stepAll(pose);
        placed = std::min(placed, secondsOf([&] { placeAttached(crowd); }));
        direct = std::min(direct, secondsOf([&] { setDirectly(crowd, pose); }));
    }
    state.counters["vs_anchor"] = placed / direct;
    state.counters["us_per_frame"] = placed * 1e6;

    const long before = g_allocations.load();
    placeAttached(crowd);
    state.counters["allocations_still"] = static_cast<double>(g_allocations.load() - before);
}

} // namespace

BENCHMARK(BM_AttachedWidgetsOnWalkingCreatures)->Unit(benchmark::kMicrosecond);
