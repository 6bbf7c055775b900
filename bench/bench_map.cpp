// The map's tile lookup on a filled floor of 512 x 512 squares, in scan order and in a shuffled order, against a
// bare hash map of the same blocks found by the same keys plus the slot index. Every iteration runs both sides,
// so that a busy machine slows them alike; "vs_anchor" is the fastest map round over the fastest anchor round,
// "allocations" what the map's rounds allocated (none is the goal).
#include "allocationcounter.h"
#include "client/map/map.h"
#include "client/map/tile.h"

#include <absl/container/flat_hash_map.h>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kSide = 512;
const Position kCorner{1000, 1000, 7};

using Slots = std::array<TilePtr, 1024>;

// The same tiles as the map holds, keyed and indexed as the map keys and indexes them.
struct Anchor
{
    absl::flat_hash_map<uint32_t, std::unique_ptr<Slots>> blocks;

    const TilePtr& find(const Position& position) const
    {
        static const TilePtr none;
        const auto it = blocks.find(TileBlock::keyOf(position));
        return it == blocks.end() ? none : (*it->second)[TileBlock::slotOf(position)];
    }
};

struct Floor
{
    Floor()
    {
        g_map.init();
        for (int dy = 0; dy < kSide; ++dy)
            for (int dx = 0; dx < kSide; ++dx) {
                const Position position = kCorner.translated(dx, dy);
                const TilePtr& tile = g_map.createTile(position);
                auto& slots = anchor.blocks[TileBlock::keyOf(position)];
                if (!slots) slots = std::make_unique<Slots>();
                (*slots)[TileBlock::slotOf(position)] = tile;
                scan.push_back(position);
            }
        shuffled = scan;
        std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    }

    Anchor anchor;
    std::vector<Position> scan;
    std::vector<Position> shuffled;
};

template <typename Round> double secondsOf(Round round)
{
    const auto start = std::chrono::steady_clock::now();
    round();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count();
}

void lookups(benchmark::State& state, bool shuffledOrder)
{
    static Floor floor;
    const std::vector<Position>& positions = shuffledOrder ? floor.shuffled : floor.scan;
    double mapFastest = 1e9;
    double anchorFastest = 1e9;
    long allocations = 0;
    for (auto _ : state) {
        const long before = g_allocations.load();
        mapFastest = std::min(mapFastest, secondsOf([&] {
                                  for (const Position& position : positions)
                                      benchmark::DoNotOptimize(g_map.getTile(position).get());
                              }));
        allocations += g_allocations.load() - before;
        anchorFastest = std::min(anchorFastest, secondsOf([&] {
                                     for (const Position& position : positions)
                                         benchmark::DoNotOptimize(floor.anchor.find(position).get());
                                 }));
    }
    state.counters["vs_anchor"] = mapFastest / anchorFastest;
    state.counters["ns_per_lookup"] = mapFastest / static_cast<double>(positions.size()) * 1e9;
    state.counters["allocations"] = static_cast<double>(allocations);
}

void BM_MapGetTileScan(benchmark::State& state)
{
    lookups(state, false);
}
void BM_MapGetTileShuffled(benchmark::State& state)
{
    lookups(state, true);
}

} // namespace

BENCHMARK(BM_MapGetTileScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapGetTileShuffled)->Unit(benchmark::kMillisecond);
