/*
 * Packs textures into shared square layers, with a separate table of layers for each filter.
 * Adding first takes a freed region of exactly the same size, then splits a free rectangle, and
 * only then appends a layer; with the table full, the texture is left out. A placed texture gets
 * its region at once, but the region stays queued on its layer and not ready until the pixels are
 * there. Removal files the region under its size and does not give it back to the free rectangles.
 * The helpers expect their caller to hold the mutex.
 */
#include "framework/graphics/textures/textureatlas.h"

#include "framework/core/config/configmanager.h"
#include "framework/core/logger.h"
#include "framework/graphics/framebuffer.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/textures/atlasregion.h"
#include "framework/graphics/textures/texture.h"

#include <algorithm>
#include <fmt/format.h>
#include <mutex>
#include <tuple>

namespace {

// Indexed by the filter value, so the order has to follow the enumeration.
constexpr std::array<const char*, 2> kFilterNames{"nearest", "linear"};

// Region sides fit 16 bits, and are at least 1, so no key is 0.
uint32_t inactiveKeyOf(int width, int height)
{
    // 64x32 gives 64 * 65536 + 32 = 4194336; the narrowing cast keeps the height out of the
    // width's half.
    return (static_cast<uint32_t>(width) << 16) | static_cast<uint16_t>(height);
}

} // namespace

bool TextureAtlas::FreeRectOrder::operator()(const FreeRect& a, const FreeRect& b) const
{
    // Free rectangles of one layer do not overlap, so layer, y and x tell any two apart; within a
    // bucket the area is equal anyway.
    return std::tuple(a.layer, a.area(), a.y, a.x) < std::tuple(b.layer, b.area(), b.y, b.x);
}

int TextureAtlas::boundedSide(int side, int maxTextureSize)
{
    if (maxTextureSize > 0 && side > maxTextureSize) {
        g_logger.info("[render] an atlas of {0}x{0} is past the largest texture the graphics context takes: it is "
                      "{1}x{1}",
                      side, maxTextureSize);
        side = maxTextureSize;
    }
    if (side > kLargestSide) {
        // The product is taken in 64 bits: a side of 32768 needs 4294967296 bytes, more than an
        // int holds, and is logged as 4096 MB.
        g_logger.info("[render] an atlas of {0}x{0} would take {1} MB a layer: it is {2}x{2} ({3} MB), the most an "
                      "atlas layer may take",
                      side, int64_t{side} * side * 4 / (1024 * 1024), kLargestSide,
                      int64_t{kLargestSide} * kLargestSide * 4 / (1024 * 1024));
        side = kLargestSide;
    }
    return side;
}

TextureAtlas::TextureAtlas(int type, int size) : m_type(type)
{
    const int side = boundedSide(std::min(size, static_cast<int>(g_configs.getPublicConfig().maxAtlasSize)),
                                 g_graphics.getMaxTextureSize());
    m_size = Size(side, side);
}

// Textures keep plain pointers to their regions, so the regions go with the atlas and not before.
TextureAtlas::~TextureAtlas() = default;

int TextureAtlas::paddingOf(const Texture& texture)
{
    // The sum of both sides, so 2 pixels each: linear sampling at an edge also reads the pixels
    // next to it, which could belong to another texture.
    return texture.isSmooth() ? 4 : 0;
}

bool TextureAtlas::canAdd(const Texture& texture) const
{
    const int pad = paddingOf(texture);
    const int64_t width = static_cast<int64_t>(texture.getWidth()) + pad;
    const int64_t height = static_cast<int64_t>(texture.getHeight()) + pad;
    if (width <= 0 || height <= 0 || width > m_size.width() || height > m_size.height()) return false;
    if (width < 8 || height < 8) return false;
    const float area = static_cast<float>(m_size.width() * m_size.height());
    // One texture may take about a third of a full-size layer: in a 1024x1024 atlas the limit is
    // 367001 pixels, so 600x600 (360000) passes and 610x610 (372100) does not.
    return width * height <= static_cast<int64_t>(area * 0.35f);
}

void TextureAtlas::addTexture(const TexturePtr& texture)
{
    if (!canAdd(*texture)) return;
    const Filter filter = texture->isSmooth() ? Linear : Nearest;
    FilterTable& table = m_tables[filter];
    std::lock_guard lock(m_mutex);
    if (reuseInactiveRegion(table, texture)) return;
    // canAdd holds the padded texture within the atlas size, so a new layer always takes it.
    const int neededSide = std::max(texture->getWidth(), texture->getHeight()) + paddingOf(*texture);
    while (!placeInFreeRect(filter, texture)) {
        // A full table has to end the loop here, because appendLayer() then adds nothing and the
        // search would fail forever.
        if (table.layers.size() >= kMaxLayers) return;
        appendLayer(filter, neededSide);
    }
}

bool TextureAtlas::reuseInactiveRegion(FilterTable& table, const TexturePtr& texture)
{
    std::vector<AtlasRegion*>* const regions =
        table.inactive.find(inactiveKeyOf(texture->getWidth(), texture->getHeight()));
    if (!regions || regions->empty()) return false;
    // The region keeps its place, layer and filter and changes only its owner and matrix. Its
    // ready flag was cleared on removal, so nothing samples the old pixels as the new texture.
    AtlasRegion& region = *regions->back();
    regions->pop_back();
    region.textureId = texture->getUniqueId();
    region.textureMatrixId = texture->getTextureMatrixId();
    assignRegion(table.layers[static_cast<size_t>(region.layer)], region, texture);
    return true;
}

bool TextureAtlas::placeInFreeRect(Filter filter, const TexturePtr& texture)
{
    FilterTable& table = m_tables[filter];
    const int pad = paddingOf(*texture);
    const int width = texture->getWidth() + pad;
    const int height = texture->getHeight() + pad;

    // The smallest fitting area first; within one area the lowest layer, then the topmost, then the leftmost.
    for (auto entry = table.freeByArea.lower_bound(width * height); entry != table.freeByArea.end(); ++entry) {
        FreeBucket& bucket = entry->second;
        // A quick rejection, not a proof of fit: widest and tallest may come from different
        // rectangles and are lowered only when the bucket empties. For a 50x20 texture, a bucket
        // of 100x10 and 10x100 passes this test, yet neither rectangle fits, so the search below
        // can still fail.
        if (bucket.widest < width || bucket.tallest < height) continue;
        const auto fitting = std::find_if(bucket.rects.begin(), bucket.rects.end(), [&](const FreeRect& rect) {
            return rect.width >= width && rect.height >= height;
        });
        if (fitting == bucket.rects.end()) continue;

        const FreeRect taken = *fitting;
        bucket.rects.erase(fitting);
        if (bucket.rects.empty()) bucket.widest = bucket.tallest = 0;
        --table.freeRectCount;
        // The texture takes the top left corner and the rest is cut in three. Placing 100x60 in a
        // 512x512 rectangle leaves 412x60 to the right, 100x452 below and 412x452 in the corner.
        addFreeRect(table, {taken.x + width, taken.y, taken.width - width, height, taken.layer});
        addFreeRect(table, {taken.x, taken.y + height, width, taken.height - height, taken.layer});
        addFreeRect(table,
                    {taken.x + width, taken.y + height, taken.width - width, taken.height - height, taken.layer});

        Layer& layer = table.layers[static_cast<size_t>(taken.layer)];
        // The texture, the queue and the index all keep this entry's address, so the store must
        // not move its entries as it grows.
        AtlasRegion& region = m_regionStore.emplace_back();
        region.textureId = texture->getUniqueId();
        region.x = static_cast<int16_t>(taken.x + pad / 2);
        region.y = static_cast<int16_t>(taken.y + pad / 2);
        region.layer = static_cast<int8_t>(taken.layer);
        region.filter = filter;
        region.width = static_cast<int16_t>(texture->getWidth());
        region.height = static_cast<int16_t>(texture->getHeight());
        region.textureMatrixId = texture->getTextureMatrixId();
        region.layerTexture = layer.frameBuffer->getTexture().get();
        region.targetId = layer.targetId;
        assignRegion(layer, region, texture);
        return true;
    }
    return false;
}

void TextureAtlas::addFreeRect(FilterTable& table, const FreeRect& rect)
{
    // An exact fit in one direction leaves strips of zero width or height, which end here.
    if (rect.width <= 0 || rect.height <= 0) return;
    FreeBucket& bucket = table.freeByArea[rect.area()];
    bucket.rects.insert(rect);
    bucket.widest = std::max(bucket.widest, rect.width);
    bucket.tallest = std::max(bucket.tallest, rect.height);
    ++table.freeRectCount;
}

void TextureAtlas::assignRegion(Layer& layer, AtlasRegion& region, const TexturePtr& texture)
{
    texture->setAtlasRegion(m_type, &region);
    layer.pending.emplace_back(&region, texture);
    // The id is the key that removal looks up, so callers set it in the region before this call.
    m_regions[region.textureId] = &region;
}

void TextureAtlas::createLayer(Filter filter)
{
    std::lock_guard lock(m_mutex);
    // A needed side of 0 leaves the size to the table's own doubling.
    appendLayer(filter, 0);
}

int TextureAtlas::nextLayerSide(const FilterTable& table, int neededSide) const
{
    // Doubling keeps the layers of a filling table few, and so the draws that one layer texture merges many. A
    // texture larger than that gets a layer of its own side, not of the next power of two: a 1280 wide
    // background would otherwise take a 2048 layer, 16 MB that the driver zero-fills in the first frame.
    const int side = table.layers.empty() ? kFirstLayerSide : table.layers.back().side * 2;
    // The atlas size has the last word: after a layer of 1280 in a 2048 atlas, doubling asks for
    // 2560 and gets 2048.
    return std::min(std::max(side, neededSide), m_size.width());
}

void TextureAtlas::appendLayer(Filter filter, int neededSide)
{
    FilterTable& table = m_tables[filter];
    if (table.layers.size() >= kMaxLayers) {
        g_logger.warning("[atlas] {} {} layer stack is full at {} layers; further textures draw standalone",
                         m_type == 0 ? "map" : "foreground", kFilterNames[filter], table.layers.size());
        return;
    }
    auto frameBuffer = std::make_shared<FrameBuffer>();
    frameBuffer->setSmooth(filter == Linear);
    frameBuffer->setResetPainterOnBind(true);
    // A layer fills up bit by bit, so clearing it at every bind would wipe the textures already in
    // it.
    frameBuffer->setClearOnBind(false);
    const int side = nextLayerSide(table, neededSide);
    frameBuffer->resize(Size(side, side), 1.0f);

    // Regions store this index, so layers may only be added at the end and not reordered.
    const int index = static_cast<int>(table.layers.size());
    const auto targetId = static_cast<int>(RenderTarget::atlasLayerHandle(m_type, filter, index));
    table.layers.push_back(Layer{std::move(frameBuffer), {}, targetId, side});
    addFreeRect(table, {0, 0, side, side, index});
}

void TextureAtlas::removeTexture(uint32_t textureId)
{
    std::lock_guard lock(m_mutex);
    const std::optional<AtlasRegion*> taken = m_regions.take(textureId);
    if (!taken) return;
    AtlasRegion* const region = *taken;
    // A region is queued exactly while it is not ready, so a ready one needs no search of the queue.
    const bool wasReady = region->ready.exchange(false, std::memory_order_acq_rel);

    FilterTable& table = m_tables[region->filter];
    // An entry left in the queue would later bring the removed texture's pixels into a region that
    // may have a new owner.
    if (!wasReady && region->layer < static_cast<int>(table.layers.size())) {
        auto& pending = table.layers[static_cast<size_t>(region->layer)].pending;
        std::erase_if(pending, [region](const PendingUpload& entry) { return entry.first == region; });
    }
    // Filed by the size without padding, just as reuseInactiveRegion() looks it up; the table
    // settles the filter and with it the padding.
    table.inactive[inactiveKeyOf(region->width, region->height)].push_back(region);
}

std::string TextureAtlas::getStats() const
{
    std::lock_guard lock(m_mutex);
    // Here cached counts the placed textures of both filters together, while the textures figure
    // further down counts the uploads still queued for one filter.
    std::string stats = fmt::format("size={}x{} cached={}", m_size.width(), m_size.height(), m_regions.size());
    for (size_t filter = 0; filter < m_tables.size(); ++filter) {
        const FilterTable& table = m_tables[filter];
        size_t pending = 0;
        for (const Layer& layer : table.layers)
            pending += layer.pending.size();
        stats += fmt::format(" | {}:layers={} textures={} free={} inactive={}", kFilterNames[filter],
                             table.layers.size(), pending, table.freeRectCount, table.inactive.size());
    }
    return stats;
}
