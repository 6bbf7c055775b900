// Layout passes against the rect changes they end in, in the same run: an anchor layout placing 1,000 anchored
// children, and a flex pass over 1,000 items in three levels of nested containers (10 columns of 10 rows of
// 10 items, 110 containers besides the items), each against 1,000 plain setRect calls that change the same
// number of rects. Every iteration resizes the parent, so that every child really moves or resizes; the
// deferred geometry events of the changes are run outside the timing, on both sides. "allocs/pass" counts the
// native heap allocations of the measured work per iteration.
#include "allocationcounter.h"
#include "framework/app/eventdispatcher.h"
#include "framework/html/htmlnode.h"
#include "framework/ui/layouts/flex/flexlayout.h"
#include "framework/ui/layouts/uianchorlayout.h"
#include "framework/ui/uiwidget.h"
#include "widgetworld.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr int kChildren = 1000;
constexpr int kFanOut = 10;
constexpr int kChainLength = 10;

// Two widths the parent alternates between.
int32_t widthOf(int64_t iteration)
{
    return iteration % 2 == 0 ? 1000 : 900;
}

// Runs the deferred events of an iteration outside the timing and out of the allocation count.
void runDeferredEvents(benchmark::State& state, long& allocations, long before)
{
    allocations += g_allocations.load() - before;
    state.PauseTiming();
    g_dispatcher.poll();
    state.ResumeTiming();
}

void countAllocationsPerPass(benchmark::State& state, long allocations)
{
    state.counters["allocs/pass"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

// Short chains hanging below each other, every child stretched between the parent's left and right edges.
UIWidgetPtr anchoredParent()
{
    auto parent = std::make_shared<UIWidget>();
    parent->setRect({0, 0, widthOf(0), 1000});
    parent->setLayout(std::make_shared<UIAnchorLayout>(parent));
    for (int i = 0; i < kChildren; ++i) {
        auto child = std::make_shared<UIWidget>();
        child->setId(fmt::format("c{}", i));
        child->setRect({0, 0, 10, 10});
        child->setMarginTop(1);
        parent->addChild(child);
        child->addAnchor(Fw::AnchorLeft, "parent", Fw::AnchorLeft);
        child->addAnchor(Fw::AnchorRight, "parent", Fw::AnchorRight);
        if (i % kChainLength == 0)
            child->addAnchor(Fw::AnchorTop, "parent", Fw::AnchorTop);
        else
            child->addAnchor(Fw::AnchorTop, fmt::format("c{}", i - 1), Fw::AnchorBottom);
    }
    return parent;
}

UIWidgetPtr documentBox(const UIWidgetPtr& parent, DisplayType display)
{
    auto widget = std::make_shared<UIWidget>();
    widget->setHtmlNode(std::make_shared<HtmlNode>());
    widget->setDisplay(display);
    if (parent) parent->addChild(widget);
    return widget;
}

void setCssLength(const UIWidgetPtr& widget, bool isWidth, const std::string& value)
{
    widget->getHtmlNode()->setStyle(isWidth ? "width" : "height", value);
    widget->setSizeFromCss(isWidth, value);
}

// A row of columns, each a column of rows of growing items; the nested containers follow their content.
UIWidgetPtr flexTree()
{
    const auto outer = documentBox(nullptr, DisplayFlex);
    setCssLength(outer, true, std::to_string(widthOf(0)) + "px");
    setCssLength(outer, false, "1000px");
    for (int c = 0; c < kFanOut; ++c) {
        const auto column = documentBox(outer, DisplayFlex);
        column->setFlexDirection(FlexDirection::Column);
        column->setFlex("1 1 0px");
        column->setSizeFromCss(true, "auto");
        column->setSizeFromCss(false, "auto");
        for (int r = 0; r < kFanOut; ++r) {
            const auto row = documentBox(column, DisplayFlex);
            row->setSizeFromCss(true, "auto");
            row->setSizeFromCss(false, "auto");
            row->setColumnGap(2);
            for (int i = 0; i < kFanOut; ++i) {
                const auto item = documentBox(row, DisplayBlock);
                item->setFlex("1 1 5px");
                setCssLength(item, false, "8px");
            }
        }
    }
    return outer;
}

// The measured work of one iteration of each side, out of line, so that a callgrind run can count its
// instructions alone (--toggle-collect on the function).
[[gnu::noinline]] void setEveryRect(const std::vector<UIWidgetPtr>& widgets, int32_t width)
{
    for (size_t i = 0; i < widgets.size(); ++i)
        widgets[i]->setRect({int32_t(i % 10), int32_t(i / 10), width, 10});
}

[[gnu::noinline]] void resizeAnchoredParent(const UIWidgetPtr& parent, int32_t width)
{
    // The resize runs the anchor layout's pass.
    parent->setWidth(width);
}

[[gnu::noinline]] void relayOutFlexTree(const UIWidgetPtr& outer, int32_t width)
{
    setCssLength(outer, true, std::to_string(width) + "px");
    layoutFlex(outer);
}

// The same number of rects as a pass changes, each set to a size that differs from the last one.
void BM_PlainSetRect(benchmark::State& state)
{
    const WidgetWorld world;
    std::vector<UIWidgetPtr> widgets;
    for (int i = 0; i < kChildren; ++i)
        widgets.push_back(std::make_shared<UIWidget>());
    int64_t iteration = 0;
    long allocations = 0;
    for (auto _ : state) {
        const long before = g_allocations.load();
        setEveryRect(widgets, widthOf(++iteration) / 10);
        runDeferredEvents(state, allocations, before);
    }
    countAllocationsPerPass(state, allocations);
}

void BM_AnchorLayoutPass(benchmark::State& state)
{
    const WidgetWorld world;
    const auto parent = anchoredParent();
    g_dispatcher.poll();
    int64_t iteration = 0;
    long allocations = 0;
    for (auto _ : state) {
        const long before = g_allocations.load();
        resizeAnchoredParent(parent, widthOf(++iteration));
        runDeferredEvents(state, allocations, before);
    }
    countAllocationsPerPass(state, allocations);
    parent->destroy();
}

void BM_FlexLayoutPass(benchmark::State& state)
{
    const WidgetWorld world;
    const auto outer = flexTree();
    layoutFlex(outer);
    g_dispatcher.poll();
    int64_t iteration = 0;
    long allocations = 0;
    for (auto _ : state) {
        const long before = g_allocations.load();
        relayOutFlexTree(outer, widthOf(++iteration));
        runDeferredEvents(state, allocations, before);
    }
    countAllocationsPerPass(state, allocations);
    outer->destroy();
}
} // namespace

BENCHMARK(BM_PlainSetRect)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnchorLayoutPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlexLayoutPass)->Unit(benchmark::kMicrosecond);
