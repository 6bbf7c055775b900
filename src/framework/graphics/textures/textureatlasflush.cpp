#include "framework/graphics/framebuffer.h"
#include "framework/graphics/painter.h"
#include "framework/graphics/textures/atlasregion.h"
#include "framework/graphics/textures/texture.h"
#include "framework/graphics/textures/textureatlas.h"

#include <GL/glew.h>
#include <mutex>

void TextureAtlas::flush()
{
    std::lock_guard lock(m_mutex);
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

    layer.frameBuffer->bind();
    // Each upload replaces the pixels of its rectangle, transparent ones included.
    glDisable(GL_BLEND);
    for (auto& [region, queued] : layer.pending) {
        // A named reference: the lambda below cannot capture a structured binding on every compiler we build with.
        const TexturePtr& source = queued;
        source->create();
        forEachUploadQuad(*region, filter, [&](const Rect& destination, const Rect& texels, bool textured) {
            if (!textured) {
                g_painter->clearRect(Color::alpha, destination);
                return;
            }
            quad.clear();
            quad.addRect(destination, texels);
            g_painter->setTexture(source->getId(), source->getTextureMatrixId());
            g_painter->drawCoords(quad, DrawMode::TriangleStrip);
        });
        region->ready.store(true, std::memory_order_release);
    }
    glEnable(GL_BLEND);
    finishUploads(layer);
    layer.frameBuffer->release();
}

void TextureAtlas::finishUploads(Layer& layer)
{
    layer.frameBuffer->getTexture()->raiseUpdateCount();
    layer.pending.clear();
}
