// The animation phase of 10,000 items of eight animated types on the frame clock, against the same clock
// arithmetic written inline over the items' phase counts. Every iteration runs both sides, so that a busy machine
// slows them alike; "vs_anchor" is the fastest item round over the fastest anchor round, "ns_per_item" the
// items' time per item.
#include "client/game-objects/item.h"
#include "client/game/gameconfig.h"
#include "client/things/thingtypemanager.h"
#include "fastestruns.h"
#include "framework/core/clock.h"
#include "support/thingtypepeer.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace {

constexpr int kItems = 10'000;
constexpr uint16_t kTypes = 8;

struct Items
{
    Items()
    {
        g_clock.set(1'000'000'000);
        g_things.init();
        // Types 1 to 8 of 2 to 9 phases.
        ThingTypeManagerPeer::fill(ThingCategoryItem, kTypes + 1, [](ThingTypePeer& peer, uint16_t id) {
            peer.layout({1, 1}, 1, 1, 1, 1, static_cast<uint8_t>(id + 1));
        });
        for (int i = 0; i < kItems; ++i) {
            const auto id = static_cast<uint16_t>(i % kTypes + 1);
            items.push_back(Item::create(id));
            phases.push_back(id + 1);
        }
    }

    std::vector<ItemPtr> items;
    std::vector<int> phases;
};

// Each round a function of its own, so that an instruction count (callgrind) tells the two apart.
[[gnu::noinline]] void itemRound(const Items& items)
{
    for (const ItemPtr& item : items.items)
        benchmark::DoNotOptimize(item->calculateAnimationPhase());
}

[[gnu::noinline]] void anchorRound(const Items& items)
{
    const int64_t ticks = g_gameConfig.getItemTicksPerFrame();
    for (const int phases : items.phases)
        benchmark::DoNotOptimize(static_cast<int>(g_clock.millis() % (phases * ticks) / ticks));
}

void BM_ItemAnimationPhase(benchmark::State& state)
{
    static Items items;
    const auto [itemFastest, anchorFastest] =
        fastestRuns(state, [&] { itemRound(items); }, [&] { anchorRound(items); });
    state.counters["vs_anchor"] = itemFastest / anchorFastest;
    state.counters["ns_per_item"] = itemFastest / kItems * 1e9;
}

} // namespace

BENCHMARK(BM_ItemAnimationPhase)->Unit(benchmark::kMicrosecond);
