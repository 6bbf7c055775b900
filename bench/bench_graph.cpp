// The graph widget: four graphs of 1,000 values, each given a new value and recorded into the interface pool
// every frame, against four actions written here that hand copies of the same points to Painter::drawLine
// ("vs_four_actions"). The same with no new value ("unchanged_vs_four_actions"): nothing is laid out again.
// "allocs/frame" counts native heap allocations per frame of the widget.
#include "allocationcounter.h"
#include "client/widgets/uigraph.h"
#include "client/widgets/uigraphlua.h"
#include "drawpoolbench.h"
#include "framework/graphics/painter.h"
#include "widgetworld.h"

#include <benchmark/benchmark.h>
#include <deque>
#include <memory>
#include <vector>

namespace {

constexpr int kGraphs = 4;
constexpr int kValues = 1000;
const Rect kRect(0, 0, 800, 300);

int valueAt(int graph, int i)
{
    return (i * 37 + graph * 101) % 500 + graph * 100;
}

// What the widget computes for one graph: its points in the rectangle, from the lowest to the highest value.
std::vector<PointF> pointsOf(const std::deque<int>& values)
{
    int low = values.front(), high = values.front();
    for (const int v : values) {
        low = std::min(low, v);
        high = std::max(high, v);
    }
    const float range = high == low ? 1.0f : static_cast<float>(high - low);
    const float step = static_cast<float>(kRect.width()) / static_cast<float>(values.size() - 1);
    std::vector<PointF> points;
    points.reserve(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        points.emplace_back(static_cast<float>(static_cast<int>(step * static_cast<float>(i))),
                            static_cast<float>(static_cast<int>(static_cast<float>(kRect.height()) -
                                                                static_cast<float>(values[i] - low) / range *
                                                                    static_cast<float>(kRect.height()))));
    return points;
}

struct GraphBench
{
    GraphBench()
    {
        // The widget's Lua object needs its class when it goes.
        registerGraphLuaFunctions();
        graph = std::make_shared<UIGraph>();
        graph->setRect(kRect);
        graph->setCapacity(kValues);
        graph->setShowLabels(false);
        for (int g = 1; g <= kGraphs; ++g) {
            graph->createGraph();
            for (int i = 0; i < kValues; ++i)
                graph->addValue(static_cast<size_t>(g), valueAt(g, i), false);
            anchorValues.emplace_back(graph->getGraph(static_cast<size_t>(g)).values);
        }
    }
    WidgetWorld world;
    DrawPoolBench pools;
    std::shared_ptr<UIGraph> graph;
    std::vector<std::deque<int>> anchorValues;
    int next = kValues;
};

GraphBench& bench()
{
    static GraphBench instance;
    return instance;
}

void record(const std::function<void()>& draw)
{
    g_drawPool.preDraw(DrawPoolType::FOREGROUND, draw);
    g_drawPool.get(DrawPoolType::FOREGROUND)->takeNewFrame();
}

// Out of line, so that callgrind counts each side's instructions and calls apart.
template <bool NewValues> __attribute__((noinline)) void widgetFrame(GraphBench& b)
{
    if (NewValues) {
        for (int g = 1; g <= kGraphs; ++g)
            b.graph->addValue(static_cast<size_t>(g), valueAt(g, b.next), false);
        ++b.next;
    }
    record([&] { b.graph->drawSelf(DrawPoolType::FOREGROUND); });
}

template <bool NewValues>
__attribute__((noinline)) void anchorFrame(GraphBench& b, std::vector<std::vector<PointF>>& anchorPoints)
{
    if (NewValues)
        for (int g = 0; g < kGraphs; ++g) {
            std::deque<int>& values = b.anchorValues[static_cast<size_t>(g)];
            values.push_back(valueAt(g + 1, b.next));
            values.pop_front();
            anchorPoints[static_cast<size_t>(g)] = pointsOf(values);
        }
    record([&] {
        for (int g = 0; g < kGraphs; ++g)
            g_drawPool.addAction([points = anchorPoints[static_cast<size_t>(g)]] {
                std::vector<float> vertices;
                vertices.reserve(points.size() * 2);
                for (const PointF& p : points) {
                    vertices.push_back(p.x);
                    vertices.push_back(p.y);
                }
                g_painter->setColor(Color::white);
                g_painter->drawLine(vertices.data(), static_cast<int>(points.size()), 1.0f);
            });
    });
}

template <bool NewValues> void runAgainstAnchor(benchmark::State& state)
{
    GraphBench& b = bench();
    std::vector<std::vector<PointF>> anchorPoints(kGraphs);
    for (int g = 0; g < kGraphs; ++g)
        anchorPoints[static_cast<size_t>(g)] = pointsOf(b.anchorValues[static_cast<size_t>(g)]);
    const auto widget = [&] { widgetFrame<NewValues>(b); };
    const auto anchor = [&] { anchorFrame<NewValues>(b, anchorPoints); };
    for (int warmUp = 0; warmUp < 3; ++warmUp) {
        widget();
        anchor();
    }
    const long before = g_allocations.load();
    widget();
    const long allocations = g_allocations.load() - before;
    const auto [widgetFastest, anchorFastest] = fastestRuns(state, widget, anchor);
    state.counters[NewValues ? "vs_four_actions" : "unchanged_vs_four_actions"] = widgetFastest / anchorFastest;
    state.counters["us_per_frame"] = widgetFastest * 1e6;
    state.counters["allocs/frame"] = static_cast<double>(allocations);
}

void BM_GraphUpdatedEveryFrame(benchmark::State& state)
{
    runAgainstAnchor<true>(state);
}

void BM_GraphUnchanged(benchmark::State& state)
{
    runAgainstAnchor<false>(state);
}

} // namespace

BENCHMARK(BM_GraphUpdatedEveryFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GraphUnchanged)->Unit(benchmark::kMicrosecond);
