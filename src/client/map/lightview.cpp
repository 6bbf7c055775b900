/*
 * Gathers what one frame's light map is made of and feeds the light pool's frame hash, by which
 * the drawing decides whether to compute the picture again. A resize sets up the cell tables, and
 * a clear empties them before each frame. Sources and shades must then come in drawing order,
 * because a shade remembers only how many sources preceded it. The texture is made on the main
 * thread and shared through the target under the publish lock.
 */
#include "client/map/lightview.h"

#include "client/game/gameconfig.h"
#include "client/map/lightmaptarget.h"
#include "framework/app/eventdispatcher.h"
#include "framework/graphics/textures/texture.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "framework/stdext/hash.h"

#include <algorithm>
#include <mutex>

namespace {

// An unset size of -1 × -1 counts as no cells; cast directly, its sides would become huge unsigned
// numbers.
size_t cellCount(const Size& size)
{
    if (size.width() <= 0 || size.height() <= 0) return 0;
    return static_cast<size_t>(size.width()) * static_cast<size_t>(size.height());
}

uint64_t sourceKey(const Point& point, const Light& light, float opacity)
{
    // Widened before multiplying so that large coordinates cannot overflow an int: point (64, 32)
    // gives 32 + 960 + 1575 = 2567.
    auto key = static_cast<uint64_t>(static_cast<int64_t>(point.y) + static_cast<int64_t>(point.x) * 15 + 1575);
    stdext::hash_combine(key, light.intensity);
    stdext::hash_combine(key, light.color);
    // A fading light changes the key with its opacity, so the picture follows the fade.
    if (opacity < 1.0f) stdext::hash_combine(key, opacity);
    return key;
}

} // namespace

LightView::LightView(const Size& size)
    : m_pool(g_drawPool.get(DrawPoolType::LIGHT)), m_target(std::make_shared<LightMapTarget>())
{
    // The event holds the target, not the view, which may be destroyed before the main thread gets
    // here.
    g_mainDispatcher.addEvent([target = m_target, size] {
        auto texture = std::make_shared<Texture>(size);
        texture->setSmooth(true);
        // The pools may be gone by now (the program ends); then no recording thread reads the target either.
        DrawPool* pool = g_drawPool.get(DrawPoolType::LIGHT);
        if (!pool) {
            target->texture = std::move(texture);
            return;
        }
        const std::lock_guard guard(pool->getPublishLock());
        target->texture = std::move(texture);
    });
}

LightView::~LightView() = default;

bool LightView::isEnabled() const
{
    return m_pool && m_pool->isEnabled();
}

void LightView::setEnabled(bool enabled)
{
    if (m_pool) m_pool->setEnabled(enabled);
}

TexturePtr LightView::getLightMap() const
{
    if (!m_pool) return m_target->texture;
    const std::lock_guard guard(m_pool->getPublishLock());
    return m_target->texture;
}

void LightView::resize(const Size& mapSize, uint16_t tileSize)
{
    // Returning before the size is stored lets a later call with the same size still take effect
    // once the texture exists.
    if (!m_pool || !getLightMap()) return;
    if (mapSize == m_mapSize && tileSize == m_tileSize) return;
    m_mapSize = mapSize;
    m_tileSize = tileSize;
    const uint8_t spriteSize = g_gameConfig.getSpriteSize();
    // The division is between integers: tiles of 64 with sprites of 32 give 2, and tiles of 48
    // give 1.
    if (m_pool && spriteSize != 0) m_pool->setScaleFactor(static_cast<float>(tileSize / spriteSize));

    const size_t cells = cellCount(mapSize);
    m_cellFirstSource.assign(cells, 0);
    m_coveredCells.assign(cells, 0);
    m_sources.clear();
    m_pixels.assign(cells * 4, 0);
    {
        // The texture takes the new size on the main thread, with the first pixels of that size.
        const std::lock_guard guard(m_pool->getPublishLock());
        m_target->pixels.assign(cells * 4, 0);
        m_target->pixelsSize = mapSize;
        // Withdraws pixels still waiting from the old size; the next computed picture raises the
        // flag again.
        m_target->uploadPending.store(false, std::memory_order_release);
    }
    m_resized = true;
}

void LightView::clear()
{
    m_sources.clear();
    const size_t cells = cellCount(m_mapSize);
    m_cellFirstSource.assign(cells, 0);
    m_coveredCells.assign(cells, 0);
    // The hash builds up cell by cell, so without a fresh start the same covered cells would look
    // different each frame.
    m_coveredHash = 0;
}

void LightView::feedFrameHash(uint64_t value)
{
    if (m_pool) m_pool->getFrameHash().insert(value);
}

void LightView::addLightSource(const Point& point, const Light& light, float brightness)
{
    if (!m_lightNeeded || light.intensity == 0) return;
    const float opacity = g_drawPool.hasCurrentPool() ? g_drawPool.getOpacity() : 1.0f;
    // Just the last source is compared, so equal lights merge when they are added one after
    // another.
    if (!m_sources.empty()) {
        LightSource& last = m_sources.back();
        if (last.x == point.x && last.y == point.y && last.color == light.color) {
            // The raised intensity goes into the frame hash too: otherwise a frame whose merged light shrank
            // back would look unchanged and keep the brighter picture.
            if (light.intensity > last.intensity) {
                last.intensity = light.intensity;
                feedFrameHash(sourceKey(point, light, opacity));
            }
            return;
        }
    }
    if (m_pool && !m_pool->getFrameHash().insert(sourceKey(point, light, opacity))) return;
    // The lower value wins: opacity 0.5 with brightness 1 stores 0.5.
    m_sources.push_back({light.intensity, light.color, point.x, point.y, std::min(opacity, brightness)});
}

bool LightView::cellIndexOf(const Point& point, size_t& index) const
{
    // A negative point would truncate into the first row or column.
    if (m_tileSize == 0 || point.x < 0 || point.y < 0) return false;
    // With tiles of 32 and a map 18 cells wide, point (70, 40) falls in column 2, row 1, which is
    // index 20.
    const int x = point.x / m_tileSize;
    const int y = point.y / m_tileSize;
    if (x >= m_mapSize.width() || y >= m_mapSize.height()) return false;
    index = static_cast<size_t>(y) * static_cast<size_t>(m_mapSize.width()) + static_cast<size_t>(x);
    return index < m_cellFirstSource.size() && index < m_coveredCells.size();
}

void LightView::setShade(const Point& point)
{
    size_t index = 0;
    if (!cellIndexOf(point, index)) return;
    // The count so far is the index of the next source: after three sources the cell skips 0 to 2
    // and starts at 3. If none follows, no source lights it.
    m_cellFirstSource[index] = m_sources.size();
    // A shade alone changes the picture: a floor coming into view above unchanged lights must darken them.
    constexpr uint64_t kShadeSalt = 0x5ade5ade5ade5adeULL;
    // Cell and count sit in separate halves, so cell 5 after 3 sources differs from cell 3 after
    // 5.
    feedFrameHash(((static_cast<uint64_t>(index) << 32) ^ m_sources.size()) * 0x9E3779B97F4A7C15ULL ^ kShadeSalt);
}

void LightView::setCellCovered(const Point& point, bool covered)
{
    size_t index = 0;
    if (!cellIndexOf(point, index)) return;
    m_coveredCells[index] = covered ? 1 : 0;
    // Collected here and fed to the frame hash once, when the map is drawn.
    if (covered) stdext::hash_combine(m_coveredHash, index);
}

void LightView::updateLightNeeded()
{
    // At 250 or more for both intensities and without clouds, sources are not collected. Every
    // setter of these three values must call this, or the flag goes stale.
    m_lightNeeded = m_globalIntensity < 250 || m_coveredIntensity < 250 || m_cloudAmount > 0.0f;
}

void LightView::setGlobalLight(const Color& color, uint8_t intensity)
{
    m_globalColor = color;
    m_globalIntensity = intensity;
    updateLightNeeded();
}

void LightView::setCoveredLight(const Color& color, uint8_t intensity)
{
    m_coveredColor = color;
    m_coveredIntensity = intensity;
    updateLightNeeded();
}

void LightView::setCloudAmount(float amount)
{
    m_cloudAmount = amount;
    updateLightNeeded();
}
