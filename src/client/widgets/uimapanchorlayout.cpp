/*
 * Lets widgets on a minimap be anchored to map positions instead of to other widgets.
 * UIMapAnchorLayout adds a UIPositionAnchor to the widget's anchor group, and when the layout asks
 * for the hooked point, the anchor gets the tile's rectangle from the minimap and returns the
 * wanted edge.
 */
#include "client/widgets/uimapanchorlayout.h"

#include "client/widgets/uiminimap.h"

UIWidgetPtr UIPositionAnchor::getHookedWidget(const UIWidgetPtr& /*widget*/, const UIWidgetPtr& parentWidget)
{
    // A map position is no widget, so the parent, which is to be the minimap, stands in as the
    // hook.
    return parentWidget;
}

int64_t UIPositionAnchor::getHookedPoint(const UIWidgetPtr& hookedWidget, const UIWidgetPtr& /*parentWidget*/)
{
    // A script may hand the layout to a widget of another kind: it then has no tiles to hook.
    const auto minimap = std::dynamic_pointer_cast<UIMinimap>(hookedWidget);
    if (!minimap) return 0;
    const Rect tile = minimap->getTileRect(m_hookedPosition);
    // A reversed rectangle means there is no tile to hook, and the point falls back to 0.
    if (tile.x1 > tile.x2 || tile.y1 > tile.y2) return 0;
    switch (getHookedEdge()) {
    case Fw::AnchorTop:
        return tile.y1;
    case Fw::AnchorBottom:
        return tile.y2;
    case Fw::AnchorLeft:
        return tile.x1;
    case Fw::AnchorRight:
        return tile.x2;
    case Fw::AnchorVerticalCenter:
        // Halved as an offset from the first edge: 10 to 15 gives 12.
        return tile.y1 + (tile.y2 - tile.y1) / 2;
    case Fw::AnchorHorizontalCenter:
        return tile.x1 + (tile.x2 - tile.x1) / 2;
    default:
        return 0;
    }
}

void UIMapAnchorLayout::addPositionAnchor(const UIWidgetPtr& widget, Fw::AnchorEdge anchoredEdge,
                                          const Position& hookedPosition, Fw::AnchorEdge hookedEdge)
{
    if (!widget) return;
    anchorGroupFor(widget).addAnchor(std::make_shared<UIPositionAnchor>(anchoredEdge, hookedPosition, hookedEdge));
    // The layout is updated after each anchor, so fillPosition does this four times.
    update();
}

void UIMapAnchorLayout::centerInPosition(const UIWidgetPtr& widget, const Position& position)
{
    addPositionAnchor(widget, Fw::AnchorHorizontalCenter, position, Fw::AnchorHorizontalCenter);
    addPositionAnchor(widget, Fw::AnchorVerticalCenter, position, Fw::AnchorVerticalCenter);
}

void UIMapAnchorLayout::fillPosition(const UIWidgetPtr& widget, const Position& position)
{
    addPositionAnchor(widget, Fw::AnchorLeft, position, Fw::AnchorLeft);
    addPositionAnchor(widget, Fw::AnchorRight, position, Fw::AnchorRight);
    addPositionAnchor(widget, Fw::AnchorTop, position, Fw::AnchorTop);
    addPositionAnchor(widget, Fw::AnchorBottom, position, Fw::AnchorBottom);
}
