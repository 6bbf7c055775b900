#pragma once

#include "client/game-objects/position.h"
#include "framework/ui/uiwidget.h"

#include <cstdint>

// Shows the minimap around a camera position at a scale that doubles or halves with each zoom step: the tiles
// `g_minimap` remembers, or, when switched to them and present for the floor, the pre-rendered satellite or
// minimap chunks of `g_satelliteMap`. Children can be pinned to map positions through its map anchor layout,
// which its first foreground draw installs.
class UIMinimap : public UIWidget
{
public:
    void drawSelf(DrawPoolType pane) override;

    // Refused outside the zoom bounds; true when stored or already equal. Sets the scale, updates the layout and
    // fires "onZoomChange".
    bool setZoom(int8_t zoom);
    bool zoomIn() { return setZoom(static_cast<int8_t>(m_zoom + 1)); }
    bool zoomOut() { return setZoom(static_cast<int8_t>(m_zoom - 1)); }
    void setMixZoom(int8_t minZoom) { m_minZoom = minZoom; }
    void setMaxZoom(int8_t maxZoom) { m_maxZoom = maxZoom; }
    int8_t getZoom() const { return m_zoom; }
    int8_t getMinZoom() const { return m_minZoom; }
    int8_t getMaxZoom() const { return m_maxZoom; }
    // At least 0.01; the zoom step stays as it was.
    void setScale(float scale);
    float getScale() const { return m_scale; }

    // Updates the layout and fires "onCameraPositionChange" when the position differs.
    void setCameraPosition(const Position& position);
    const Position& getCameraPosition() const { return m_cameraPosition; }
    // One floor up (z - 1) or down (z + 1); false when that floor is not on the map.
    bool floorUp();
    bool floorDown();

    // Clamped to 0..1.
    void setFloorSeparatorOpacity(float opacity);
    float getFloorSeparatorOpacity() const { return m_floorSeparatorOpacity; }
    void setSatelliteMode(bool enable) { m_satelliteMode = enable; }
    bool isSatelliteMode() const { return m_satelliteMode; }
    void setUseStaticMinimap(bool enable) { m_useStaticMinimap = enable; }
    bool isUsingStaticMinimap() const { return m_useStaticMinimap; }

    // Between points of the padding rectangle and map positions, as the widget draws them.
    Point getTilePoint(const Position& position) const;
    Position getTilePosition(const Point& point) const;
    Rect getTileRect(const Position& position) const;

    // Pin a child to a map position; nothing before the first draw has installed the map anchor layout.
    void anchorPosition(const UIWidgetPtr& widget, Fw::AnchorEdge anchoredEdge, const Position& position,
                        Fw::AnchorEdge hookedEdge);
    void fillPosition(const UIWidgetPtr& widget, const Position& position);
    void centerInPosition(const UIWidgetPtr& widget, const Position& position);

protected:
    void onStyleApply(const std::string& styleName, const MWMLNodePtr& styleNode) override;
    virtual void onZoomChange(int zoom, int oldZoom);
    virtual void onCameraPositionChange(const Position& position, const Position& oldPosition);

private:
    bool moveFloor(int up);
    void updateLayout();

    Position m_cameraPosition;
    float m_scale{1};
    int8_t m_zoom{0};
    int8_t m_minZoom{-5};
    int8_t m_maxZoom{5};
    float m_floorSeparatorOpacity{1};
    bool m_satelliteMode{false};
    bool m_useStaticMinimap{false};
};
