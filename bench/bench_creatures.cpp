// 500 creatures walking back and forth for 10 s of simulated clock, their walk updates run by `g_dispatcher`
// one millisecond of clock per pass, against the same number of timers pushed and popped in a
// std::priority_queue at the same due times. Every iteration runs both sides, so that a busy machine slows them
// alike. "vs_anchor" is the fastest creature round over the fastest anchor round; "ns_per_update" the cost of
// one walk update with its dispatcher event; "updates_per_s" how many updates one second of work carries.
#include "client/game-objects/creature.h"
#include "client/map/map.h"
#include "client/map/tile.h"
#include "framework/app/eventdispatcher.h"
#include "framework/core/clock.h"
#include "client/game-objects/client.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luafunctions.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <vector>

namespace {

constexpr int kCreatures = 500;
constexpr int kSimulatedMs = 10'000;
const Position kCorner{1000, 1000, 7};

int64_t g_updates = 0;

// Counts its walk updates.
class CountingCreature final : public Creature
{
public:
    void onWalking() override { ++g_updates; }
};

struct World
{
    World()
    {
        // A creature's events look for their Lua fields on the object once, which needs its class.
        g_lua.init();
        registerFrameworkLuaFunctions();
        Client::registerLuaFunctions();
        g_lua.registerClass<CountingCreature, Creature>();
        g_dispatcher.init();
        g_map.init();
        for (int i = 0; i < kCreatures; ++i) {
            const Position from = kCorner.translated(3 * (i % 25), 2 * (i / 25));
            g_map.getOrCreateTile(from);
            g_map.getOrCreateTile(from.translated(1, 0));
            auto creature = std::make_shared<CountingCreature>();
            creature->setSpeed(static_cast<uint16_t>(180 + i % 120));
            creature->setPosition(from);
            creatures.push_back(creature);
            homes.push_back(from);
        }
    }

    // The next step of a creature that stands: east from home, then back.
    void restart(size_t i)
    {
        Creature& creature = *creatures[i];
        const Position from = creature.getPosition();
        const Position to = from == homes[i] ? from.translated(1, 0) : homes[i];
        creature.setPosition(to);
        creature.walk(from, to);
    }

    std::vector<std::shared_ptr<CountingCreature>> creatures;
    std::vector<Position> homes;
};

template <typename Round> double secondsOf(Round round)
{
    const auto start = std::chrono::steady_clock::now();
    round();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count();
}

// One round of the creatures: the dispatcher's passes only are timed, not the restarting of finished steps.
[[gnu::noinline]] double creatureRound(World& world, int64_t& updates)
{
    int64_t micros = 1'000'000'000;
    g_clock.set(micros);
    g_updates = 0;
    for (size_t i = 0; i < world.creatures.size(); ++i)
        world.restart(i);
    double seconds = 0;
    for (int ms = 0; ms < kSimulatedMs; ++ms) {
        micros += 1000;
        g_clock.set(micros);
        seconds += secondsOf([] { g_dispatcher.poll(); });
        for (size_t i = 0; i < world.creatures.size(); ++i)
            if (!world.creatures[i]->isWalking()) world.restart(i);
    }
    updates = g_updates;
    return seconds;
}

// The same number of timers, each due one walk interval after the last, pushed and popped in due order.
[[gnu::noinline]] double anchorRound(int64_t updates)
{
    using Timer = std::pair<int64_t, std::function<void()>>;
    auto later = [](const Timer& a, const Timer& b) { return a.first > b.first; };
    int64_t fired = 0;
    return secondsOf([&] {
        std::priority_queue<Timer, std::vector<Timer>, decltype(later)> queue(later);
        for (int i = 0; i < kCreatures; ++i)
            queue.push({16, [&fired] { ++fired; }});
        for (int64_t n = 0; n < updates; ++n) {
            Timer timer = queue.top();
            queue.pop();
            timer.second();
            timer.first += 16;
            queue.push(std::move(timer));
        }
        benchmark::DoNotOptimize(fired);
    });
}

void BM_CreaturesWalkingAgainstPriorityQueue(benchmark::State& state)
{
    static World world;
    double creatureFastest = 1e9;
    double anchorFastest = 1e9;
    int64_t updates = 0;
    for (auto _ : state) {
        creatureFastest = std::min(creatureFastest, creatureRound(world, updates));
        anchorFastest = std::min(anchorFastest, anchorRound(updates));
    }
    state.counters["updates"] = static_cast<double>(updates);
    state.counters["vs_anchor"] = creatureFastest / anchorFastest;
    state.counters["ns_per_update"] = creatureFastest * 1e9 / static_cast<double>(updates);
    state.counters["updates_per_s"] = static_cast<double>(updates) / creatureFastest;
    // The share of each logic iteration (4.2 ms of clock) the walking takes: the work over the clock it covers.
    state.counters["pct_of_iteration"] = creatureFastest / (kSimulatedMs / 1000.0) * 100;
}

} // namespace

BENCHMARK(BM_CreaturesWalkingAgainstPriorityQueue)->Unit(benchmark::kMillisecond)->Iterations(3);
