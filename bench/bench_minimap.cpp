// The minimap and the route search, each beside an anchor doing the same work in the same iteration; "vs_anchor"
// is the fastest round of ours over the fastest round of the anchor.
// - Route search on 256 x 256 remembered grids, random walls and a maze, against the tests' plain Dijkstra on the
//   same grid; "nodes_per_s" counts the positions the search touched (the smallest node budget that finds the
//   route), "anchor_nodes_per_s" the positions Dijkstra settled, "cost_ratio" our route's cost over Dijkstra's.
// - The minimap file of 1,000 blocks saved and loaded, against a bare compress2/uncompress loop over the same
//   blocks.
// - Painting one block's 64 x 64 picture, against a plain lookup of the same colours in a table.
#include "client/map/map.h"
#include "client/map/minimap.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/graphics/image.h"
#include "support/minimapgrid.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <tuple>
#include <vector>
#include <zlib.h>

namespace {

const Position kGridCorner{20000, 20000, 7};
constexpr int kGridSide = 256;

template <typename Round> double secondsOf(Round round)
{
    const auto start = std::chrono::steady_clock::now();
    round();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count();
}

void startMinimap()
{
    static const bool started = [] {
        g_map.init();
        g_minimap.init();
        return true;
    }();
    benchmark::DoNotOptimize(started);
}

// The smallest node budget with which the search still finds the route: the positions it touched.
int nodesTouched(const Position& start, const Position& goal)
{
    int low = 1;
    int high = kGridSide * kGridSide * 2;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (std::get<1>(g_map.findPath(start, goal, middle, 0)) == Mwk::PathFindResultFound)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

double routeCost(const Position& start, const std::vector<Mwk::Direction>& steps)
{
    double cost = 0;
    Position at = start;
    for (const Mwk::Direction step : steps) {
        at = at.translatedToDirection(step);
        cost += g_minimap.getTile(at).speed * 10.0 * (step < 4 ? 1 : 3) / 100;
    }
    return cost;
}

// Each side of each round out of line, so that callgrind counts it alone: --toggle-collect='*routeRound*' and so on.
[[gnu::noinline]] double routeRound(const Position& start, const Position& goal, int budget)
{
    const auto [steps, result] = g_map.findPath(start, goal, budget, 0);
    return routeCost(start, steps);
}
[[gnu::noinline]] double dijkstraRound(const Position& start, const Position& goal)
{
    return dijkstraRouteCost(start, goal);
}

void routes(benchmark::State& state, bool maze)
{
    startMinimap();
    g_minimap.clean();
    fillMinimapGrid({.origin = kGridCorner, .width = kGridSide, .height = kGridSide, .seed = 3, .wallsPerHundred = 20,
                     .maze = maze});
    // Corner to corner, both cells open.
    const Position start = kGridCorner.translated(1, 1);
    const Position goal = kGridCorner.translated(kGridSide - 3, kGridSide - 3);
    for (const Position& end : {start, goal})
        g_minimap.getBlock(end)->getTile(end) = MinimapTile{MinimapTileWasSeen, 255, 10};

    size_t settled = 0;
    const double expected = dijkstraRouteCost(start, goal, &settled);
    const int touched = nodesTouched(start, goal);
    double cost = 0;
    double fastest = 1e9;
    double anchorFastest = 1e9;
    for (auto _ : state) {
        fastest = std::min(fastest, secondsOf([&] { cost = routeRound(start, goal, touched); }));
        anchorFastest =
            std::min(anchorFastest, secondsOf([&] { benchmark::DoNotOptimize(dijkstraRound(start, goal)); }));
    }
    state.counters["vs_anchor"] = fastest / anchorFastest;
    state.counters["nodes_per_s"] = touched / fastest;
    state.counters["anchor_nodes_per_s"] = static_cast<double>(settled) / anchorFastest;
    state.counters["cost_ratio"] = cost / expected;
    state.counters["nodes"] = touched;
    state.counters["anchor_nodes"] = static_cast<double>(settled);
    g_minimap.clean();
}

void BM_FindPathRandomGrid(benchmark::State& state)
{
    routes(state, false);
}
void BM_FindPathMaze(benchmark::State& state)
{
    routes(state, true);
}

constexpr int kFileBlocks = 1000;
constexpr uLong kBlockBytes = MinimapBlock::kTileCount * sizeof(MinimapTile);

// 1,000 seen blocks whose tiles vary as a map's do: long runs of one ground, walls and colours here and there.
void fillFileBlocks()
{
    for (int i = 0; i < kFileBlocks; ++i) {
        const Position origin{(i % 40) * 64, (i / 40) * 64, 7};
        g_minimap.updateTile(origin, nullptr);
        auto& tiles = g_minimap.getBlock(origin)->getTiles();
        for (int t = 0; t < MinimapBlock::kTileCount; ++t) {
            const int region = (t / 64 / 8 + t % 64 / 8 + i) % 7;
            tiles[t] = MinimapTile{static_cast<uint8_t>(region == 0 ? 5 : 1), static_cast<uint8_t>(region * 30),
                                   static_cast<uint8_t>(10 + region)};
        }
    }
}

[[gnu::noinline]] bool fileRound()
{
    g_minimap.saveMwmm("bench.mwmm");
    return g_minimap.loadMwmm("bench.mwmm");
}
[[gnu::noinline]] void zlibRound(const std::vector<const MinimapBlock*>& blocks, std::vector<Bytef>& compressed,
                                 std::vector<uLongf>& lengths)
{
    std::array<MinimapTile, MinimapBlock::kTileCount> inflated;
    const uLong bound = compressBound(kBlockBytes);
    for (size_t i = 0; i < blocks.size(); ++i) {
        lengths[i] = bound;
        compress2(compressed.data() + i * bound, &lengths[i],
                  reinterpret_cast<const Bytef*>(blocks[i]->getTiles().data()), kBlockBytes, 3);
    }
    for (size_t i = 0; i < blocks.size(); ++i) {
        uLongf length = kBlockBytes;
        uncompress(reinterpret_cast<Bytef*>(inflated.data()), &length, compressed.data() + i * bound, lengths[i]);
    }
    benchmark::DoNotOptimize(inflated.data());
}

void BM_MinimapFileSaveAndLoad(benchmark::State& state)
{
    startMinimap();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "marlwick-bench-minimap";
    std::filesystem::create_directories(dir);
    g_resources.init("bench_minimap");
    g_resources.setWriteDir(dir.string() + "/");
    g_minimap.clean();
    fillFileBlocks();

    std::vector<const MinimapBlock*> blocks;
    for (const auto& [key, block] : g_minimap.getFloors()[7])
        blocks.push_back(block.get());
    std::vector<Bytef> compressed(compressBound(kBlockBytes) * blocks.size());
    std::vector<uLongf> lengths(blocks.size());

    double fastest = 1e9;
    double anchorFastest = 1e9;
    bool loaded = true;
    for (auto _ : state) {
        fastest = std::min(fastest, secondsOf([&] { loaded = fileRound() && loaded; }));
        anchorFastest = std::min(anchorFastest, secondsOf([&] { zlibRound(blocks, compressed, lengths); }));
    }
    if (!loaded) state.SkipWithError("the minimap file did not load");
    // Above 1 the anchor is slower: the goal is at least 0.8.
    state.counters["anchor_over_ours"] = anchorFastest / fastest;
    state.counters["ms_per_save_and_load"] = fastest * 1e3;
    g_minimap.clean();
    g_resources.terminate();
    std::filesystem::remove_all(dir);
}

constexpr int kPictureRepeats = 100;

[[gnu::noinline]] void pictureRound(const MinimapBlock& block, Image& image)
{
    for (int i = 0; i < kPictureRepeats; ++i) {
        benchmark::DoNotOptimize(block.paint(image));
        benchmark::ClobberMemory();
    }
}
[[gnu::noinline]] void tableRound(const MinimapBlock& block, Image& image, const std::array<uint32_t, 256>& table)
{
    for (int i = 0; i < kPictureRepeats; ++i) {
        auto* pixels = reinterpret_cast<uint32_t*>(image.getPixelData());
        for (int t = 0; t < MinimapBlock::kTileCount; ++t)
            pixels[t] = table[block.getTiles()[t].color];
        benchmark::ClobberMemory();
    }
}

void BM_MinimapBlockPicture(benchmark::State& state)
{
    MinimapBlock block;
    for (int t = 0; t < MinimapBlock::kTileCount; ++t)
        block.getTiles()[t].color = static_cast<uint8_t>(t % 256);
    Image image(Size(64, 64));
    std::array<uint32_t, 256> table{};
    for (int color = 0; color < 256; ++color)
        table[color] = color == 255 ? 0xFF000000u : color != 0 && color < 216 ? minimappalette::rgbaOf(color) : 0;

    double fastest = 1e9;
    double anchorFastest = 1e9;
    for (auto _ : state) {
        fastest = std::min(fastest, secondsOf([&] { pictureRound(block, image); }));
        anchorFastest = std::min(anchorFastest, secondsOf([&] { tableRound(block, image, table); }));
    }
    state.counters["vs_anchor"] = fastest / anchorFastest;
    state.counters["us_per_picture"] = fastest / kPictureRepeats * 1e6;
}

} // namespace

BENCHMARK(BM_FindPathRandomGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindPathMaze)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinimapFileSaveAndLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinimapBlockPicture)->Unit(benchmark::kMicrosecond);
