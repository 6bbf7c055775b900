#include "framework/render/drawpool/drawpoolstate.h"

#include "framework/graphics/framebuffer.h"
#include "framework/graphics/painter.h"
#include "framework/graphics/textures/texture.h"
#include "framework/graphics/textures/textureatlas.h"
#include "framework/render/drawpool/drawpool.h"

namespace {

// The clip in the pixels of a scaled pool framebuffer.
Rect scaledClip(const Rect& clip, float scale)
{
    if (scale == 1.0f || !clip.isValid()) return clip;
    Rect scaled;
    scaled.x1 = static_cast<int>(static_cast<float>(clip.x1) * scale);
    scaled.y1 = static_cast<int>(static_cast<float>(clip.y1) * scale);
    scaled.x2 = scaled.x1 + static_cast<int>(static_cast<float>(clip.width()) * scale) - 1;
    scaled.y2 = scaled.y1 + static_cast<int>(static_cast<float>(clip.height()) * scale) - 1;
    return scaled;
}

} // namespace

void DrawPoolState::execute(const DrawPool& pool) const
{
    Painter& painter = *g_painter;
    if (painter.getColor() != color) painter.setColor(color);
    painter.setOpacity(opacity);
    painter.setCompositionMode(static_cast<CompositionMode>(compositionMode));
    painter.setBlendEquation(blendEquation);
    const FrameBufferPtr& frameBuffer = pool.getFrameBuffer();
    painter.setClipRect(scaledClip(clipRect, frameBuffer ? frameBuffer->getScale() : 1.0f));
    painter.setShaderProgram(shaderProgram);
    if (painter.getTransformMatrix() != transformMatrix) painter.setTransformMatrix(transformMatrix);
    if (action) action();

    if (!texture) {
        painter.setTexture(textureId, textureMatrixId);
        return;
    }
    texture->create();
    painter.setTexture(texture);
    const auto& atlas = pool.getAtlas();
    if (texture->isAtlasManaged() && atlas && !texture->getAtlasRegion(atlas->getType())) atlas->addTexture(texture);
}
