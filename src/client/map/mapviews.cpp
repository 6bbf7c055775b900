/*
 * Passes changes of the map on to the views in m_mapViews: tile updates, camera moves, key
 * releases and light. Each notification walks a copy of that list, so views can be removed during
 * a call without upsetting the loop; one removed halfway may still be called in that round.
 */
#include "client/game-objects/thing.h"
#include "client/map/map.h"
#include "framework/render/drawpool/drawpoolmanager.h"

#include <algorithm>
#include <vector>

void Map::removeMapView(const MapObserverPtr& view)
{
    const auto it = std::find(m_mapViews.begin(), m_mapViews.end(), view);
    if (it != m_mapViews.end()) m_mapViews.erase(it);
}

void Map::notifyTileUpdate(const Position& position, const ThingPtr& thing, TileOperation operation)
{
    if (!position.isMapPosition()) return;
    // A view may be removed by what it does on hearing the change.
    for (const MapObserverPtr& view : std::vector(m_mapViews))
        view->onTileUpdate(position, thing, operation);
    // Runs after the views and looks the tile up afresh. Changes without a thing, or with one that
    // is no item, reach the views but not the hook.
    if (thing && thing->isItem() && m_minimapHook) m_minimapHook(position, getTile(position));
}

void Map::notifyCameraMove(const Point& offset)
{
    g_drawPool.repaint(DrawPoolType::CREATURE_INFORMATION);
    g_drawPool.repaint(DrawPoolType::FOREGROUND_MAP);
    for (const MapObserverPtr& view : std::vector(m_mapViews))
        view->onCameraMove(offset);
}

void Map::notifyInputEvent(const InputEvent& event)
{
    for (const MapObserverPtr& view : std::vector(m_mapViews))
        view->onKeyRelease(event);
}

void Map::setLight(const Light& light)
{
    m_light = light;
    for (const MapObserverPtr& view : std::vector(m_mapViews))
        view->onGlobalLightChange(light);
}
