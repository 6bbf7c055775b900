#pragma once

#include "framework/geometry/size.h"
#include "framework/graphics/declarations.h"

#include <array>
#include <cstdint>
#include <string>

class Texture;

// Gathers small textures into a few large layers so that a draw pool can draw them from one texture. The
// map atlas (type 0) serves the map pool, the foreground atlas (type 1) the pools over it. This is the
// atlas's sizing, admission test and statistics; placing textures into layers is not done yet, so every
// texture still draws by itself and the statistics stay those of a fresh atlas.
class TextureAtlas
{
public:
    enum Filter : uint8_t
    {
        Nearest = 0,
        Linear = 1,
    };

    static constexpr int kMaxLayers = 32;

    // Both sides become the smaller of `size` and the configured maxAtlasSize.
    TextureAtlas(int type, int size, bool createLinearLayer);

    // Whether the texture may enter the atlas at all: with its padding (2 pixels on every side of a smooth
    // texture) it fits, both sides are at least 8 and it covers at most 35 % of the atlas.
    bool canAdd(const Texture& texture) const;
    // Queues a texture for placement; main thread.
    void addTexture(const TexturePtr& texture);
    // Takes the region away from a texture id, in the table of the filter it was added with; main thread.
    void removeTexture(uint32_t textureId, bool smooth);
    // Draws the queued textures into their layers (legacy path); main thread.
    void flush();

    // "size=WxH cached=N | nearest:layers=.. textures=.. free=.. inactive=.. | linear:..."
    std::string getStats() const;
    int getType() const { return m_type; }
    const Size& getSize() const { return m_size; }

private:
    struct FilterTable
    {
        int layers = 0;
        int pendingTextures = 0;
        int freeRects = 0;
        int inactiveSizes = 0;
    };

    void createLayer(Filter filter);

    int m_type;
    Size m_size;
    std::array<FilterTable, 2> m_tables{};
    int m_cachedRegions = 0;
};
