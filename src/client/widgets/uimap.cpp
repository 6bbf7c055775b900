/*
 * Keeps three things in step: the zoom in tiles, the size in tiles that the map view shows, and
 * the rectangle the map fills in the widget. Zoom changes go through updateVisibleDimension and
 * geometry changes through updateMapRect. Each of these two calls the other only for one value of
 * m_keepAspectRatio, so the chain ends after one hop. Drawing is split: draw records the map's own
 * pools, while drawSelf cuts the hole in the interface through which they are seen.
 */
#include "client/widgets/uimap.h"

#include "client/map/lightview.h"
#include "client/map/map.h"
#include "framework/core/markup/mwmlnode.h"
#include "framework/graphics/mouse.h"
#include "framework/luaengine/luacallfield.h"
#include "framework/platform/platformwindow.h"
#include "framework/render/drawpool/drawpoolmanager.h"

#include <GL/glew.h>
#include <algorithm>
#include <cmath>

namespace {
// Raised to the next odd number: a view is centred on one square.
int uiMapOddUp(int value)
{
    return value % 2 == 0 ? value + 1 : value;
}
} // namespace

// The zoom and the aspect ratio have no default in the class, so they are taken here from the
// view's starting dimension before anything can read them.
UIMap::UIMap() : m_mapView(std::make_shared<MapView>())
{
    g_map.addMapView(m_mapView);
    const Size& dimension = m_mapView->getVisibleDimension();
    m_zoom = static_cast<uint16_t>(dimension.height());
    m_floatZoom = m_zoom;
    m_aspectRatio = static_cast<float>(dimension.width()) / static_cast<float>(dimension.height());
    setDraggable(true);
}

UIMap::~UIMap()
{
    // The map was given this view in the constructor; the two calls must stay paired, or the map
    // would go on holding the view of a widget that is gone.
    g_map.removeMapView(m_mapView);
}

void UIMap::draw(DrawPoolType pool)
{
    const MapViewPtr& view = m_mapView;
    switch (pool) {
    case DrawPoolType::MAP:
        g_drawPool.preDraw(pool, [&view] { view->drawFloor(); }, [&view] { view->registerEvents(); },
                           view->getRect(), view->getFramebufferSource(), Color::black);
        return;
    case DrawPoolType::CREATURE_INFORMATION:
        g_drawPool.preDraw(pool, [&view] { view->drawCreatureInformation(); });
        return;
    case DrawPoolType::LIGHT:
        g_drawPool.preDraw(pool, [&view] {
            LightView* light = view->getLightView();
            // Cleared before the lights are added, so that those of the frame before do not pile
            // up.
            light->clear();
            view->drawLights();
            light->draw(view->getRect(), view->getFramebufferSource());
        });
        return;
    case DrawPoolType::FOREGROUND_MAP:
        g_drawPool.preDraw(pool, [this] { m_mapView->drawForeground(m_framebufferRect); });
        return;
    default:
        return;
    }
}

void UIMap::drawSelf(DrawPoolType pool)
{
    UIWidget::drawSelf(pool);
    if (pool != DrawPoolType::FOREGROUND) return;
    Rect frame = m_mapRect;
    // The frame lies one pixel outside the map picture, in the margin that updateMapRect leaves
    // free.
    frame.expand(1, 1, 1, 1);
    g_drawPool.addBoundingRect(frame, Color::black);
    // The hole replaces what lies below instead of blending over it, so the map pool shows through.
    g_drawPool.addAction([] { glDisable(GL_BLEND); }, DrawObjectKind::MapAreaBegin);
    g_drawPool.addFilledRect(m_mapRect, Color::alpha);
    g_drawPool.getCurrentPool().setMapHoleRect(m_mapRect);
    // Blending must come back on here, or whatever is drawn later in this pool would overwrite
    // instead of blend.
    g_drawPool.addAction([] { glEnable(GL_BLEND); }, DrawObjectKind::MapAreaEnd);
}

bool UIMap::setZoom(int zoom)
{
    // Clamping needs m_maxZoomIn to be no greater than m_maxZoomOut; the setters of the bounds do
    // not compare them.
    applyZoom(std::clamp(zoom, static_cast<int>(m_maxZoomIn), static_cast<int>(m_maxZoomOut)));
    return false;
}

bool UIMap::setFloatZoom(float zoom)
{
    const float clamped =
        std::clamp(zoom, static_cast<float>(m_maxZoomIn), static_cast<float>(m_maxZoomOut));
    const int oldZoom = m_zoom;
    m_floatZoom = clamped;
    // With 11.2 tiles wanted, the count goes up to 12 and then to the odd 13, and the view shows
    // 11.2 / 13, about 0.86 of it. A zoom of 0 becomes 1 tile, so the division below has no zero
    // divisor. The new count must be stored before updateVisibleDimension, which reads it.
    m_zoom = static_cast<uint16_t>(uiMapOddUp(static_cast<int>(std::ceil(clamped))));
    updateVisibleDimension();
    m_mapView->requestUpdateRect();
    m_mapView->setZoomFraction(std::clamp(m_floatZoom / static_cast<float>(m_zoom), 0.05f, 1.0f));
    if (m_zoom != oldZoom) fireZoomChange(m_zoom, oldZoom);
    return true;
}

bool UIMap::zoomIn()
{
    return stepZoom(-1);
}

bool UIMap::zoomOut()
{
    return stepZoom(1);
}

bool UIMap::stepZoom(int direction)
{
    // Only the bound the step heads for: a widget whose bounds moved can still step back inside.
    const auto beyondBounds = [this, direction](int zoom) {
        return direction < 0 ? zoom < m_maxZoomIn : zoom > m_maxZoomOut;
    };
    // With a lower bound of 3, zooming in from 4 would reach 2, so the step shrinks to one and
    // ends at 3. From 3 even one tile is too far, and the zoom stays with no event fired.
    const int step = beyondBounds(m_zoom + 2 * direction) ? direction : 2 * direction;
    if (beyondBounds(m_zoom + step)) return false;
    const int oldZoom = m_zoom;
    applyZoom(m_zoom + step);
    fireZoomChange(m_zoom, oldZoom);
    return true;
}

void UIMap::applyZoom(int zoom)
{
    m_zoom = static_cast<uint16_t>(zoom);
    m_floatZoom = m_zoom;
    // Undoes the fraction a smooth zoom may have left; otherwise the view would go on showing only
    // part of its tiles.
    m_mapView->setZoomFraction(1.0f);
    m_mapView->requestUpdateRect();
    updateVisibleDimension();
}

void UIMap::fireZoomChange(int zoom, int oldZoom)
{
    callLuaField("onZoomChange", zoom, oldZoom);
}

void UIMap::setVisibleDimension(const Size& visibleDimension)
{
    m_mapView->setVisibleDimension(visibleDimension);
    m_aspectRatio = static_cast<float>(visibleDimension.width()) / static_cast<float>(visibleDimension.height());
    if (m_keepAspectRatio) updateMapRect();
}

void UIMap::setKeepAspectRatio(bool keep)
{
    m_keepAspectRatio = keep;
    if (keep) {
        // The ratio is taken again from what the view shows now, as it may have followed the
        // widget's shape while the ratio was free.
        const Size& dimension = m_mapView->getVisibleDimension();
        m_aspectRatio = static_cast<float>(dimension.width()) / static_cast<float>(dimension.height());
    }
    updateMapRect();
}

void UIMap::setLimitVisibleRange(bool limit)
{
    m_limitVisibleRange = limit;
    updateVisibleDimension();
}

void UIMap::setLimitVisibleDimension(bool limit)
{
    m_mapView->setLimitVisibleDimension(limit);
    updateVisibleDimension();
}

void UIMap::setDrawViewportEdge(bool draw)
{
    m_mapView->setDrawViewportEdge(draw);
    m_mapView->forgetVisibleDimension();
    updateVisibleDimension();
}

// Fits the map area into the padding rectangle, centred, and derives the same area in scaled
// pixels for the frame buffer. With a free ratio the area fills all the room and the tile count
// follows it.
void UIMap::updateMapRect()
{
    const Rect padding = getPaddingRect();
    // One pixel is left on each side for the frame drawSelf puts around the map.
    int width = padding.width() - 2;
    int height = padding.height() - 2;
    if (m_keepAspectRatio) {
        const int tilesHigh = m_zoom;
        const int tilesWide = static_cast<int>(static_cast<float>(m_zoom) * m_aspectRatio);
        if (tilesHigh != 0 && tilesWide != 0) {
            // Width is tried first. For 400 by 300 pixels and 15 by 11 tiles, the full height
            // would need 300 * 15 / 11 = 409 pixels of width; only 400 are there, so the height
            // drops to 400 * 11 / 15 = 293.
            const int fittedWidth = height * tilesWide / tilesHigh;
            if (width < fittedWidth)
                height = width * tilesHigh / tilesWide;
            else
                width = fittedWidth;
        }
    }
    const int left = (padding.left() + padding.right()) / 2 - (width - 1) / 2;
    const int top = (padding.top() + padding.bottom()) / 2 - (height - 1) / 2;
    m_mapRect = Rect(left, top, width, height);

    const float density = g_window.getDisplayDensity();
    const auto scaled = [density](int value) { return static_cast<int>(static_cast<float>(value) * density); };
    // The map rectangle stays in interface units for drawSelf; this copy is multiplied by the
    // display density, each value cut to a whole pixel.
    m_framebufferRect = Rect(scaled(left), scaled(top), scaled(width), scaled(height));
    if (!m_keepAspectRatio) updateVisibleDimension();
}

void UIMap::updateVisibleDimension()
{
    float ratio = m_aspectRatio;
    // The map area's own shape counts only when neither the range limit nor a kept ratio fixes it.
    // The validity test keeps an empty rectangle out of the division.
    if (!m_limitVisibleRange && !m_keepAspectRatio && m_mapRect.isValid())
        ratio = static_cast<float>(m_mapRect.width()) / static_cast<float>(m_mapRect.height());
    // Both sides are made odd: zoom 12 at a ratio of 1.5 gives 18 by 12, raised to 19 by 13.
    // m_zoom itself stays 12.
    const Size dimension{uiMapOddUp(static_cast<int>(static_cast<float>(m_zoom) * ratio)), uiMapOddUp(m_zoom)};
    m_mapView->setVisibleDimension(dimension);
    if (m_keepAspectRatio) updateMapRect();
}

void UIMap::onStyleApply(const std::string& styleName, const MWMLNodePtr& styleNode)
{
    UIWidget::onStyleApply(styleName, styleNode);
    for (const MWMLNodePtr& node : styleNode->children())
        if (node->tag() == "draw-lights") setDrawLights(node->value<bool>());
}

void UIMap::onGeometryChange(const Rect& oldRect, const Rect& newRect)
{
    UIWidget::onGeometryChange(oldRect, newRect);
    updateMapRect();
}

void UIMap::onHoverChange(bool hovered)
{
    UIWidget::onHoverChange(hovered);
    if (!hovered) resetCursor();
}

bool UIMap::onMouseMove(const Point& mousePos, const Point& mouseMoved)
{
    const Position position = getPosition(mousePos);
    // Outside the map area the move ends here, without reaching the base widget.
    if (!position.isValid()) {
        if (isHovered()) resetCursor();
        return false;
    }
    // Passed on only when the pointer enters another square, not for each pixel. The new square is
    // stored after the call, so the stored one is still the old one when the view is told.
    if (isHovered() && position != m_mapView->getMousePosition()) {
        m_mapView->onMouseMove(position);
        m_mapView->setMousePosition(position);
    }
    return UIWidget::onMouseMove(mousePos, mouseMoved);
}

void UIMap::resetCursor()
{
    // A cursor that something else has changed is left alone, as is any cursor while cursor
    // animations are off.
    if (!m_mapView->isCursorAnimationsEnabled() || m_mapView->getMouse().isCursorChanged()) return;
    m_mapView->showDefaultCursor();
}
