// The map view's visible-tile rebuild of views of 15 x 11, 115 x 115, 201 x 201 and 401 x 401 squares over a
// random map of three floors: the whole scan on one thread and the scan split over pools of 1 to 8 workers,
// against the anchor, the same positions looked up with Map::getTile in a loop. Each iteration runs the anchor,
// the whole scan and every split in turn, so that a busy machine slows them alike; "vs_anchor" is the fastest
// whole scan over the fastest anchor, "speedup_<W>" the fastest whole scan over the fastest split of W workers.
#include "client/map/visiblefloor.h"
#include "client/map/visibletilescan.h"
#include "client/map/visibletilestesting.h"
#include "fastestruns.h"
#include "framework/app/threadpool.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kLargestSide = 401;
constexpr size_t kFloors = 16;
constexpr std::array<size_t, 4> kWorkers{1, 2, 4, 8};
const Position kCamera{1000, 1000, 7};

// A map a little larger than the largest view, around the camera.
struct World
{
    World()
    {
        g_map.init();
        const int side = kLargestSide + 4;
        generateScanMap(7, kCamera.translated(-side / 2, -side / 2), side);
    }
};

VisibleTileScan scanOf(const Size& visible)
{
    VisibleTileScan scan;
    scan.camera = kCamera;
    scan.drawDimension = Size(visible.width() + 3, visible.height() + 3);
    scan.virtualCenterOffset = Point(scan.drawDimension.width() / 2 - 1, scan.drawDimension.height() / 2 - 1);
    scan.lastFloor = 7;
    scan.firstFloor = 5;
    scan.firstVisibleFloor = 5;
    scan.checkCovered = std::max(visible.width(), visible.height()) > 115;
    scan.drawLights = true;
    return scan;
}

void clear(std::vector<VisibleFloor>& floors)
{
    for (VisibleFloor& floor : floors)
        floor.clearLists();
}

void rebuild(benchmark::State& state, Size visible)
{
    static World world;
    const VisibleTileScan scan = scanOf(visible);
    std::vector<VisibleFloor> floors(kFloors);

    std::vector<std::unique_ptr<ThreadPool>> pools;
    std::vector<std::vector<std::vector<VisibleFloor>>> taskLists;
    for (const size_t workers : kWorkers) {
        pools.push_back(std::make_unique<ThreadPool>(workers));
        taskLists.emplace_back(workers, std::vector<VisibleFloor>(kFloors));
    }

    double anchorFastest = 1e30;
    double wholeFastest = 1e30;
    std::array<double, kWorkers.size()> splitFastest;
    splitFastest.fill(1e30);
    for (auto _ : state) {
        anchorFastest = std::min(anchorFastest, secondsOf([&] {
            for (int z = scan.lastFloor; z >= scan.firstFloor; --z)
                for (int iy = 0; iy <= scan.drawDimension.height(); ++iy)
                    for (int ix = 0; ix < scan.drawDimension.width(); ++ix) {
                        Position position = scan.camera.translated(ix - scan.virtualCenterOffset.x,
                                                                   iy - scan.virtualCenterOffset.y);
                        position.coveredUp(scan.camera.z - z);
                        benchmark::DoNotOptimize(g_map.getTile(position).get());
                    }
        }));
        wholeFastest = std::min(wholeFastest, secondsOf([&] {
            clear(floors);
            FloorRange range{7, 7};
            scan.scan({0, scan.diagonalCount()}, floors, range);
            benchmark::DoNotOptimize(floors[7].tiles.data());
        }));
        for (size_t i = 0; i < kWorkers.size(); ++i) {
            splitFastest[i] = std::min(splitFastest[i], secondsOf([&] {
                FloorRange range{7, 7};
                scanVisibleTilesInParallel(scan, *pools[i], taskLists[i], floors, range);
                benchmark::DoNotOptimize(floors[7].tiles.data());
            }));
        }
    }
    state.counters["anchor_us"] = anchorFastest * 1e6;
    state.counters["whole_us"] = wholeFastest * 1e6;
    state.counters["vs_anchor"] = wholeFastest / anchorFastest;
    for (size_t i = 0; i < kWorkers.size(); ++i)
        state.counters["speedup_" + std::to_string(kWorkers[i])] = wholeFastest / splitFastest[i];
    state.counters["listed"] = static_cast<double>(floors[7].tiles.size() + floors[6].tiles.size() + floors[5].tiles.size());
}

BENCHMARK_CAPTURE(rebuild, view_15x11, Size(15, 11))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(rebuild, view_115x115, Size(115, 115))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(rebuild, view_201x201, Size(201, 201))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(rebuild, view_401x401, Size(401, 401))->Unit(benchmark::kMicrosecond);

} // namespace
