/*
 * Replays one recorded draw state onto the painter, ending with the texture bind: the held texture
 * if there is one, otherwise the bare id with its matrix id.
 */
#include "framework/render/drawpool/drawpoolstate.h"

#include "framework/graphics/framebuffer.h"
#include "framework/graphics/painter.h"
#include "framework/graphics/textures/texture.h"
#include "framework/graphics/textures/textureatlas.h"
#include "framework/render/drawpool/drawpool.h"
#include "framework/render/frame/scissor.h"

void DrawPoolState::execute(const DrawPool& pool) const
{
    Painter& painter = *g_painter;
    if (painter.getColor() != color) painter.setColor(color);
    painter.setOpacity(opacity);
    painter.setCompositionMode(static_cast<CompositionMode>(compositionMode));
    painter.setBlendEquation(blendEquation);
    const FrameBufferPtr& frameBuffer = pool.getFrameBuffer();
    // A pool with a framebuffer gets its clip scaled by that buffer's scale; a pool without one
    // uses 1.0.
    painter.setClipRect(scaleRect(clipRect, frameBuffer ? frameBuffer->getScale() : 1.0f));
    painter.setShaderProgram(shaderProgram.get());
    if (painter.getTransformMatrix() != transformMatrix) painter.setTransformMatrix(transformMatrix);
    // Runs after the shader program is set, so uniforms it writes go to that program.
    if (action) action();

    if (!texture) {
        painter.setTexture(textureId, textureMatrixId);
        return;
    }
    texture->create();
    painter.setTexture(texture);
    const auto& atlas = pool.getAtlas();
    // A texture that already has a region for this atlas type is not added again.
    if (texture->isAtlasManaged() && atlas && !texture->getAtlasRegion(atlas->getType())) atlas->addTexture(texture);
}
