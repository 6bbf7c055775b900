#include "client/map/visibletilescan.h"

#include "client/map/map.h"
#include "client/map/tile.h"
#include "framework/app/threadpool.h"
#include "framework/core/logger.h"

#include <algorithm>
#include <exception>
#include <future>
#include <iterator>

namespace {

bool blocksLight(const Tile& tile)
{
    return tile.isFullyOpaque() || tile.hasTopGround(true) || tile.isFullGround();
}

} // namespace

DiagonalSpan diagonalSpanOf(size_t task, size_t tasks, int diagonals)
{
    const auto count = static_cast<int>(tasks);
    const int per = (count + diagonals - 1) / count;
    const int index = static_cast<int>(task);
    return {per * index, per * (index + 1)};
}

void VisibleTileScan::scan(DiagonalSpan span, std::vector<VisibleFloor>& target, FloorRange& range) const
{
    const int width = drawDimension.width();
    const int height = drawDimension.height();
    // A run rounded up past the last diagonal would list a square below the draw area's last column that the
    // whole scan never lists.
    const int end = std::min(span.end, diagonalCount());
    for (int z = lastFloor; z >= firstFloor; --z) {
        VisibleFloor& floor = target[static_cast<size_t>(z)];
        for (int d = span.begin; d < end; ++d) {
            const int advance = d < height ? 0 : d - height;
            for (int ix = advance, iy = d - advance; iy >= 0 && ix < width; ++ix, --iy) {
                Position position{camera.x + ix - virtualCenterOffset.x, camera.y + iy - virtualCenterOffset.y,
                                  camera.z};
                // A square whose floor lies beyond the map's edge along the diagonal is not on that floor.
                if (!position.coveredUp(camera.z - z)) continue;
                const TilePtr& tile = g_map.getTile(position);
                // What the map would drop has nothing to draw.
                if (!tile || tile->canErase()) continue;

                bool keep = true;
                if (checkCovered && tile->isCompletelyCovered(firstVisibleFloor, resetCoveredCache)) {
                    keep = translucentFloors &&
                           (position.z >= camera.z || !tile->isCovered(static_cast<int8_t>(firstVisibleFloor)));
                }
                if (keep) floor.tiles.push_back(tile);
                if (drawLights && blocksLight(*tile)) floor.shadeTiles.push_back(tile);
                if (keep || !floor.shadeTiles.empty()) range.widen(static_cast<uint8_t>(z));
            }
        }
    }
}

bool scanVisibleTilesInParallel(const VisibleTileScan& scan, ThreadPool& pool,
                                std::vector<std::vector<VisibleFloor>>& taskLists, std::vector<VisibleFloor>& target,
                                FloorRange& range)
{
    // Shared by every view of the thread; the logic thread's grows once to the worker count.
    static thread_local std::vector<std::future<FloorRange>> futures;
    const size_t workers = std::min(pool.threadCount(), taskLists.size());
    if (futures.size() < workers) futures.resize(workers);

    const int diagonals = scan.diagonalCount();
    for (size_t task = 0; task < workers; ++task) {
        std::vector<VisibleFloor>& lists = taskLists[task];
        for (VisibleFloor& floor : lists)
            floor.clearLists();
        futures[task] = pool.submit([&scan, &lists, span = diagonalSpanOf(task, workers, diagonals), range] {
            FloorRange own = range;
            scan.scan(span, lists, own);
            return own;
        });
    }

    // Every task is waited for, failed or not: each one reads the caller's scan description.
    bool complete = true;
    FloorRange merged = range;
    for (size_t task = 0; task < workers; ++task) {
        try {
            merged.merge(futures[task].get());
        } catch (const std::exception& error) {
            g_logger.error("visible tiles: scan task {} failed ({}); listing them again on this thread", task,
                           error.what());
            complete = false;
        } catch (...) {
            g_logger.error("visible tiles: scan task {} failed; listing them again on this thread", task);
            complete = false;
        }
    }
    if (!complete) return false;

    for (size_t z = 0; z < target.size(); ++z) {
        VisibleFloor& floor = target[z];
        floor.clearLists();
        // Moved, not copied: the task lists are scratch, emptied before their next use.
        for (std::vector<VisibleFloor>& lists : taskLists) {
            std::vector<TilePtr>& tiles = lists[z].tiles;
            std::vector<TilePtr>& shades = lists[z].shadeTiles;
            floor.tiles.insert(floor.tiles.end(), std::make_move_iterator(tiles.begin()),
                               std::make_move_iterator(tiles.end()));
            floor.shadeTiles.insert(floor.shadeTiles.end(), std::make_move_iterator(shades.begin()),
                                    std::make_move_iterator(shades.end()));
        }
    }
    range = merged;
    return true;
}

void markCorpseOverlaps(const std::vector<VisibleFloor>& floors, uint8_t lastFloor, uint8_t firstFloor)
{
    for (int z = lastFloor; z >= firstFloor; --z)
        for (const TilePtr& tile : floors[static_cast<size_t>(z)].tiles)
            tile->markNeighborTiles();
}
