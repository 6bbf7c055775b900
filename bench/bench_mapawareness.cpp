// The map's central position moved one square east at a time, 20 times, over a map filled on all 16 floors to
// three times the aware window (54 x 42 squares around the centre) with 1,000 known creatures standing on the
// centre's floor, against the same number of `isAwareOf` calls over the same tiles and creatures in a plain loop
// (their positions gathered beforehand, outside the timing). Each round refills the map outside the timing, then
// runs both sides step by step, so that a busy machine slows them alike; "vs_anchor" is the fastest round's
// sweeps over its anchor, "us_per_call" the fastest round's microseconds per `setCentralPosition`; the
// "first_" counters are those of the first step alone.
#include "client/game-objects/creature.h"
#include "client/game-objects/client.h"
#include "client/map/map.h"
#include "client/map/tile.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luafunctions.h"
#include "fastestruns.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

constexpr int kCreatures = 1000;
constexpr int kSteps = 20;
constexpr int kFloors = 16;
// Three times the default window of 8 + 1 + 9 by 6 + 1 + 7 squares.
constexpr int kWest = 26;
constexpr int kEast = 27;
constexpr int kNorth = 20;
constexpr int kSouth = 21;
const Position kCentre{1000, 1000, 7};

struct World
{
    World()
    {
        g_lua.init();
        registerFrameworkLuaFunctions();
        Client::registerLuaFunctions();
        g_map.init();
        for (int i = 0; i < kCreatures; ++i) {
            auto creature = std::make_shared<Creature>();
            creature->setId(static_cast<uint32_t>(i + 1));
            creatures.push_back(creature);
        }
    }

    void fill()
    {
        g_map.clean();
        g_map.setCentralPosition(kCentre);
        for (int z = 0; z < kFloors; ++z)
            for (int dy = -kNorth; dy <= kSouth; ++dy)
                for (int dx = -kWest; dx <= kEast; ++dx)
                    g_map.getOrCreateTile({kCentre.x + dx, kCentre.y + dy, static_cast<uint8_t>(z)});
        constexpr int kWidth = kWest + kEast + 1;
        for (int i = 0; i < kCreatures; ++i) {
            const Position square{kCentre.x - kWest + (i * 7) % kWidth, kCentre.y - kNorth + (i * 7) / kWidth,
                                  kCentre.z};
            g_map.addThing(creatures[i], square, -1);
            g_map.addCreature(creatures[i]);
        }
    }

    // Every tile's and every known creature's position, as the sweep will ask of them.
    std::vector<Position> gather() const
    {
        std::vector<Position> positions;
        for (const TilePtr& tile : g_map.getTiles(-1))
            positions.push_back(tile->getPosition());
        for (const auto& creature : creatures)
            positions.push_back(creature->getPosition());
        return positions;
    }

    std::vector<std::shared_ptr<Creature>> creatures;
};

// One script state and map for both benchmarks.
World& world()
{
    static World made;
    return made;
}

void BM_MapSetCentralPositionStepByStep(benchmark::State& state)
{
    // The first step drops the two thirds of the map outside the window; the later ones a column each.
    double mapFastest = 1e30;
    double anchorFastest = 1e30;
    double firstFastest = 1e30;
    double firstAnchorFastest = 1e30;
    for (auto _ : state) {
        world().fill();
        double mapRound = 0;
        double anchorRound = 0;
        for (int step = 1; step <= kSteps; ++step) {
            const std::vector<Position> positions = world().gather();
            const double anchor = secondsOf([&] {
                for (const Position& position : positions)
                    benchmark::DoNotOptimize(g_map.isAwareOf(position));
            });
            const double map = secondsOf([&] { g_map.setCentralPosition(kCentre.translated(step, 0)); });
            if (step == 1) {
                firstFastest = std::min(firstFastest, map);
                firstAnchorFastest = std::min(firstAnchorFastest, anchor);
            }
            mapRound += map;
            anchorRound += anchor;
        }
        mapFastest = std::min(mapFastest, mapRound);
        anchorFastest = std::min(anchorFastest, anchorRound);
    }
    state.counters["vs_anchor"] = mapFastest / anchorFastest;
    state.counters["us_per_call"] = mapFastest / kSteps * 1e6;
    state.counters["first_vs_anchor"] = firstFastest / firstAnchorFastest;
    state.counters["first_us"] = firstFastest * 1e6;
}

// The two sides of the settled map's rounds, kept out of line so that callgrind can count each on its own.
[[gnu::noinline]] void moveBackAndForth()
{
    for (int step = 1; step <= kSteps; ++step)
        g_map.setCentralPosition(kCentre.translated(step % 2, 0));
}
[[gnu::noinline]] void checkEachStep(const std::vector<Position>& positions)
{
    for (int step = 1; step <= kSteps; ++step)
        for (const Position& position : positions)
            benchmark::DoNotOptimize(g_map.isAwareOf(position));
}

// The same map once it has settled: the centre goes back and forth between two squares, so the sweep finds
// nothing more to drop and only checks what it keeps.
void BM_MapSetCentralPositionBackAndForth(benchmark::State& state)
{
    world().fill();
    for (int step : {1, 0, 1, 0})
        g_map.setCentralPosition(kCentre.translated(step, 0));
    const std::vector<Position> positions = world().gather();
    const auto [mapFastest, anchorFastest] =
        fastestRuns(state, moveBackAndForth, [&] { checkEachStep(positions); });
    state.counters["vs_anchor"] = mapFastest / anchorFastest;
    state.counters["us_per_call"] = mapFastest / kSteps * 1e6;
    state.counters["tiles_and_creatures"] = static_cast<double>(positions.size());
}

} // namespace

BENCHMARK(BM_MapSetCentralPositionBackAndForth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapSetCentralPositionStepByStep)->Unit(benchmark::kMillisecond)->Iterations(10);
