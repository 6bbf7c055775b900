#pragma once

#include "client/game-objects/position.h"
#include "framework/ui/layouts/uianchor.h"
#include "framework/ui/layouts/uianchorlayout.h"

#include <cstdint>
#include <memory>

// An anchor whose target is the tile rectangle of a map position in the minimap that owns the layout, so the
// anchored child follows the position when the camera or the zoom changes.
class UIPositionAnchor : public UIAnchor
{
public:
    UIPositionAnchor(Fw::AnchorEdge anchoredEdge, const Position& hookedPosition, Fw::AnchorEdge hookedEdge)
        : UIAnchor(anchoredEdge, {}, hookedEdge), m_hookedPosition(hookedPosition)
    {}

    // The minimap itself.
    UIWidgetPtr getHookedWidget(const UIWidgetPtr& widget, const UIWidgetPtr& parentWidget) override;
    // The hooked edge of the position's tile rectangle; 0 when the tile is not shown (another floor, no area).
    int64_t getHookedPoint(const UIWidgetPtr& hookedWidget, const UIWidgetPtr& parentWidget) override;

    const Position& getHookedPosition() const { return m_hookedPosition; }

private:
    Position m_hookedPosition;
};

// The layout of a minimap: anchors to widget edges as usual, and anchors to map positions.
class UIMapAnchorLayout : public UIAnchorLayout
{
public:
    using UIAnchorLayout::UIAnchorLayout;

    // Replaces an anchor of the same anchored edge; nothing for an empty widget.
    void addPositionAnchor(const UIWidgetPtr& widget, Fw::AnchorEdge anchoredEdge, const Position& hookedPosition,
                           Fw::AnchorEdge hookedEdge);
    void centerInPosition(const UIWidgetPtr& widget, const Position& position);
    void fillPosition(const UIWidgetPtr& widget, const Position& position);
};
using UIMapAnchorLayoutPtr = std::shared_ptr<UIMapAnchorLayout>;
