// The widget tree against bare nodes doing the same work in the same run: building and destroying a tree of
// 5,000 widgets (a root, 50 panels of 99 children) against the same number of make_shared nodes linked into
// vectors, and the search for the widget under a point against the same search over bare nodes with the same
// rectangles. "allocs/tree" counts native heap allocations per tree.
#include "allocationcounter.h"
#include "framework/app/eventdispatcher.h"
#include "framework/geometry/rect.h"
#include "framework/ui/uiwidget.h"
#include "widgetgrid.h"
#include "widgetworld.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {
using namespace widgetgrid;

struct BareNode
{
    Rect rect;
    bool visible{true};
    BareNode* parent{nullptr};
    std::vector<std::shared_ptr<BareNode>> children;
};

std::shared_ptr<BareNode> buildBareTree(bool placed)
{
    auto root = std::make_shared<BareNode>();
    if (placed) root->rect = {0, 0, 1000, 500};
    for (int p = 0; p < kPanels; ++p) {
        auto panel = std::make_shared<BareNode>();
        if (placed) panel->rect = panelRect(p);
        panel->parent = root.get();
        for (int c = 0; c < kChildrenPerPanel; ++c) {
            auto child = std::make_shared<BareNode>();
            if (placed) child->rect = childRect(p, c);
            child->parent = panel.get();
            panel->children.push_back(std::move(child));
        }
        root->children.push_back(std::move(panel));
    }
    return root;
}

// The widget search's walk: topmost child first, the deepest hit wins.
const BareNode* bareNodeAt(const BareNode& node, const Point& point)
{
    for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) {
        const BareNode& child = **it;
        if (!child.visible) continue;
        if (const BareNode* found = bareNodeAt(child, point)) return found;
        if (child.rect.contains(point)) return &child;
    }
    return nullptr;
}

enum class Placement
{
    Unplaced,
    Placed,
    PlacedInClippingPanels
};

UIWidgetPtr buildWidgetTree(Placement placement)
{
    const bool placed = placement != Placement::Unplaced;
    auto root = std::make_shared<UIWidget>();
    if (placed) root->setRect({0, 0, 1000, 500});
    for (int p = 0; p < kPanels; ++p) {
        auto panel = std::make_shared<UIWidget>();
        if (placed) panel->setRect(panelRect(p));
        panel->setClipping(placement == Placement::PlacedInClippingPanels);
        root->addChild(panel);
        for (int c = 0; c < kChildrenPerPanel; ++c) {
            auto child = std::make_shared<UIWidget>();
            if (placed) child->setRect(childRect(p, c));
            panel->addChild(child);
        }
    }
    return root;
}

// Points spread over the panels, each on a child.
std::vector<Point> queryPoints()
{
    std::vector<Point> points;
    for (int p = 0; p < kPanels; p += 7)
        for (int c = 3; c < kChildrenPerPanel; c += 31)
            points.push_back(childRect(p, c).center());
    return points;
}

// The measured work of one iteration of each tree side, out of line, so that a callgrind run can count its
// instructions alone (--toggle-collect on the function).
[[gnu::noinline]] void buildAndDropBareTree()
{
    auto root = buildBareTree(false);
    benchmark::DoNotOptimize(root.get());
}

[[gnu::noinline]] void buildAndDestroyWidgetTree()
{
    const auto root = buildWidgetTree(Placement::Unplaced);
    root->destroy();
    g_dispatcher.poll();
}

void BM_BareNodeTree(benchmark::State& state)
{
    const long before = g_allocations.load();
    for (auto _ : state)
        buildAndDropBareTree();
    state.counters["allocs/tree"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
}

void BM_WidgetTree(benchmark::State& state)
{
    const WidgetWorld world;
    const long before = g_allocations.load();
    for (auto _ : state)
        buildAndDestroyWidgetTree();
    state.counters["allocs/tree"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
}

void BM_BareNodeAtPoint(benchmark::State& state)
{
    const auto root = buildBareTree(true);
    const auto points = queryPoints();
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(bareNodeAt(*root, points[i++ % points.size()]));
}

void BM_RecursiveGetChildByPos(benchmark::State& state)
{
    const WidgetWorld world;
    const auto root = buildWidgetTree(state.range(0) != 0 ? Placement::PlacedInClippingPanels : Placement::Placed);
    g_dispatcher.poll();
    const auto points = queryPoints();
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(root->recursiveGetChildByPos(points[i++ % points.size()], false));
    root->destroy();
}
} // namespace

BENCHMARK(BM_BareNodeTree)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WidgetTree)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareNodeAtPoint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecursiveGetChildByPos)->Arg(0)->Arg(1)->ArgName("clippingPanels")->Unit(benchmark::kMicrosecond);
