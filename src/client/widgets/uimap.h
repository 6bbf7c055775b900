#pragma once

#include "client/game-objects/position.h"
#include "client/map/mapview.h"
#include "framework/geometry/rect.h"
#include "framework/ui/uiwidget.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The widget that shows the game world through a map view of its own, registered with g_map for the widget's
// lifetime. It fits the map picture into its padding rectangle, keeps the zoom (how many tiles tall the
// visible area is), turns mouse points into map positions, records the map's four pools when the client's
// draw hooks ask, and in the interface pool draws a frame around the map and a hole the map shows through.
class UIMap : public UIWidget
{
public:
    UIMap();
    ~UIMap() override;
    UIMap(const UIMap&) = delete;
    UIMap& operator=(const UIMap&) = delete;

    // Records one of the map's pools (MAP to FOREGROUND_MAP) into the calling thread; any other does nothing.
    void draw(DrawPoolType pool);
    void drawSelf(DrawPoolType pool) override;

    // Clamped to the zoom bounds; fires nothing and answers false.
    bool setZoom(int zoom);
    // Smooth zoom: the tile count rounds up to an odd one and the view shows the fraction. Fires
    // "onZoomChange" when the tile count changed.
    bool setFloatZoom(float zoom);
    // Two tiles at a time, one at the last step before a bound; false at the bound.
    bool zoomIn();
    bool zoomOut();
    int getZoom() const { return m_zoom; }
    float getFloatZoom() const { return m_floatZoom; }
    void setMaxZoomIn(uint16_t maxZoomIn) { m_maxZoomIn = maxZoomIn; }
    void setMaxZoomOut(uint16_t maxZoomOut) { m_maxZoomOut = maxZoomOut; }
    uint16_t getMaxZoomIn() const { return m_maxZoomIn; }
    uint16_t getMaxZoomOut() const { return m_maxZoomOut; }

    // Also becomes the aspect ratio the map area keeps; the zoom stays.
    void setVisibleDimension(const Size& visibleDimension);
    const Size& getVisibleDimension() const { return m_mapView->getVisibleDimension(); }
    void setKeepAspectRatio(bool keep);
    bool isKeepAspectRatioEnabled() const { return m_keepAspectRatio; }
    void setLimitVisibleRange(bool limit);
    bool isLimitVisibleRangeEnabled() const { return m_limitVisibleRange; }
    void setLimitVisibleDimension(bool limit);
    bool isLimitedVisibleDimension() const { return m_mapView->isLimitedVisibleDimension(); }
    void setDrawViewportEdge(bool draw);

    // The map square under a point of the interface; invalid outside the map area.
    Position getPosition(const Point& point) { return m_mapView->getPosition(point); }
    TilePtr getTile(const Point& point) { return m_mapView->getTile(getPosition(point)); }
    // Only squares of the camera's floor.
    bool isInRange(const Position& position) { return m_mapView->isInRange(position, false); }

    const MapViewPtr& getMapView() const { return m_mapView; }
    const Rect& getMapRect() const { return m_mapRect; }
    const Rect& getFramebufferRect() const { return m_framebufferRect; }
    float getAspectRatio() const { return m_aspectRatio; }
    // Where the map view goes on the screen this frame; the client's first draw hook runs it.
    void updateMapView() { m_mapView->updateRect(m_framebufferRect); }

    // What scripts set on the map view through the widget.
    void movePixels(int x, int y) { m_mapView->move(x, y); }
    void followCreature(const CreaturePtr& creature) { m_mapView->followCreature(creature); }
    const CreaturePtr& getFollowingCreature() const { return m_mapView->getFollowingCreature(); }
    void setCameraPosition(const Position& position) { m_mapView->setCameraPosition(position); }
    Position getCameraPosition() { return m_mapView->getCameraPosition(); }
    void lockVisibleFloor(int floor) { m_mapView->lockVisibleFloor(floor); }
    void unlockVisibleFloor() { m_mapView->unlockVisibleFloor(); }
    void setFloorViewMode(Mwk::FloorViewMode mode) { m_mapView->setFloorViewMode(mode); }
    Mwk::FloorViewMode getFloorViewMode() const { return m_mapView->getFloorViewMode(); }
    void setAntiAliasingMode(Mwk::AntialiasingMode mode) { m_mapView->setAntiAliasingMode(mode); }
    void setShader(std::string_view name, float fadeIn, float fadeOut) { m_mapView->setShader(name, fadeIn, fadeOut); }
    PainterShaderProgramPtr getShader() const { return m_mapView->getShader(); }
    PainterShaderProgramPtr getNextShader() const { return m_mapView->getNextShader(); }
    bool isSwitchingShader() const { return m_mapView->isSwitchingShader(); }
    void setMinimumAmbientLight(float intensity) { m_mapView->setMinimumAmbientLight(intensity); }
    float getMinimumAmbientLight() const { return m_mapView->getMinimumAmbientLight(); }
    void setShadowFloorIntensity(float intensity) { m_mapView->setShadowFloorIntensity(intensity); }
    void setDrawLights(bool enable) { m_mapView->setDrawLights(enable); }
    bool isDrawingLights() const { return m_mapView->isDrawingLights(); }
    void setDrawNames(bool enable) { m_mapView->setDrawNames(enable); }
    bool isDrawingNames() const { return m_mapView->isDrawingNames(); }
    void setDrawHealthBars(bool enable) { m_mapView->setDrawHealthBars(enable); }
    bool isDrawingHealthBars() const { return m_mapView->isDrawingHealthBars(); }
    void setDrawManaBar(bool enable) { m_mapView->setDrawManaBar(enable); }
    bool isDrawingManaBar() const { return m_mapView->isDrawingManaBar(); }
    void setDrawOwnName(bool enable) { m_mapView->setDrawOwnName(enable); }
    void setDrawOwnHealthBars(bool enable) { m_mapView->setDrawOwnHealthBars(enable); }
    void setDrawOwnManaBar(bool enable) { m_mapView->setDrawOwnManaBar(enable); }
    void setDrawOwnHarmonyBar(bool enable) { m_mapView->setDrawOwnHarmonyBar(enable); }
    void setDrawOwnMarks(bool enable) { m_mapView->setDrawOwnMarks(enable); }
    bool isDrawingOwnMarks() const { return m_mapView->isDrawingOwnMarks(); }
    void setDrawOtherNames(bool enable) { m_mapView->setDrawOtherNames(enable); }
    void setDrawOtherHealthBars(bool enable) { m_mapView->setDrawOtherHealthBars(enable); }
    void setDrawOtherNpcIcons(bool enable) { m_mapView->setDrawOtherNpcIcons(enable); }
    void setDrawOtherMarks(bool enable) { m_mapView->setDrawOtherMarks(enable); }
    void setDrawHarmony(bool enable) { m_mapView->setDrawHarmony(enable); }
    void setDrawHighlightTarget(bool enable) { m_mapView->setDrawHighlightTarget(enable); }
    void setCursorAnimations(bool enable) { m_mapView->setCursorAnimations(enable); }
    void setCrosshairTexture(const std::string& path) { m_mapView->setCrosshairTexture(path); }
    void setFloorFading(uint16_t milliseconds) { m_mapView->setFloorFading(milliseconds); }
    void clearTiles() { m_mapView->clearTiles(); }
    std::vector<CreaturePtr> getSpectators(bool multiFloor) { return m_mapView->getSpectators(multiFloor); }
    std::vector<CreaturePtr> getSightSpectators(bool multiFloor)
    {
        return m_mapView->getSightSpectators(multiFloor);
    }

protected:
    void onStyleApply(const std::string& styleName, const MWMLNodePtr& styleNode) override;
    void onGeometryChange(const Rect& oldRect, const Rect& newRect) override;
    void onHoverChange(bool hovered) override;
    bool onMouseMove(const Point& mousePos, const Point& mouseMoved) override;

private:
    void updateMapRect();
    void updateVisibleDimension();
    // Towards fewer tiles (-1) or more (1).
    bool stepZoom(int direction);
    // Whole-tile zoom steps; the view shows whole tiles again.
    void applyZoom(int zoom);
    void fireZoomChange(int zoom, int oldZoom);
    void resetCursor();

    MapViewPtr m_mapView;
    Rect m_mapRect{0, 0, 1, 1};
    Rect m_framebufferRect;
    float m_aspectRatio;
    bool m_keepAspectRatio{true};
    bool m_limitVisibleRange{false};
    uint16_t m_maxZoomIn{3};
    uint16_t m_maxZoomOut{513};
    uint16_t m_zoom;
    float m_floatZoom;
};

using UIMapPtr = std::shared_ptr<UIMap>;
