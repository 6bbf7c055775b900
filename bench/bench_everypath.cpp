// The every-path flood that scripts run, over a field of 100 x 100 remembered squares (10,000 settled positions),
// against the same Dijkstra over the same minimap squares with integer keys and no result texts. The ratio is the
// price of the string-keyed result that scripts receive. Every iteration runs both sides, so that a busy machine
// slows them alike; "vs_anchor" is the fastest round of ours over the fastest round of the anchor.
#include "client/map/map.h"
#include "client/map/minimap.h"
#include "fastestruns.h"

#include <absl/container/flat_hash_map.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 100;
const Position kOrigin{1000, 1000, 7};
const Position kStart = kOrigin.translated(kSide / 2, kSide / 2);

struct Field
{
    Field()
    {
        g_map.init();
        g_minimap.init();
        g_map.setCentralPosition({100, 100, 7});
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const Position position = kOrigin.translated(x, y);
                g_minimap.getBlock(position)->getTile(position) = MinimapTile{MinimapTileWasSeen, 255, 10};
            }
    }
};

struct AnchorNode
{
    float cost;
    float total;
    int steps;
    int previous;
};

// The same flood keyed by x and y packed in an integer, with a plain array of (cost, steps) as its result.
[[gnu::noinline]] size_t integerFlood(int maxDistance)
{
    const auto key = [](int x, int y) { return static_cast<int64_t>(y) << 32 | static_cast<uint32_t>(x); };
    absl::flat_hash_map<int64_t, std::unique_ptr<AnchorNode>> nodes;
    std::vector<std::pair<float, int64_t>> open;
    std::vector<std::pair<int, int>> settled;
    const auto heavier = [](const auto& a, const auto& b) { return a.first > b.first; };
    nodes[key(kStart.x, kStart.y)] = std::make_unique<AnchorNode>(AnchorNode{1, 0, 0, -1});
    open.push_back({0, key(kStart.x, kStart.y)});
    while (!open.empty()) {
        std::pop_heap(open.begin(), open.end(), heavier);
        const int64_t at = open.back().second;
        open.pop_back();
        AnchorNode& current = *nodes[at];
        settled.push_back({static_cast<int>(current.total), current.steps});
        if (current.steps >= maxDistance) continue;
        const int cx = static_cast<int32_t>(at & 0xFFFFFFFF);
        const int cy = static_cast<int>(at >> 32);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                if (dx == 0 && dy == 0) continue;
                const Position neighbour{cx + dx, cy + dy, 7};
                auto [slot, fresh] = nodes.try_emplace(key(neighbour.x, neighbour.y));
                if (fresh) {
                    const MinimapTile& tile = g_minimap.getTile(neighbour);
                    if (!tile.hasFlag(MinimapTileWasSeen) || tile.hasFlag(MinimapTileNotWalkable)) continue;
                    slot->second = std::make_unique<AnchorNode>(AnchorNode{10.0f * tile.speed, 10'000'000, 0, -1});
                }
                AnchorNode* node = slot->second.get();
                if (!node) continue;
                const float step = (dx != 0 && dy != 0 ? 3 : 1) * node->cost;
                if (node->total <= step + current.total) continue;
                node->total = step + current.total;
                node->steps = current.steps + 1;
                open.push_back({node->total, slot->first});
                std::push_heap(open.begin(), open.end(), heavier);
            }
    }
    return settled.size();
}

[[gnu::noinline]] size_t ourFlood(int maxDistance)
{
    return g_map.findEveryPath(kStart, maxDistance, {}).size();
}

void BM_EveryPathFlood(benchmark::State& state)
{
    static Field field;
    size_t ours = 0;
    size_t anchorSettled = 0;
    const auto [ourSeconds, anchorSeconds] = fastestRuns(
        state, [&] { ours = ourFlood(kSide); }, [&] { anchorSettled = integerFlood(kSide); });
    if (ours != kSide * kSide) state.SkipWithError("the flood did not settle the whole field");
    state.counters["vs_anchor"] = ourSeconds / anchorSeconds;
    state.counters["ms"] = ourSeconds * 1e3;
    state.counters["settled"] = static_cast<double>(ours);
    state.counters["anchor_pops"] = static_cast<double>(anchorSettled);
}

} // namespace

BENCHMARK(BM_EveryPathFlood)->Unit(benchmark::kMillisecond);
