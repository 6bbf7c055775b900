// Widgets made from a style of 30 attributes against the markup work alone, in the same run: g_ui.createWidget
// of the style for 1,000 widgets (the style copied and merged with the widget's node, the widget created by its
// script class, attached, the attributes applied, the state style computed, the queued geometry events run)
// against copying and merging the same nodes 1,000 times, the copies kept as the widgets keep theirs. Tearing
// the widgets and the copies down is not measured. "allocs/widget" counts the native heap allocations of the
// measured work per widget.
#include "allocationcounter.h"
#include "framework/app/eventdispatcher.h"
#include "framework/core/markup/mwmldocument.h"
#include "framework/luaengine/luainterface.h"
#include "framework/ui/uimanager.h"
#include "framework/ui/uiwidget.h"
#include "widgetworld.h"

#include <benchmark/benchmark.h>
#include <sstream>
#include <vector>

namespace {

constexpr int kWidgets = 1000;

// 30 attributes, a state style among them, as a module's style document declares a control.
constexpr const char* kStyleDocument = R"(
Styled < UIWidget
  size: 120 24
  min-size: 20 10
  max-size: 400 100
  color: #dfdfdf
  background-color: #202020c0
  opacity: 0.95
  focusable: true
  phantom: false
  border-width: 1
  border-color: #5a5a5a
  margin-top: 2
  margin-bottom: 2
  margin-left: 4
  margin-right: 4
  padding: 2 6 2 6
  icon-color: white
  icon-align: left
  icon-offset: 2 2
  icon-size: 16 16
  background-draw-order: 1
  text-draw-order: 2
  rotation: 0
  clipping: true
  auto-focus: first
  anchors.top: parent.top
  anchors.left: parent.left
  visible: true
  enabled: true
  draggable: false
  $hover !disabled:
    color: white
    background-color: #303030c0
)";

MWMLDocumentPtr styleDocument()
{
    std::istringstream in(kStyleDocument);
    return MWMLDocument::parse(in, "/bench/styles.mwui");
}

struct StyleWorld : WidgetWorld
{
    StyleWorld() { g_ui.importStylesFromDocument(styleDocument()); }
};

void countAllocationsPerWidget(benchmark::State& state, long allocations)
{
    state.counters["allocs/widget"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations() * kWidgets);
}

// The measured work of one iteration of each side, out of line, so that a callgrind run can count its
// instructions alone (--toggle-collect on the function).
[[gnu::noinline]] void cloneAndMergeStyles(const MWMLNodePtr& style, const MWMLNodePtr& widgetNode,
                                          std::vector<MWMLNodePtr>& copies)
{
    for (int i = 0; i < kWidgets; ++i) {
        const MWMLNodePtr copy = style->clone();
        copy->merge(*widgetNode);
        copies.push_back(copy);
    }
}

[[gnu::noinline]] void createStyledWidgets(const std::vector<UIWidgetPtr>& parents)
{
    for (const auto& parent : parents)
        benchmark::DoNotOptimize(g_ui.createWidget("Styled", parent).get());
    g_dispatcher.poll();
}

void BM_CloneAndMergeStyle(benchmark::State& state)
{
    const StyleWorld world;
    const MWMLNodePtr style = g_ui.getStyle("Styled");
    const MWMLNodePtr widgetNode = MWMLNode::create("Styled");
    std::vector<MWMLNodePtr> copies;
    copies.reserve(kWidgets);
    long allocations = 0;
    for (auto _ : state) {
        const long before = g_allocations.load();
        cloneAndMergeStyles(style, widgetNode, copies);
        allocations += g_allocations.load() - before;
        state.PauseTiming();
        copies.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kWidgets);
    countAllocationsPerWidget(state, allocations);
}

void BM_CreateWidgetFromStyle(benchmark::State& state)
{
    const StyleWorld world;
    // Each widget in a parent of its own, so that the parents' layout passes, which place every child,
    // stay as small as the style's own work.
    std::vector<UIWidgetPtr> parents;
    for (int i = 0; i < kWidgets; ++i) {
        parents.push_back(std::make_shared<UIWidget>());
        parents.back()->setRect({0, 0, 800, 600});
        g_ui.getRootWidget()->addChild(parents.back());
    }
    g_dispatcher.poll();
    long allocations = 0;
    for (auto _ : state) {
        const long before = g_allocations.load();
        createStyledWidgets(parents);
        allocations += g_allocations.load() - before;
        state.PauseTiming();
        for (const auto& parent : parents)
            parent->destroyChildren();
        g_dispatcher.poll();
        // The scripts' handles of the widgets are their last owners: collected here, the widgets are freed
        // here, and not by a collection step inside the next iteration's Lua calls.
        g_lua.collectGarbage();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kWidgets);
    countAllocationsPerWidget(state, allocations);
}

} // namespace

BENCHMARK(BM_CloneAndMergeStyle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateWidgetFromStyle)->Unit(benchmark::kMillisecond);
