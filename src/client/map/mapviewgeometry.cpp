/*
 * Turns a view's size in tiles and its rectangle on the screen into a tile size, scales and the
 * part of the framebuffer to show. A new dimension is checked first, and updateGeometry then
 * changes no member until it has a layout within the texture limit. It marks the rectangle dirty,
 * which makes the next updateRect recompute the source and the screen scales. Work on the
 * framebuffer itself is posted to the main thread, and its outcome comes back through the extent
 * that updateRect compares with the last known size.
 */
#include "client/game-objects/creature.h"
#include "client/game/gameconfig.h"
#include "client/map/lightview.h"
#include "client/map/map.h"
#include "client/map/mapview.h"
#include "framework/app/eventdispatcher.h"
#include "framework/core/logger.h"
#include "framework/graphics/framebuffer.h"
#include "framework/graphics/textures/texture.h"
#include "framework/render/drawpool/drawpoolmanager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Above this many tiles on its larger side a view is drawn at a fraction of the scale.
constexpr int kMaxUnscaledDimension = 100;
// The larger side beyond which a view counts as large.
constexpr int kSmallViewLimit = 115;

struct FramebufferLayout
{
    uint16_t tileSize = 0;
    Size size;
};

// The tile size is cut to whole pixels before it is multiplied, so the framebuffer holds whole
// tiles: sprites of 32 at scale 0.5 give tiles of 16, and 18 x 14 of them need 288 x 224. A small
// enough scale gives 0, which the caller must refuse.
FramebufferLayout layoutFor(const Size& drawSize, int spriteSize, float scale)
{
    const auto tileSize = static_cast<uint16_t>(static_cast<int>(static_cast<float>(spriteSize) * scale));
    return {tileSize, Size(drawSize.width() * tileSize, drawSize.height() * tileSize)};
}

bool exceeds(const Size& size, int maxTextureSize)
{
    // A limit not known yet (no graphics) limits nothing.
    return maxTextureSize > 0 && (size.width() > maxTextureSize || size.height() > maxTextureSize);
}

AwareRange uniformRange(int horizontal, int vertical)
{
    const auto h = static_cast<uint8_t>(horizontal);
    const auto v = static_cast<uint8_t>(vertical);
    return {h, v, h, v};
}

} // namespace

void MapView::setVisibleDimension(const Size& visibleDimension)
{
    if (visibleDimension == m_visibleDimension) return;
    const int width = visibleDimension.width();
    const int height = visibleDimension.height();
    // Odd sides leave exactly one tile in the middle for the camera. Zero is even and is refused
    // here too.
    if (width < 0 || height < 0 || width % 2 == 0 || height % 2 == 0) {
        g_logger.traceError("visible dimension must be odd");
        return;
    }
    // After the parity check only a side of 1 can still fail here.
    if (width < 3 || height < 3) {
        g_logger.traceError("reach max zoom in");
        return;
    }
    m_drawViewportEdgeActive = m_drawViewportEdge;
    const AwareRange& aware = g_map.getAwareRange();
    // With an aware range of 8 to the left, a width of 15 passes and 17 does not. Such a view is
    // refused if the dimension is limited; otherwise it is accepted with the viewport edge
    // switched on.
    if (width > 2 * aware.left || height > 2 * aware.top) {
        if (m_limitVisibleDimension) return;
        m_drawViewportEdgeActive = true;
    }
    updateGeometry(visibleDimension);
}

// Refusals return before the first assignment to a member, so a dimension that does not fit leaves
// the previous geometry whole and usable.
void MapView::updateGeometry(const Size& visibleDimension)
{
    float scale = computeScaleFactor(visibleDimension);
    const int larger = std::max(visibleDimension.width(), visibleDimension.height());
    // A larger side of 120 halves the scale once; 250 goes through 125 to 62 and quarters it.
    for (int side = larger; side > kMaxUnscaledDimension; side /= 2)
        scale /= 2.0f;

    // A tile of no pixels is refused before the draw size is formed, so a huge dimension cannot overflow it.
    const int spriteSize = g_gameConfig.getSpriteSize();
    const int limit = maxTextureSize();
    if (layoutFor({0, 0}, spriteSize, scale).tileSize == 0) {
        g_logger.traceError("reached max zoom out");
        return;
    }
    // The three extra tiles per side are a margin around the visible part, which lets the picture
    // shift by a walk offset without showing an empty border.
    const Size drawSize(visibleDimension.width() + 3, visibleDimension.height() + 3);
    FramebufferLayout layout = layoutFor(drawSize, spriteSize, scale);
    // A scale above 1 gives way in whole steps until the texture fits. At 1 or below it is not
    // lowered further, and a layout still too large is refused.
    while (scale > 1.0f && exceeds(layout.size, limit)) {
        scale -= 1.0f;
        layout = layoutFor(drawSize, spriteSize, scale);
    }
    if (layout.tileSize == 0 || exceeds(layout.size, limit)) {
        g_logger.traceError("reached max zoom out");
        return;
    }

    m_largeView = larger > kSmallViewLimit;
    m_smallView = !m_largeView;
    // The pool and the drawing state must carry the same factor, since calcFramebufferSource
    // prefers the pool's and computeScaleFactor reads the other.
    if (m_mapPool) m_mapPool->setScaleFactor(scale);
    m_drawingState.scaleFactor = scale;
    m_visibleDimension = visibleDimension;
    m_drawDimension = drawSize;
    m_tileSize = layout.tileSize;
    // For a draw size of 18 x 14 this is (8, 6), the camera's tile counted from the top left of
    // the drawn area.
    m_virtualCenterOffset = {static_cast<int>(drawSize.width() * 0.5) - 1,
                             static_cast<int>(drawSize.height() * 0.5) - 1};
    m_rectDimension = Rect(0, 0, layout.size.width(), layout.size.height());

    if (m_lightView->isEnabled()) resizeLightView();
    postFramebufferResize(layout.size);

    const AwareRange& aware = g_map.getAwareRange();
    AwareRange& viewport = m_drawingState.viewport;
    // A draw width of 18 with an aware range of 8 gives left 8 and right 9. The range checks for
    // the mouse take 1 and 2 off these, which leaves 7 tiles on either side, just the visible 15.
    viewport.left = std::min(static_cast<uint8_t>(drawSize.width() / 2 - 1), aware.left);
    viewport.top = std::min(static_cast<uint8_t>(drawSize.height() / 2 - 1), aware.top);
    viewport.right = static_cast<uint8_t>(viewport.left + 1);
    viewport.bottom = static_cast<uint8_t>(viewport.top + 1);

    // The wider right side is the base here. With right 9 and top 6, slot 8 gets 8 x 6, north and
    // south 9 x 7, east and west 10 x 6, and the diagonals 10 x 7.
    const int left = viewport.right;
    const int top = viewport.top;
    m_viewports[8] = uniformRange(left - 1, top);
    m_viewports[Mwk::North] = m_viewports[Mwk::South] = uniformRange(left, top + 1);
    m_viewports[Mwk::East] = m_viewports[Mwk::West] = uniformRange(left + 1, top);
    for (const Mwk::Direction diagonal : {Mwk::NorthEast, Mwk::SouthEast, Mwk::SouthWest, Mwk::NorthWest})
        m_viewports[diagonal] = uniformRange(left + 1, top + 1);
    m_currentViewport = packViewport(m_viewports[8]);

    requestUpdateVisibleTiles();
    m_rectDirty = true;
}

// The event runs later, so it carries its own copy of the size and looks the pool up again when it
// runs.
void MapView::postFramebufferResize(const Size& size)
{
    if (!m_mapPool) return;
    // The pools may be gone by the time the main thread gets there (the program ends).
    g_mainDispatcher.addEvent([size] {
        if (DrawPool* pool = g_drawPool.get(DrawPoolType::MAP)) pool->resize(size);
    });
}

void MapView::resizeLightView()
{
    // If either side of the aware area falls short, the whole draw size is taken instead: ranges
    // of 8 and 6 give 17 x 13, too small for 18 x 14.
    const AwareRange& aware = g_map.getAwareRange();
    Size size(2 * aware.left + 1, 2 * aware.top + 1);
    if (size.width() < m_drawDimension.width() || size.height() < m_drawDimension.height()) size = m_drawDimension;
    m_lightView->resize(size, m_tileSize);
}

float MapView::computeScaleFactor(const Size& visibleDimension) const
{
    const float base = m_antiAliasingMode == Mwk::AntialiasingDoubledScale ? 2.0f : 1.0f;
    const int64_t spriteWidth = static_cast<int64_t>(g_gameConfig.getSpriteSize()) * visibleDimension.width();
    const Rect& rect = m_drawingState.rect;
    if (spriteWidth <= 0 || !rect.isValid()) return base;
    const float fit = static_cast<float>(rect.width()) / static_cast<float>(spriteWidth);
    const float current = m_drawingState.scaleFactor;
    // Near the current factor it stays, so that a widget resized by a pixel does not flip the scale.
    if (current >= 1.0f && std::abs(fit * base - current) <= base * 0.55f) return current;
    return std::clamp(std::round(fit) * base, 1.0f, 4.0f);
}

void MapView::setZoomFraction(float fraction)
{
    // The lower bound keeps the source from shrinking to nothing; 1 shows the full visible
    // dimension.
    m_zoomFraction = std::clamp(fraction, 0.05f, 1.0f);
    m_rectDirty = true;
}

void MapView::setAntiAliasingMode(Mwk::AntialiasingMode mode)
{
    m_antiAliasingMode = mode;
    if (m_mapPool) {
        g_mainDispatcher.addEvent([smooth = mode != Mwk::AntialiasingDisabled] {
            DrawPool* pool = g_drawPool.get(DrawPoolType::MAP);
            if (!pool || !pool->getFrameBuffer()) return;
            const FrameBufferPtr& frameBuffer = pool->getFrameBuffer();
            frameBuffer->setSmooth(smooth);
            // The texture in use takes the new filter at once: a rebuilt one would leave the view without a
            // picture whenever the geometry that follows refuses its size.
            if (frameBuffer->getTexture()) frameBuffer->getTexture()->setSmooth(smooth);
        });
    }
    // Called directly because setVisibleDimension would return early on an unchanged dimension,
    // while the mode may have changed the base scale.
    updateGeometry(m_visibleDimension);
}

void MapView::updateRect(const Rect& rect)
{
    const Position camera = getCameraPosition();
    if (camera != m_drawingState.cachedCameraPosition) {
        m_drawingState.cachedCameraPosition = camera;
        requestUpdateVisibleTiles();
        m_rectDirty = true;
    }

    // The recording side reads the framebuffer's extent, never the framebuffer, whose texture the main
    // thread replaces.
    if (m_mapPool) {
        if (const auto extent = m_mapPool->getFrameBufferExtent()) {
            if (extent->size != m_framebufferSize) {
                m_framebufferSize = extent->size;
                m_rectDirty = true;
                m_mapPool->repaint();
            } else if (extent->size != m_rectDimension.size()) {
                // The posted resize has not taken effect yet, so the view keeps asking for a
                // repaint until the sizes agree.
                m_mapPool->repaint();
            }
        }
    }

    if (rect == m_drawingState.rect && !m_rectDirty) return;
    // Cleared before the geometry is updated, so that the mark updateGeometry sets survives and
    // the next call computes the source again.
    m_rectDirty = false;
    // Must be stored before the next step, because computeScaleFactor reads the rectangle from the
    // drawing state.
    m_drawingState.rect = rect;
    if (computeScaleFactor(m_visibleDimension) != m_drawingState.scaleFactor) updateGeometry(m_visibleDimension);

    Rect source = calcFramebufferSource(rect.size());
    if (m_framebufferSize.width() >= 0 && m_framebufferSize.height() >= 0)
        source = source.intersection(Rect(0, 0, m_framebufferSize.width(), m_framebufferSize.height()));
    m_drawingState.framebufferSource = source;
    m_drawingState.sourceOrigin = source.topLeft();
    // A source that clipping emptied has no size to divide by: the scales keep their last values and the
    // passes draw nothing for this frame.
    if (!source.isValid()) return;
    m_drawingState.scaleX = static_cast<float>(rect.width()) / static_cast<float>(source.width());
    m_drawingState.scaleY = static_cast<float>(rect.height()) / static_cast<float>(source.height());
}

Rect MapView::calcFramebufferSource(const Size& destSize)
{
    const int width = m_visibleDimension.width();
    const int height = m_visibleDimension.height();
    const int tile = m_tileSize;
    // Skips the margin before the visible part: (18 - 15 - 1) / 2 is one tile.
    int x = static_cast<int>((m_drawDimension.width() - width - 1) * 0.5) * tile;
    int y = static_cast<int>((m_drawDimension.height() - height - 1) * 0.5) * tile;

    const float poolScale = m_mapPool ? m_mapPool->getScaleFactor() : m_drawingState.scaleFactor;
    Point offset;
    if (isFollowingCreature())
        offset = m_followingCreature->getWalkOffset();
    else
        offset = m_moveOffset;
    // Offsets are in sprite pixels and the source is in framebuffer pixels, hence the scale.
    x += static_cast<int>(static_cast<float>(offset.x) * poolScale);
    y += static_cast<int>(static_cast<float>(offset.y) * poolScale);

    const int fullWidth = width * tile;
    const int fullHeight = height * tile;
    int64_t sourceWidth = fullWidth;
    int64_t sourceHeight = fullHeight;
    if (m_zoomFraction < 1.0f) {
        sourceWidth = static_cast<int64_t>(static_cast<float>(fullWidth) * m_zoomFraction);
        sourceHeight = static_cast<int64_t>(static_cast<float>(fullHeight) * m_zoomFraction);
    }

    // The source takes the destination's aspect ratio.
    if (destSize.width() > 0 && destSize.height() > 0) {
        // A full source of 960 x 704 shown on 800 x 600 is narrowed to 938 x 704, since 704 * 800
        // / 600 is below 960. The products are formed in 64 bits so that large sizes do not
        // overflow.
        const int64_t fitted = sourceHeight * destSize.width() / destSize.height();
        if (sourceWidth < fitted)
            sourceHeight = sourceWidth * destSize.height() / destSize.width();
        else
            sourceWidth = fitted;
    }

    // What zoom and aspect ratio took away is split between both sides, so the view stays centred;
    // in the example above x moves by 11.
    x += static_cast<int>((fullWidth - sourceWidth) / 2);
    y += static_cast<int>((fullHeight - sourceHeight) / 2);
    return {x, y, static_cast<int>(sourceWidth), static_cast<int>(sourceHeight)};
}
