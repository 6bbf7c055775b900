#include "client/game/gameconfig.h"
#include "client/map/map.h"
#include "client/map/mapview.h"
#include "client/map/tile.h"
#include "client/map/visibletilescan.h"
#include "framework/app/threadpool.h"
#include "framework/stats/profiler.h"

#include <algorithm>
#include <cmath>

namespace {

// A camera that moved this far or more jumped: the floors are shown at once instead of fading.
constexpr double kFadeDistance = 3.0;

double distanceOnFloor(const Position& a, const Position& b)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

void MapView::preLoad()
{
    const ProfileScope profile(Profiler::MapPreLoad);
    if (m_updateVisibleTilesPending) updateVisibleTiles();

    // Once the first floor has faded in, the covered tiles it hides are dropped again.
    if (m_floorViewMode == Mwk::FloorViewFade && m_floorFading > 0 && !m_fadeFinished &&
        getFadeLevel(m_cachedFirstVisibleFloor) == 1.0f) {
        onFadeInFinished();
        m_fadeFinished = true;
    }

    g_map.updateAttachedWidgets(static_self_cast<MapView>());
    m_itemCensus.update(m_drawingState.cachedCameraPosition);
}

void MapView::updateVisibleTiles()
{
    const ProfileScope profile(Profiler::MapUpdateVisibleTiles);
    const Position camera = m_drawingState.cachedCameraPosition;
    if (!camera.isValid()) return;

    // Leaves the lowest floor one above the highest, so that a rebuild listing nothing draws nothing.
    for (; m_floorMin <= m_floorMax; ++m_floorMin)
        m_floors[m_floorMin].clearLists();

    m_lockedFirstVisibleFloor = m_floorViewMode == Mwk::FloorViewLocked ? camera.z : kNoLockedFloor;

    const uint8_t previousFirst = m_cachedFirstVisibleFloor;
    uint8_t first = previousFirst;
    if (camera != m_lastCameraPosition) {
        if (camera.z != m_lastCameraPosition.z) onFloorChange();
        first = calcFirstVisibleFloor(m_floorViewMode != Mwk::FloorViewAlways);
        m_cachedFirstVisibleFloor = first;
        m_cachedLastVisibleFloor = std::max(first, calcLastVisibleFloor());
        m_floorMin = m_floorMax = camera.z;
    }

    // Fading and translucent floors above the first visible one are listed too.
    uint8_t scanFirst = first;
    if (m_floorViewMode == Mwk::FloorViewAlwaysWithTransparency ||
        (m_floorViewMode == Mwk::FloorViewFade && m_floorFading > 0))
        scanFirst = calcFirstVisibleFloor(false);

    startFloorFades(previousFirst, scanFirst);
    m_lastCameraPosition = camera;
    releaseHighlightTile();

    const VisibleTileScan scan = describeScan(scanFirst);
    FloorRange range{m_floorMin, m_floorMax};
    if (!m_largeView || !scanVisibleTilesInParallel(scan, g_asyncPool, m_threadFloors, m_floors, range)) {
        range = {m_floorMin, m_floorMax};
        scan.scan({0, scan.diagonalCount()}, m_floors, range);
    }
    m_floorMin = range.min;
    m_floorMax = range.max;
    markCorpseOverlaps(m_floors, m_cachedLastVisibleFloor, scanFirst);

    m_updateVisibleTilesPending = false;
    m_resetCoveredCache = false;
}

VisibleTileScan MapView::describeScan(uint8_t firstFloor) const
{
    VisibleTileScan scan;
    scan.camera = m_drawingState.cachedCameraPosition;
    scan.virtualCenterOffset = m_virtualCenterOffset;
    scan.drawDimension = m_drawDimension;
    scan.lastFloor = m_cachedLastVisibleFloor;
    scan.firstFloor = firstFloor;
    scan.firstVisibleFloor = m_cachedFirstVisibleFloor;
    // Views of at most 115 tiles a side keep their completely covered tiles; larger ones drop them, except
    // while a fade runs.
    scan.checkCovered = !m_smallView && getFadeLevel(m_cachedFirstVisibleFloor) == 1.0f;
    scan.resetCoveredCache = m_resetCoveredCache;
    scan.translucentFloors = m_floorViewMode == Mwk::FloorViewAlwaysWithTransparency;
    scan.drawLights = isDrawingLights();
    return scan;
}

void MapView::startFloorFades(uint8_t previousFirst, uint8_t scanFirst)
{
    const Position& camera = m_drawingState.cachedCameraPosition;
    const Position& last = m_lastCameraPosition;
    // A fade under way runs on from where it stands, the other way round.
    const auto reverse = [this](int from, int to) {
        for (int z = from; z < to; ++z) {
            Timer& timer = m_floors[static_cast<size_t>(z)].fadeTimer;
            const int64_t rest = std::max<int64_t>(0, m_floorFading - timer.ticksElapsed());
            timer.restart(static_cast<int32_t>(rest));
        }
    };
    if (last.isValid() && last.z == camera.z && distanceOnFloor(last, camera) < kFadeDistance) {
        if (previousFirst < m_cachedFirstVisibleFloor) {
            m_fadeDirection = 2;
            reverse(previousFirst, m_cachedFirstVisibleFloor);
        } else if (m_cachedFirstVisibleFloor < previousFirst) {
            m_fadeDirection = 1;
            m_fadeFinished = false;
            reverse(m_cachedFirstVisibleFloor, previousFirst);
        }
        return;
    }
    m_fadeDirection = 0;
    for (int z = m_cachedLastVisibleFloor; z >= scanFirst; --z)
        m_floors[static_cast<size_t>(z)].fadeTimer.restart(m_floorFading);
}

