#include "framework/graphics/textures/atlasregion.h"
#include "framework/graphics/textures/texture.h"
#include "framework/graphics/textures/textureatlas.h"

#include <mutex>

namespace {

// An untextured quad still needs one texture coordinate per vertex, so both arrays stay in step.
constexpr float kNoTexels[12] = {};

} // namespace

void TextureAtlas::UploadBatch::clear()
{
    coords.clear();
    passes.clear();
    keptTextures.clear();
}

const CoordsBuffer* TextureAtlas::buildUploadPasses()
{
    std::lock_guard lock(m_mutex);
    m_upload.clear();
    for (const Filter filter : {Nearest, Linear}) {
        for (const Layer& layer : m_tables[filter].layers) {
            if (layer.pending.empty()) continue;
            RenderPass& pass = m_upload.passes.emplace_back();
            pass.target = static_cast<uint32_t>(layer.targetId);
            // The layer holds every region uploaded before; only the queued rectangles are written.
            pass.loadOp = LoadOp::Keep;
            pass.viewport = Rect(0, 0, layer.side, layer.side);
            pass.label = filter == Linear ? "atlas-linear" : "atlas-nearest";
            for (const auto& [region, queued] : layer.pending) {
                // A named reference: the lambda below cannot capture a structured binding on every compiler we
                // build with.
                const TexturePtr& source = queued;
                // Queued by any path, the source must be on the GPU before the pass samples it.
                source->create();
                forEachUploadQuad(*region, filter, [&](const Rect& destination, const Rect& texels, bool textured) {
                    addUploadPacket(pass, destination, texels, textured ? source.get() : nullptr);
                });
                m_upload.keptTextures.push_back(source);
            }
        }
    }
    for (RenderPass& pass : m_upload.passes)
        pass.coords = &m_upload.coords;
    return m_upload.passes.empty() ? nullptr : &m_upload.coords;
}

void TextureAtlas::addUploadPacket(RenderPass& pass, const Rect& destination, const Rect& texels, const Texture* source)
{
    CoordsBuffer& coords = m_upload.coords;
    RenderPacket& packet = pass.packets.emplace_back();
    packet.firstVertex = static_cast<uint32_t>(coords.getVertexCount());
    packet.vertexCount = 6;
    if (source) {
        coords.addRect(destination, texels);
        packet.textured = true;
        packet.texture = source->getUniqueId();
        packet.textureMatrixId = source->getTextureMatrixId();
    } else {
        coords.addRect(destination);
        coords.appendTextureCoords(kNoTexels, 12);
        // Written unblended: the rectangle becomes transparent black whatever it held.
        packet.color = Color::alpha;
    }
    packet.blendEnabled = false;
    packet.alphaWrite = true;
}

void TextureAtlas::clearPending()
{
    std::lock_guard lock(m_mutex);
    for (FilterTable& table : m_tables) {
        for (Layer& layer : table.layers) {
            if (layer.pending.empty()) continue;
            for (const auto& [region, source] : layer.pending)
                region->ready.store(true, std::memory_order_release);
            finishUploads(layer);
        }
    }
    m_upload.clear();
}
