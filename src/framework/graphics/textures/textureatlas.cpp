#include "framework/graphics/textures/textureatlas.h"

#include "framework/core/config/configmanager.h"
#include "framework/graphics/textures/texture.h"

#include <algorithm>
#include <fmt/format.h>

TextureAtlas::TextureAtlas(int type, int size, bool createLinearLayer) : m_type(type)
{
    const int side = std::min(size, static_cast<int>(g_configs.getPublicConfig().maxAtlasSize));
    m_size = Size(side, side);
    createLayer(Nearest);
    if (createLinearLayer) createLayer(Linear);
}

bool TextureAtlas::canAdd(const Texture& texture) const
{
    const int pad = texture.isSmooth() ? 4 : 0;
    const int64_t width = static_cast<int64_t>(texture.getWidth()) + pad;
    const int64_t height = static_cast<int64_t>(texture.getHeight()) + pad;
    if (width <= 0 || height <= 0 || width > m_size.width() || height > m_size.height()) return false;
    if (width < 8 || height < 8) return false;
    const float area = static_cast<float>(m_size.width() * m_size.height());
    return width * height <= static_cast<int64_t>(area * 0.35f);
}

void TextureAtlas::addTexture(const TexturePtr&) {}

void TextureAtlas::removeTexture(uint32_t, bool) {}

void TextureAtlas::flush() {}

void TextureAtlas::createLayer(Filter filter)
{
    FilterTable& table = m_tables[filter];
    if (table.layers >= kMaxLayers) return;
    ++table.layers;
    ++table.freeRects;
}

std::string TextureAtlas::getStats() const
{
    std::string stats = fmt::format("size={}x{} cached={}", m_size.width(), m_size.height(), m_cachedRegions);
    constexpr std::array<const char*, 2> names{"nearest", "linear"};
    for (size_t filter = 0; filter < m_tables.size(); ++filter) {
        const FilterTable& table = m_tables[filter];
        stats += fmt::format(" | {}:layers={} textures={} free={} inactive={}", names[filter], table.layers,
                             table.pendingTextures, table.freeRects, table.inactiveSizes);
    }
    return stats;
}
