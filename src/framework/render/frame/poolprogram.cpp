/*
 * Resets a program between compiles while saving its packet lists for reuse, and stores how a
 * pool's framebuffer is composited.
 */
#include "framework/render/frame/poolprogram.h"

void PoolProgram::clear()
{
    // The pool type is not reset here; compileProgram sets it right after the clear.
    signature = 0;
    coords.clear();
    // The packet lists of a large recording would otherwise be grown again, one doubling after another.
    m_spareStorage.clear();
    // The lists are moved out before the passes are destroyed below; a cleared vector keeps its
    // capacity.
    for (RenderPass& pass : passes) {
        pass.packets.clear();
        m_spareStorage.push_back(std::move(pass.packets));
    }
    passes.clear();
    uploads.clear();
    keptTextures.clear();
    poolTarget = false;
    targetHandle = 0;
    targetTextureId = 0;
    destRect = Rect();
    srcRect = Rect();
    compositeBlend = true;
    compositeAlphaWrite = true;
    materialId = 0;
    materialTextures = {};
    params = {};
    compositeOpacity = 1.0f;
    usesAtlas = false;
    errors.clear();
}

std::vector<RenderPacket> PoolProgram::takePacketStorage()
{
    if (m_spareStorage.empty()) return {};
    std::vector<RenderPacket> storage = std::move(m_spareStorage.back());
    m_spareStorage.pop_back();
    return storage;
}

void PoolProgram::placeComposite(const Size& targetSize, const Rect& dest, const Rect& src, const ShaderParams& shader)
{
    const Rect whole(0, 0, targetSize.width(), targetSize.height());
    // Each rectangle falls back on its own: an invalid one becomes 0, 0, 640, 480 for a 640x480
    // framebuffer.
    destRect = dest.isValid() ? dest : whole;
    srcRect = src.isValid() ? src : whole;
    materialId = shader.materialId;
    materialTextures = shader.materialTextures;
    params = shader.params;
    compositeOpacity = shader.compositeOpacity;
}
