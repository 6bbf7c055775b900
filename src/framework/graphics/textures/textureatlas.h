#pragma once

#include "framework/geometry/size.h"
#include "framework/graphics/coordsbuffer.h"
#include "framework/graphics/declarations.h"
#include "framework/graphics/textures/atlasregion.h"
#include "framework/render/frame/renderframe.h"
#include "framework/stdext/idmap.h"

#include <absl/container/btree_map.h>
#include <absl/container/btree_set.h>
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// Gathers small textures into a few large layers so that a draw pool can draw them from one texture. The
// map atlas (type 0) serves the map pool, the foreground atlas (type 1) the pools over it. The atlas only
// reserves rectangles: a texture's pixels reach its layer when its upload is drawn into the layer's frame
// buffer, and until then the texture draws by itself. Every change runs on the main thread; recording
// threads read a texture's region only once its ready flag is set, and the statistics may be read on any
// thread.
//
// A layer is made when a texture first needs room in its table, at the side its content needs: the first one
// of a table at kFirstLayerSide, each later one twice the side of the one before, or as large as the texture
// that asks for it when that is larger, never past the atlas size. An atlas nothing was placed in holds no
// GPU memory, so the map atlas costs nothing until a map draws.
class TextureAtlas
{
public:
    enum Filter : uint8_t
    {
        Nearest = 0,
        Linear = 1,
    };

    static constexpr int kMaxLayers = 32;
    // A layer of RGBA pixels at this side takes 256 MB; one of the largest maxAtlasSize would take 16 GB.
    static constexpr int kLargestSide = 8192;
    // 1 MB of RGBA pixels: room for the fonts and images of an interface before the table grows.
    static constexpr int kFirstLayerSide = 512;

    // Both sides become the smaller of `size` and the configured maxAtlasSize, then no more than the largest
    // texture of the graphics context and kLargestSide, each with a line in the log. No layer is made yet.
    TextureAtlas(int type, int size);
    // The side within the largest texture (when above 0) and kLargestSide.
    static int boundedSide(int side, int maxTextureSize);
    ~TextureAtlas();
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    // Whether the texture may enter the atlas at all: with its padding (2 pixels on every side of a smooth
    // texture) it fits, both sides are at least 8 and it covers at most 35 % of the atlas.
    bool canAdd(const Texture& texture) const;
    // Reserves a region for the texture and queues its upload; a texture that may not enter or finds no
    // room stays standalone. For a texture that has no region in this atlas yet.
    void addTexture(const TexturePtr& texture);
    // Appends a layer to the table of the filter at the side that follows its last layer, up to kMaxLayers.
    void createLayer(Filter filter);
    // Takes the region away from a texture id; the region is kept for a later texture of the same size and
    // filter.
    void removeTexture(uint32_t textureId);
    // Draws the queued textures into their layers with the painter (legacy path).
    void flush();
    // Turns the queued textures into one render pass per layer (frame path): the passes and the source
    // textures they draw from stay in the atlas until clearPending. Null when nothing is queued.
    const CoordsBuffer* buildUploadPasses();
    const std::vector<RenderPass>& getUploadPasses() const { return m_upload.passes; }
    // Once the frame that drew the queued textures into their layers has run: they are ready (frame path).
    void clearPending();
    // Visits every layer's target id and frame buffer, for the frame path's render targets.
    template <typename Visit> void forEachLayer(Visit&& visit) const
    {
        for (const FilterTable& table : m_tables)
            for (const Layer& layer : table.layers)
                visit(static_cast<uint32_t>(layer.targetId), layer.frameBuffer.get());
    }

    // "size=WxH cached=N | nearest:layers=.. textures=.. free=.. inactive=.. | linear:..."; any thread.
    std::string getStats() const;
    int getType() const { return m_type; }
    const Size& getSize() const { return m_size; }

private:
    struct FreeRect
    {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        int layer = 0;

        int area() const { return width * height; }
    };
    // By layer, then area, then y, then x: the search takes the first fitting rectangle in this order.
    struct FreeRectOrder
    {
        bool operator()(const FreeRect& a, const FreeRect& b) const;
    };
    using FreeRectSet = absl::btree_set<FreeRect, FreeRectOrder>;
    // The free rectangles of one area, with bounds on their sides: a search skips a bucket whose widest or
    // tallest rectangle is too small without looking at each one. The bounds only grow while the bucket has
    // rectangles, so they may exceed what is left but never fall short of it.
    struct FreeBucket
    {
        FreeRectSet rects;
        int widest = 0;
        int tallest = 0;
    };
    using PendingUpload = std::pair<AtlasRegion*, TexturePtr>;

    struct Layer
    {
        FrameBufferPtr frameBuffer;
        std::vector<PendingUpload> pending;
        int targetId = 0;
        int side = 0;
    };
    struct FilterTable
    {
        std::vector<Layer> layers;
        // The free rectangles by area; a bucket that empties stays. Free rectangles never overlap, so no two
        // share a place and the order holds each of them.
        absl::btree_map<int, FreeBucket> freeByArea;
        size_t freeRectCount = 0;
        // Regions of removed textures by their unpadded size (width in the high half).
        stdext::IdMap<std::vector<AtlasRegion*>> inactive;
    };

    // The frame path's upload passes, reused from frame to frame; the textures stay alive until they ran.
    struct UploadBatch
    {
        CoordsBuffer coords;
        std::vector<RenderPass> passes;
        std::vector<TexturePtr> keptTextures;

        void clear();
    };

    static int paddingOf(const Texture& texture);
    // The quads that copy a region's texture into its layer, in drawing order: the cleared padded rectangle
    // (no source), for a linear layer the source stretched over the border, then the source itself. Each is
    // visited as (destination, source texels, textured).
    template <typename Visit> static void forEachUploadQuad(const AtlasRegion& region, Filter filter, Visit&& visit);
    void addUploadPacket(RenderPass& pass, const Rect& destination, const Rect& texels, const Texture* source);
    bool reuseInactiveRegion(FilterTable& table, const TexturePtr& texture);
    bool placeInFreeRect(Filter filter, const TexturePtr& texture);
    void addFreeRect(FilterTable& table, const FreeRect& rect);
    // A layer whose side is at least `neededSide`, as far as the atlas size allows.
    void appendLayer(Filter filter, int neededSide);
    int nextLayerSide(const FilterTable& table, int neededSide) const;
    void assignRegion(Layer& layer, AtlasRegion& region, const TexturePtr& texture);
    void drawPendingIntoLayer(Layer& layer, Filter filter);
    // The layer's pixels changed: samplers of its texture must see them, and its queue is done.
    static void finishUploads(Layer& layer);

    int m_type;
    Size m_size;
    std::array<FilterTable, 2> m_tables;
    // Every region handed out, in use or inactive: textures point at them until the atlas goes, and a deque
    // never moves them.
    std::deque<AtlasRegion> m_regionStore;
    // Texture ids in and out all the time: a map that erases without tombstones.
    stdext::IdMap<AtlasRegion*> m_regions;
    UploadBatch m_upload;
    // Held by every change and by getStats, which the memory report calls on the logic thread; reads on the
    // main thread, the only one that changes the atlas, go without it.
    mutable std::mutex m_mutex;
};

template <typename Visit> void TextureAtlas::forEachUploadQuad(const AtlasRegion& region, Filter filter, Visit&& visit)
{
    const int border = filter == Linear ? 2 : 0;
    const Rect padded(region.x - border, region.y - border, region.width + 2 * border, region.height + 2 * border);
    visit(padded, Rect(), false);
    // Sampling clamps to the edge texels, so stretching the texture over its border repeats them there and
    // linear filtering at the edge of the region never reads a neighbour.
    if (border > 0) visit(padded, Rect(-border, -border, region.width + 2 * border, region.height + 2 * border), true);
    visit(Rect(region.x, region.y, region.width, region.height), Rect(0, 0, region.width, region.height), true);
}
