/*
 * Sets up a map view and keeps its state in step with the world. The constructor takes the current
 * ambient light and sizes the floor lists before it asks for the first visible dimension. Map
 * events do no heavy work here: they raise flags that later steps read, such as the light cover
 * flag that drawLights consumes.
 */
#include "client/map/mapview.h"

#include "client/game-objects/creature.h"
#include "client/game/gameconfig.h"
#include "client/map/lightview.h"
#include "client/map/map.h"
#include "client/map/tile.h"
#include "framework/app/graphicalapplication.h"
#include "framework/app/threadpool.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/mouse.h"
#include "framework/graphics/textures/texturemanager.h"
#include "framework/render/drawpool/drawpoolmanager.h"

#include <algorithm>

MapView::MapView(MaxTextureSize maxTextureSize)
    : m_maxTextureSize(std::move(maxTextureSize)), m_lightView(std::make_unique<LightView>(Size(-1, -1))),
      m_mapPool(g_drawPool.get(DrawPoolType::MAP))
{
    // Not owned: a mouse given later through setMouse must outlive its use by the view.
    m_mouse = &g_mouse;
    const Light& light = g_map.getLight();
    m_currentLight = {Color::from8bit(light.color), static_cast<float>(light.intensity)};
    // Starting with target and current light equal means the view opens without a transition.
    m_targetLight = m_currentLight;
    m_lightInitialized = light.intensity != 0;

    // Floors run from 0 to the maximum inclusive, so a maximum of 15 gives 16 entries.
    const size_t floorCount = static_cast<size_t>(g_gameConfig.getMapMaxZ()) + 1;
    m_floors.resize(floorCount);
    // One full set of floors for each pool thread.
    m_threadFloors.resize(g_asyncPool.threadCount());
    for (std::vector<VisibleFloor>& floors : m_threadFloors)
        floors.resize(floorCount);

    setVisibleDimension({15, 11});
}

// The creature outlives the view: marked as followed, it would step on every logic iteration for no camera.
MapView::~MapView()
{
    if (m_followingCreature) m_followingCreature->setCameraFollowing(false);
}

int MapView::maxTextureSize() const
{
    return m_maxTextureSize ? m_maxTextureSize() : g_graphics.getMaxTextureSize();
}

void MapView::setScaleCreatureInformationByView(bool enable)
{
    m_scaleCreatureInformationByView = enable;
    if (!enable) g_app.setCreatureInformationScale(1.0f);
}

void MapView::setCrosshairTexture(const std::string& path)
{
    m_crosshairTexture = path.empty() ? nullptr : g_textures.getTexture(path);
}

void MapView::addForegroundTile(const TilePtr& tile)
{
    if (std::find(m_foregroundTiles.begin(), m_foregroundTiles.end(), tile) == m_foregroundTiles.end())
        m_foregroundTiles.push_back(tile);
}

void MapView::removeForegroundTile(const TilePtr& tile)
{
    const auto it = std::find(m_foregroundTiles.begin(), m_foregroundTiles.end(), tile);
    if (it != m_foregroundTiles.end()) m_foregroundTiles.erase(it);
}

void MapView::onMapCenterChange(const Position& /*position*/)
{
    requestUpdateVisibleTiles();
}

void MapView::onTileUpdate(const Position& position, const ThingPtr& thing, TileOperation operation)
{
    if (thing && thing->isOpaque()) {
        // Both adding and removing an opaque thing change what blocks light, but just a removal
        // can uncover tiles that were hidden.
        if (operation == TileOperation::Removed) m_resetCoveredCache = true;
        m_resetLightCover = true;
    }
    if (operation == TileOperation::Cleaned) {
        // The highlight is dropped with the cleaned tile, since m_highlightTile would otherwise
        // keep that tile alive and selected.
        if (m_highlightTile && m_highlightTile->getPosition() == position) releaseHighlightTile();
        requestUpdateVisibleTiles();
    }
}

void MapView::releaseHighlightTile()
{
    if (!m_highlightTile) return;
    // Unselecting comes first because the pointer is gone after the reset.
    m_highlightTile->unselect();
    m_highlightTile.reset();
}
