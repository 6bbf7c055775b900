#include "client/map/visibletilescan.h"
#include "framework/app/threadpool.h"
#include "tiletesting.h"
#include "visibletilestesting.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// ThreadSanitizer runs the same property on fewer maps: each one costs it several times as much.
#ifdef __SANITIZE_THREAD__
constexpr int kMaps = 20;
#else
constexpr int kMaps = 200;
#endif
constexpr int kMapSide = 201;
const Position kMapOrigin{100, 100, 7};

using VisibleTilesConcurrency = TileTest;

// The split scan must list exactly what the whole scan lists, in the same order, with the same floor range and
// the same corpse-overlap marks, whatever the map.
TEST_F(VisibleTilesConcurrency, TheSplitScanListsWhatTheWholeScanListsOnRandomMaps)
{
    const size_t floorCount = static_cast<size_t>(g_gameConfig.getMapMaxZ()) + 1;
    std::vector<std::vector<VisibleFloor>> taskLists(g_asyncPool.threadCount(), std::vector<VisibleFloor>(floorCount));
    for (uint32_t seed = 1; seed <= kMaps; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        g_map.clean();
        generateScanMap(seed, kMapOrigin, kMapSide);

        VisibleTileScan scan;
        scan.camera = kMapOrigin.translated(kMapSide / 2, kMapSide / 2);
        // A view of 195 x 195 squares, whose draw area and the row the scan takes below it lie on the map.
        scan.drawDimension = Size(kMapSide - 3, kMapSide - 3);
        scan.virtualCenterOffset = Point(scan.drawDimension.width() / 2 - 1, scan.drawDimension.height() / 2 - 1);
        scan.lastFloor = 7;
        scan.firstFloor = 5;
        scan.firstVisibleFloor = static_cast<uint8_t>(5 + seed % 2);
        scan.checkCovered = true;
        scan.resetCoveredCache = seed % 3 == 0;
        scan.translucentFloors = seed % 4 == 0;
        scan.drawLights = true;

        // The last square of the row the scan takes below the draw area, which only the last diagonal reaches.
        placeItem(scan.camera.translated(scan.drawDimension.width() - 1 - scan.virtualCenterOffset.x,
                                         scan.drawDimension.height() - scan.virtualCenterOffset.y),
                  scantypes::fullGround());

        std::vector<VisibleFloor> whole(floorCount);
        FloorRange wholeRange{7, 7};
        scan.scan({0, scan.diagonalCount()}, whole, wholeRange);
        markCorpseOverlaps(whole, scan.lastFloor, scan.firstFloor);
        const ScanResult expected = resultOf(whole, wholeRange);

        std::vector<VisibleFloor> split(floorCount);
        FloorRange splitRange{7, 7};
        ASSERT_TRUE(scanVisibleTilesInParallel(scan, g_asyncPool, taskLists, split, splitRange));
        markCorpseOverlaps(split, scan.lastFloor, scan.firstFloor);
        const ScanResult actual = resultOf(split, splitRange);
        ASSERT_FALSE(expected.tiles[7].empty());
        ASSERT_TRUE(actual == expected);
    }
}

} // namespace
