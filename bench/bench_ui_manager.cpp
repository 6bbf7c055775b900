// The UI manager over a tree of 5,000 widgets (a root, 50 panels of 99 children, each with a background and
// the panels with a border) against the same work without its own cost, in the same run: UIManager::render
// recording the tree into the interface pool against the same walk through the same virtual drawing calls
// into a recorder that records nothing; and one mouse move routed through the tree (hover, the pressed and
// dragged widgets, the move targets and their onMouseMove) against the search for the widget under the point
// alone.
#include "discardingrecorder.h"
#include "framework/app/eventdispatcher.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luafunctions.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "framework/ui/uimanager.h"
#include "framework/ui/uiwidget.h"
#include "widgetgrid.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {
using namespace widgetgrid;

struct InterfaceWorld
{
    InterfaceWorld()
    {
        g_lua.init();
        registerFrameworkLuaFunctions();
        g_dispatcher.init();
        g_drawPool.init();
        g_ui.init();
        g_ui.resize({1000, 500});
        const UIWidgetPtr& root = g_ui.getRootWidget();
        for (int panel = 0; panel < kPanels; ++panel) {
            auto panelWidget = std::make_shared<UIWidget>();
            root->addChild(panelWidget);
            panelWidget->setRect(panelRect(panel));
            panelWidget->setBackgroundColor(Color(40, 56, 72, 255));
            panelWidget->setBorderWidth(1);
            for (int child = 0; child < kChildrenPerPanel; ++child) {
                auto childWidget = std::make_shared<UIWidget>();
                panelWidget->addChild(childWidget);
                childWidget->setRect(childRect(panel, child));
                childWidget->setBackgroundColor(Color(96, 96, 96, 255));
            }
        }
        g_dispatcher.poll();
    }
    ~InterfaceWorld()
    {
        g_ui.setDrawRecorder(nullptr);
        g_ui.terminate();
        g_dispatcher.poll();
        g_drawPool.terminate();
        g_dispatcher.shutdown();
        g_lua.collectGarbage();
        g_lua.terminate();
    }
};

void BM_RenderTree(benchmark::State& state)
{
    const InterfaceWorld world;
    for (auto _ : state)
        g_ui.render(DrawPoolType::FOREGROUND);
    state.SetItemsProcessed(state.iterations() * kWidgets);
}

// Out of line, so that an instruction count (callgrind --toggle-collect) can take it alone.
[[gnu::noinline]] void walkTree(const UIWidgetPtr& root)
{
    root->draw(root->getRect(), DrawPoolType::FOREGROUND);
}

void BM_WalkTreeWithoutRecording(benchmark::State& state)
{
    const InterfaceWorld world;
    DiscardingRecorder recorder;
    g_ui.setDrawRecorder(&recorder);
    const UIWidgetPtr& root = g_ui.getRootWidget();
    for (auto _ : state)
        walkTree(root);
    state.SetItemsProcessed(state.iterations() * kWidgets);
}

// Two points in different panels, so that every move changes the hovered widget.
Point movePoint(int64_t iteration)
{
    return iteration % 2 == 0 ? Point(455, 255) : Point(545, 345);
}

void BM_RouteMouseMove(benchmark::State& state)
{
    const InterfaceWorld world;
    // The hover follows the event's position, as the window's does.
    UIManager::Hooks hooks;
    Point mouse;
    hooks.mousePosition = [&mouse] { return mouse; };
    g_ui.setHooks(hooks);
    InputEvent event;
    int64_t iteration = 0;
    for (auto _ : state) {
        event.reset(Fw::MouseMoveInputEvent);
        event.mousePos = movePoint(iteration++);
        event.mouseMoved = event.mousePos - mouse;
        mouse = event.mousePos;
        g_ui.inputEvent(event);
    }
    g_ui.setHooks({});
}

void BM_FindWidgetUnderMouse(benchmark::State& state)
{
    const InterfaceWorld world;
    const UIWidgetPtr& root = g_ui.getRootWidget();
    int64_t iteration = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(root->recursiveGetChildByPos(movePoint(iteration++), true));
}

} // namespace

BENCHMARK(BM_RenderTree)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WalkTreeWithoutRecording)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RouteMouseMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindWidgetUnderMouse)->Unit(benchmark::kMicrosecond);
