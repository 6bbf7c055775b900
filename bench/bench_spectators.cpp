// A multi-floor spectator scan of the default aware window (18 x 14 squares around the central position, over
// the 8 aware floors 0 to 7) on a map with a tile on every square and a creature on every eighth, against the
// same positions looked up with `Map::getTile` in a loop. Every iteration runs both sides, so that a busy machine
// slows them alike; "vs_anchor" is the fastest scan over the fastest lookup loop (the goal is at most 1.5).
#include "client/game-objects/creature.h"
#include "client/game-objects/client.h"
#include "client/map/map.h"
#include "client/map/tile.h"
#include "fastestruns.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luafunctions.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

const Position kCentre{1000, 1000, 7};
// The default aware reach: 8 west, 6 north, 9 east, 7 south.
constexpr int kWest = 8;
constexpr int kNorth = 6;
constexpr int kEast = 9;
constexpr int kSouth = 7;

class BenchCreature final : public Creature
{
};

struct Crowd
{
    Crowd()
    {
        // A creature's events look for their Lua fields on the object once, which needs its class.
        g_lua.init();
        registerFrameworkLuaFunctions();
        Client::registerLuaFunctions();
        g_lua.registerClass<BenchCreature, Creature>();
        g_map.init();
        g_map.setCentralPosition(kCentre);
        uint32_t id = 1;
        for (int z = 0; z <= kCentre.z; ++z)
            for (int y = kCentre.y - kNorth; y <= kCentre.y + kSouth; ++y)
                for (int x = kCentre.x - kWest; x <= kCentre.x + kEast; ++x) {
                    const Position position{x, y, static_cast<uint8_t>(z)};
                    const TilePtr& tile = g_map.createTile(position);
                    positions.push_back(position);
                    if (positions.size() % 8 != 0) continue;
                    auto creature = std::make_shared<BenchCreature>();
                    creature->setId(id++);
                    g_map.addCreature(creature);
                    tile->addThing(creature, -1);
                }
    }

    std::vector<Position> positions;
};

// The anchor, a function of its own so that callgrind counts its instructions apart.
[[gnu::noinline]] void lookUpEvery(const std::vector<Position>& positions)
{
    for (const Position& position : positions)
        benchmark::DoNotOptimize(g_map.getTile(position).get());
}

void BM_SpectatorsOfTheAwareWindowOverEightFloors(benchmark::State& state)
{
    static Crowd crowd;
    size_t found = 0;
    const auto [scan, lookups] = fastestRuns(
        state, [&] { found = g_map.getSpectators(kCentre, true).size(); }, [&] { lookUpEvery(crowd.positions); });
    state.counters["vs_anchor"] = scan / lookups;
    state.counters["ns_per_square"] = scan / static_cast<double>(crowd.positions.size()) * 1e9;
    state.counters["creatures"] = static_cast<double>(found);
}

} // namespace

BENCHMARK(BM_SpectatorsOfTheAwareWindowOverEightFloors)->Unit(benchmark::kMicrosecond);
