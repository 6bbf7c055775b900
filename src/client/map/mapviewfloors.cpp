/*
 * Chooses the range of floors a map view shows and how far a floor has faded in or out. A smaller
 * z is higher up, so the first visible floor is the topmost one, found above ground by climbing
 * from the squares around the camera until a tile blocks the view. A locked floor replaces that
 * search, while for the last visible floor it can only push the limit deeper. Fading compares a
 * floor with the cached first visible floor.
 */
#include "client/game/gameconfig.h"
#include "client/map/map.h"
#include "client/map/mapview.h"
#include "client/map/tile.h"

#include <algorithm>

namespace {

// Whether a tile on the way up from the camera's surroundings hides the floors above it.
bool limitsView(const Position& position, bool freeView)
{
    const TilePtr& tile = g_map.getTile(position);
    return tile && tile->limitsFloorsView(freeView);
}

} // namespace

uint8_t MapView::calcFirstVisibleFloor(bool checkLimits)
{
    const int maxZ = g_gameConfig.getMapMaxZ();
    if (m_lockedFirstVisibleFloor != kNoLockedFloor) return static_cast<uint8_t>(std::min<int>(m_lockedFirstVisibleFloor, maxZ));

    const int seaFloor = g_gameConfig.getMapSeaFloor();
    int z = seaFloor;
    const Position camera = getCameraPosition();
    if (camera.isValid()) {
        if (camera.z > seaFloor) {
            z = std::max(camera.z - g_gameConfig.getMapAwareUndergroundFloorRange(),
                         static_cast<int>(g_gameConfig.getMapUndergroundFloor()));
        } else {
            z = 0;
            for (int dx = -1; checkLimits && dx <= 1 && z < camera.z; ++dx) {
                for (int dy = -1; dy <= 1 && z < camera.z; ++dy) {
                    const bool centre = dx == 0 && dy == 0;
                    const bool orthogonal = dx == 0 || dy == 0;
                    const Position position = camera.translated(dx, dy);
                    const bool lookPossible = g_map.isLookPossible(position);
                    // Diagonal squares are never checked, and a direct neighbour counts only if it
                    // can be looked through; the camera's own square counts regardless.
                    if (!orthogonal || (!centre && !lookPossible)) continue;

                    // The square physically above, and the one drawn over it from the floor above.
                    Position above = position;
                    Position covering = position;
                    // Climbing ends at the limit found so far, so a later square can only move z
                    // deeper. With the camera on 7 and a blocking tile on 5, z becomes 6 and floor
                    // 5 stays hidden.
                    while (covering.coveredUp(1) && above.up(1) && above.z >= z) {
                        if (limitsView(above, !lookPossible)) {
                            z = above.z + 1;
                            break;
                        }
                        if (limitsView(covering, lookPossible)) {
                            z = covering.z + 1;
                            break;
                        }
                    }
                }
            }
        }
    }
    return static_cast<uint8_t>(std::min(z, maxZ));
}

uint8_t MapView::calcLastVisibleFloor()
{
    const int seaFloor = g_gameConfig.getMapSeaFloor();
    int z = seaFloor;
    const Position camera = getCameraPosition();
    if (camera.isValid() && camera.z > seaFloor) z = camera.z + g_gameConfig.getMapAwareUndergroundFloorRange();
    if (m_lockedFirstVisibleFloor != kNoLockedFloor) z = std::max<int>(m_lockedFirstVisibleFloor, z);
    return static_cast<uint8_t>(std::min<int>(z, g_gameConfig.getMapMaxZ()));
}

float MapView::getFadeLevel(uint8_t floor) const
{
    // Returning here also keeps a fading time of 0 out of the division below.
    if (m_floorViewMode != Mwk::FloorViewFade || m_floorFading == 0 || floor >= m_floors.size()) return 1.0f;
    const float elapsed = static_cast<float>(m_floors[floor].fadeTimer.ticksElapsed());
    const float fading = std::clamp(elapsed / static_cast<float>(m_floorFading), 0.0f, 1.0f);
    // A quarter of the way through, a floor in range gets 0.25 and one above the first visible
    // floor 0.75.
    return floor < m_cachedFirstVisibleFloor ? 1.0f - fading : fading;
}
