/*
 * Draws the minimap and carries zoom, camera and floor changes on to the child layout and to
 * scripts. The camera position and the scale are the shared state: drawing and the tile
 * conversions read both together with the padding rectangle. A changed zoom or camera position is
 * stored first, then the layout is updated, then the script field is called, so a script that asks
 * for the state in its callback gets the new one.
 */
#include "client/widgets/uiminimap.h"

#include "client/game/luavaluecasts_game.h"
#include "client/map/minimap.h"
#include "client/map/satellitemap.h"
#include "client/widgets/uimapanchorlayout.h"
#include "framework/core/markup/mwmlnode.h"
#include "framework/luaengine/luacallfield.h"

#include <algorithm>
#include <cmath>

void UIMinimap::drawSelf(DrawPoolType pane)
{
    UIWidget::drawSelf(pane);
    if (pane != DrawPoolType::FOREGROUND) return;
    // A layout that is already set stays; if it is of another class, the pinning methods below
    // find no map anchor layout and do nothing.
    if (!getLayout()) setLayout(std::make_shared<UIMapAnchorLayout>(static_self_cast<UIWidget>()));

    const Rect rect = getPaddingRect();
    const int floor = m_cameraPosition.z;
    // Satellite chunks come first, then static minimap chunks. A mode that is on but has no chunks
    // for this floor falls through to the next choice, down to the remembered tiles.
    if (m_satelliteMode && g_satelliteMap.hasChunksForView(floor))
        g_satelliteMap.draw(rect, m_cameraPosition, m_scale, getColor(), m_floorSeparatorOpacity);
    else if (m_useStaticMinimap && g_satelliteMap.hasMinimapChunksForFloor(floor))
        g_satelliteMap.drawMinimap(rect, m_cameraPosition, m_scale, getColor());
    else
        g_minimap.draw(rect, m_cameraPosition, m_scale, getColor());
}

bool UIMinimap::setZoom(int8_t zoom)
{
    // Tested before the bounds, so the current zoom is accepted even if the bounds have since
    // moved past it.
    if (zoom == m_zoom) return true;
    if (zoom < m_minZoom || zoom > m_maxZoom) return false;
    const int8_t oldZoom = m_zoom;
    m_zoom = zoom;
    // The scale is two to the power of the zoom: 3 gives 8, 0 gives 1 and -2 gives 1 / 4 = 0.25.
    m_scale = zoom > 0 ? std::ldexp(1.0f, zoom) : 1 / std::ldexp(1.0f, -zoom);
    updateLayout();
    onZoomChange(zoom, oldZoom);
    return true;
}

void UIMinimap::setScale(float scale)
{
    // Zero and negative scales become 0.01.
    m_scale = std::max(scale, 0.01f);
}

void UIMinimap::setCameraPosition(const Position& position)
{
    if (position == m_cameraPosition) return;
    const Position oldPosition = m_cameraPosition;
    m_cameraPosition = position;
    updateLayout();
    onCameraPositionChange(position, oldPosition);
}

bool UIMinimap::moveFloor(int up)
{
    // Moves a copy, so a refused step leaves the camera untouched and an accepted one passes
    // through the setter with its layout update and callback.
    Position moved = m_cameraPosition;
    if (!moved.up(up)) return false;
    setCameraPosition(moved);
    return true;
}

bool UIMinimap::floorUp()
{
    return moveFloor(1);
}

bool UIMinimap::floorDown()
{
    return moveFloor(-1);
}

void UIMinimap::setFloorSeparatorOpacity(float opacity)
{
    m_floorSeparatorOpacity = std::clamp(opacity, 0.0f, 1.0f);
}

Point UIMinimap::getTilePoint(const Position& position) const
{
    return g_minimap.getTilePoint(position, getPaddingRect(), m_cameraPosition, m_scale);
}

Position UIMinimap::getTilePosition(const Point& point) const
{
    return g_minimap.getTilePosition(point, getPaddingRect(), m_cameraPosition, m_scale);
}

Rect UIMinimap::getTileRect(const Position& position) const
{
    return g_minimap.getTileRect(position, getPaddingRect(), m_cameraPosition, m_scale);
}

void UIMinimap::anchorPosition(const UIWidgetPtr& widget, Fw::AnchorEdge anchoredEdge, const Position& position,
                               Fw::AnchorEdge hookedEdge)
{
    if (const auto layout = std::dynamic_pointer_cast<UIMapAnchorLayout>(getLayout()))
        layout->addPositionAnchor(widget, anchoredEdge, position, hookedEdge);
}

void UIMinimap::fillPosition(const UIWidgetPtr& widget, const Position& position)
{
    if (const auto layout = std::dynamic_pointer_cast<UIMapAnchorLayout>(getLayout()))
        layout->fillPosition(widget, position);
}

void UIMinimap::centerInPosition(const UIWidgetPtr& widget, const Position& position)
{
    if (const auto layout = std::dynamic_pointer_cast<UIMapAnchorLayout>(getLayout()))
        layout->centerInPosition(widget, position);
}

void UIMinimap::onStyleApply(const std::string& styleName, const MWMLNodePtr& styleNode)
{
    UIWidget::onStyleApply(styleName, styleNode);
    // Tags take effect in their order: with the default upper bound of 5, a zoom of 6 is accepted
    // if max-zoom 6 stands before it and refused if it stands after.
    for (const MWMLNodePtr& node : styleNode->children()) {
        const std::string& tag = node->tag();
        if (tag == "zoom")
            setZoom(static_cast<int8_t>(node->value<int>()));
        else if (tag == "max-zoom")
            m_maxZoom = static_cast<int8_t>(node->value<int>());
        else if (tag == "min-zoom")
            m_minZoom = static_cast<int8_t>(node->value<int>());
    }
}

void UIMinimap::onZoomChange(int zoom, int oldZoom)
{
    callLuaField("onZoomChange", zoom, oldZoom);
}

void UIMinimap::onCameraPositionChange(const Position& position, const Position& oldPosition)
{
    callLuaField("onCameraPositionChange", position, oldPosition);
}

void UIMinimap::updateLayout()
{
    // Before the first foreground draw there may be no layout to update.
    if (getLayout()) getLayout()->update();
}
