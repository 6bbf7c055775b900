// The auto walk's route search on a floor of 5,000 tiles (100 x 50; grounds of 100 to 300, one square in five a
// wall without ground), remembered alike by the minimap:
// - the snapshot the logic thread takes before the search is queued (goal: under 0.5 ms), against the same
//   tiles copied into a pre-sized arena vector of nodes;
// - the search the worker runs from one corner of the floor to the other (goal: under 5 ms), against the tests'
//   plain Dijkstra over the minimap's copy of the same floor.
// Every iteration runs both sides, so that a busy machine slows them alike; "vs_anchor" is the fastest round of
// ours over the fastest round of the anchor, "ms" our fastest round.
#include "client/game-objects/item.h"
#include "client/map/map.h"
#include "client/map/minimap.h"
#include "client/map/tile.h"
#include "fastestruns.h"
#include "support/minimapgrid.h"
#include "support/thingtypepeer.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 100;
constexpr int kHeight = 50;
const Position kCorner{1000, 1000, 7};
const Position kGoal = kCorner.translated(kWidth - 1, kHeight - 1);

// A ground of its own speed.
class GroundItem final : public Item
{
public:
    explicit GroundItem(uint16_t speed) : m_type(std::make_shared<ThingType>())
    {
        ThingTypePeer(*m_type).loaded(1, ThingCategoryItem).flags(flagBit(ThingFlagAttrGround)).groundSpeed(speed);
    }
    ThingType* getThingType() const override { return m_type.get(); }

private:
    ThingTypePtr m_type;
};

// The minimap's grid, and the live floor made from it: a ground where the minimap remembers a walkable square,
// an empty tile where it remembers a wall. The corners are kept open.
struct Floor
{
    Floor()
    {
        g_map.init();
        g_minimap.init();
        g_map.setCentralPosition(kCorner);
        fillMinimapGrid({.origin = kCorner, .width = kWidth, .height = kHeight, .seed = 3, .wallsPerHundred = 20});
        for (const Position& open : {kCorner, kGoal})
            g_minimap.getBlock(open)->getTile(open).flags = MinimapTileWasSeen;
        for (int dy = 0; dy < kHeight; ++dy)
            for (int dx = 0; dx < kWidth; ++dx) {
                const Position position = kCorner.translated(dx, dy);
                const MinimapTile remembered = g_minimap.getTile(position);
                const TilePtr& tile = g_map.createTile(position);
                if (!remembered.hasFlag(MinimapTileNotWalkable))
                    tile->addThing(std::make_shared<GroundItem>(remembered.speed * 10), 0);
            }
    }
};

// Each side taken and released whole, out of line, so that an instruction count can tell them apart.
[[gnu::noinline]] size_t ourSnapshot()
{
    return g_map.makeRouteSnapshot(kCorner, kGoal)->size();
}

// The snapshot's nodes made in place in one allocation.
[[gnu::noinline]] size_t arenaSnapshot(const Position& start, const Position& goal)
{
    const std::vector<TilePtr> tiles = g_map.getTiles(static_cast<int8_t>(start.z));
    std::vector<RouteNode> nodes;
    nodes.reserve(tiles.size());
    for (const TilePtr& tile : tiles) {
        const Position& position = tile->getPosition();
        if (position == start) continue;
        const bool open = position == goal || (tile->isWalkable() && tile->isPathable());
        nodes.push_back({.cost = static_cast<float>(tile->getGroundSpeed()),
                         .total = open ? routesearch::kUnreached : 0.0f,
                         .position = position});
    }
    benchmark::DoNotOptimize(nodes.data());
    return nodes.size();
}

void BM_RouteSnapshot(benchmark::State& state)
{
    static Floor floor;
    size_t nodes = 0;
    const auto [ours, anchor] = fastestRuns(
        state, [&] { nodes = ourSnapshot(); }, [] { benchmark::DoNotOptimize(arenaSnapshot(kCorner, kGoal)); });
    state.counters["vs_anchor"] = ours / anchor;
    state.counters["ms"] = ours * 1e3;
    state.counters["nodes"] = static_cast<double>(nodes);
}

void BM_RouteSearch(benchmark::State& state)
{
    static Floor floor;
    double ours = 1e30;
    double anchor = 1e30;
    PathFindResultPtr result;
    for (auto _ : state) {
        // The search spends its snapshot: a fresh one for every round, taken outside the measure.
        const RouteSnapshotPtr snapshot = g_map.makeRouteSnapshot(kCorner, kGoal);
        ours = std::min(ours, secondsOf([&] {
                            result = Map::newFindPath(kCorner, kGoal, snapshot, Mwk::PathFindResultFound);
                        }));
        anchor = std::min(anchor, secondsOf([] { benchmark::DoNotOptimize(dijkstraRouteCost(kCorner, kGoal)); }));
    }
    if (!result || result->status != Mwk::PathFindResultFound) state.SkipWithError("no route on the floor");
    state.counters["vs_anchor"] = ours / anchor;
    state.counters["ms"] = ours * 1e3;
    state.counters["iterations_used"] = result ? result->complexity : 0;
}

} // namespace

BENCHMARK(BM_RouteSnapshot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RouteSearch)->Unit(benchmark::kMillisecond);
