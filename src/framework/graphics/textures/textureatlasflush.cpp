#include "framework/graphics/framebuffer.h"
#include "framework/graphics/painter.h"
#include "framework/graphics/textures/atlasregion.h"
#include "framework/graphics/textures/texture.h"
#include "framework/graphics/textures/textureatlas.h"

#include <GL/glew.h>

void TextureAtlas::flush()
{
    for (const Filter filter : {Nearest, Linear}) {
        for (Layer& layer : m_tables[filter].layers) {
            if (!layer.pending.empty()) drawPendingIntoLayer(layer, filter);
        }
    }
}

void TextureAtlas::drawPendingIntoLayer(Layer& layer, Filter filter)
{
    // One buffer for every quad of every atlas: it is refilled per quad and keeps its storage.
    static CoordsBuffer quad;
    const int pad = filter == Linear ? 2 : 0;
    const auto drawQuad = [](const Texture& source, const Rect& destination, const Rect& sourceTexels) {
        quad.clear();
        quad.addRect(destination, sourceTexels);
        g_painter->setTexture(source.getId(), source.getTextureMatrixId());
        g_painter->drawCoords(quad, DrawMode::TriangleStrip);
    };

    layer.frameBuffer->bind();
    // Each upload replaces the pixels of its rectangle, transparent ones included.
    glDisable(GL_BLEND);
    for (auto& [region, source] : layer.pending) {
        const Rect padded(region->x - pad, region->y - pad, region->width + 2 * pad, region->height + 2 * pad);
        g_painter->clearRect(Color::alpha, padded);
        source->create();
        // Sampling clamps to the edge texels, so stretching the texture over its border repeats them there
        // and linear filtering at the edge of the region never reads a neighbour.
        if (pad > 0) drawQuad(*source, padded, Rect(-pad, -pad, region->width + 2 * pad, region->height + 2 * pad));
        drawQuad(*source, Rect(region->x, region->y, region->width, region->height),
                 Rect(0, 0, region->width, region->height));
        region->ready.store(true, std::memory_order_release);
    }
    glEnable(GL_BLEND);
    finishUploads(layer);
    layer.frameBuffer->release();
}

void TextureAtlas::clearPending()
{
    for (FilterTable& table : m_tables) {
        for (Layer& layer : table.layers) {
            if (layer.pending.empty()) continue;
            for (const auto& [region, source] : layer.pending)
                region->ready.store(true, std::memory_order_release);
            finishUploads(layer);
        }
    }
}

void TextureAtlas::finishUploads(Layer& layer)
{
    layer.frameBuffer->getTexture()->raiseUpdateCount();
    layer.pending.clear();
}
