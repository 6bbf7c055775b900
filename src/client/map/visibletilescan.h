#pragma once

#include "client/game-objects/position.h"
#include "client/map/visiblefloor.h"
#include "framework/geometry/point.h"
#include "framework/geometry/size.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class ThreadPool;

// The lowest and highest floor index that holds listed tiles; a scan widens it as it lists tiles.
struct FloorRange
{
    uint8_t min{0};
    uint8_t max{0};

    void widen(uint8_t z)
    {
        if (z < min)
            min = z;
        else if (z > max)
            max = z;
    }
    void merge(const FloorRange& other)
    {
        if (other.min < min) min = other.min;
        if (other.max > max) max = other.max;
    }
};

// The diagonals [begin, end) of the draw area that one scan task takes.
struct DiagonalSpan
{
    int begin{0};
    int end{0};
};

// Task `task` of `tasks` takes an equal run of the `diagonals`, rounded up, so the last run may reach past them.
DiagonalSpan diagonalSpanOf(size_t task, size_t tasks, int diagonals);

// What one rebuild of a map view's visible tiles looks at; a scan of any run of diagonals only reads the map and
// writes its own lists, so disjoint runs may be scanned at once.
struct VisibleTileScan
{
    Position camera;
    Point virtualCenterOffset;
    Size drawDimension;
    uint8_t lastFloor{0};
    uint8_t firstFloor{0};
    // The first visible floor, which the covering tests ask about.
    uint8_t firstVisibleFloor{0};
    bool checkCovered{false};
    bool resetCoveredCache{false};
    // Floors above the camera's drawn translucent keep their covered tiles.
    bool translucentFloors{false};
    bool drawLights{false};

    int diagonalCount() const { return drawDimension.width() + drawDimension.height() - 1; }
    // Appends the tiles of the diagonals [begin, end) of every scanned floor to `target` (one entry per floor),
    // in drawing order, and widens `range` by the floors that got any. Diagonals past the draw area are left out.
    void scan(DiagonalSpan span, std::vector<VisibleFloor>& target, FloorRange& range) const;
};

// The same scan split over the diagonals with one task per worker of the pool (`taskLists` holds a set of floor
// lists per worker, emptied and refilled), joined in task order into `target`: the lists and the range the whole
// scan gives. A task that failed is logged; then `target` and `range` are left as they were and the answer is
// false.
bool scanVisibleTilesInParallel(const VisibleTileScan& scan, ThreadPool& pool,
                                std::vector<std::vector<VisibleFloor>>& taskLists, std::vector<VisibleFloor>& target,
                                FloorRange& range);

// Lets each listed tile, floor by floor from the lowest and in list order, take over the creatures and top things
// of the squares its big lying corpses cover. A tile marks squares to its left and above, which a scan task
// other than its own may have listed, so this runs after the scan, in the order of the whole scan.
void markCorpseOverlaps(const std::vector<VisibleFloor>& floors, uint8_t lastFloor, uint8_t firstFloor);
