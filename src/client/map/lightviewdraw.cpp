/*
 * Ends the light pass, after the frame's sources, shades and covered cells are in. The remaining
 * inputs join the frame hash, and the picture is computed again if the hash changed or the map was
 * resized. A new picture is swapped into the target for the render side, and the draw is recorded
 * either way.
 */
#include "client/map/lightmaptarget.h"
#include "client/map/lightview.h"
#include "framework/core/clock.h"
#include "framework/graphics/textures/texture.h"
#include "framework/render/drawpool/drawpoolmanager.h"

#include <mutex>

namespace {

uint64_t pointHash(const Point& point)
{
    const auto x = static_cast<uint64_t>(static_cast<int64_t>(point.x));
    // Widening through the signed type keeps negative coordinates defined; x and y are mixed
    // differently so that swapped coordinates do not simply match.
    const auto y = static_cast<uint64_t>(static_cast<int64_t>(point.y));
    return (y * 76963) ^ ((x * 76963 ^ 0x1e8537) * 54059);
}

} // namespace

LightMapInput LightView::lightMapInput() const
{
    // Values follow the struct's field order. The spans look into the view's own vectors, so the
    // input must be used before those change.
    return {m_mapSize,   m_tileSize,    m_globalColor, m_coveredColor,    m_cloudAmount,
            m_cloudTime, m_worldOffset, m_sources,     m_cellFirstSource, m_coveredCells};
}

void LightView::draw(const Rect& dest, const Rect& source)
{
    if (!m_pool || !g_drawPool.hasCurrentPool()) return;
    FrameHash& frameHash = m_pool->getFrameHash();
    feedFrameHash(pointHash(source.topLeft()));
    feedFrameHash(m_globalColor.rgba());
    feedFrameHash(m_coveredColor.rgba());
    feedFrameHash(m_coveredHash);
    if (m_cloudAmount > 0.0f) {
        // Rounded down to steps of 50 ms, 1234 becoming 1200, so moving clouds force at most about
        // 20 new pictures a second.
        m_cloudTime = g_clock.millis() / 50 * 50;
        feedFrameHash(static_cast<uint64_t>(m_cloudTime));
        feedFrameHash(static_cast<uint64_t>(static_cast<int64_t>(m_worldOffset.x) * 15 + m_worldOffset.y + 1575));
    }

    if (!frameHash.isUnchanged() || m_resized) {
        m_resized = false;
        computeLightMap(lightMapInput(), m_pixels);
        handOverPixels();
    }
    frameHash.close();

    const TexturePtr lightMap = getLightMap();
    // The tile size and rectangles are captured by value because the view may change before the
    // frame is rendered.
    g_drawPool.getCurrentPool().addScaledTexturedRect(
        lightMap, dest, source, m_tileSize, [target = m_target, pool = m_pool, dest, source, tileSize = m_tileSize] {
            target->draw(pool->getPublishLock(), dest, source, tileSize);
        });
}

void LightView::handOverPixels()
{
    TexturePtr lightMap;
    {
        const std::lock_guard guard(m_pool->getPublishLock());
        // Swapping avoids a copy under the lock and leaves the previous buffer, of the same size,
        // for the next computation.
        m_target->pixels.swap(m_pixels);
        m_target->pixelsSize = m_mapSize;
        m_target->uploadPending.store(true, std::memory_order_release);
        lightMap = m_target->texture;
    }
    // Copied outside the lock: only this thread writes the handed-over buffer (at the next swap), the render
    // side only reads it.
    if (lightMap)
        g_drawPool.getCurrentPool().addTextureUpload(lightMap->getUniqueId(), m_mapSize, m_target->pixels.data(),
                                                     m_target->pixels.size());
}
