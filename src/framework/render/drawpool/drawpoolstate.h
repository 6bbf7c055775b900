#pragma once

#include "framework/geometry/color.h"
#include "framework/geometry/rect.h"
#include "framework/graphics/declarations.h"
#include "framework/graphics/matrix3.h"

#include <cstdint>
#include <functional>
#include <memory>

class DrawPool;
class PainterShaderProgram;

// GL_FUNC_ADD, the blend equation every state starts with.
inline constexpr uint32_t kDefaultBlendEquation = 0x8006;

// What a recorded draw is drawn with. Equal hashes mean the draws can share one object and one draw call.
struct DrawPoolState
{
    Matrix3 transformMatrix;
    float opacity = 1.0f;
    uint32_t compositionMode = 0;
    uint32_t blendEquation = kDefaultBlendEquation;
    Rect clipRect;
    // Held until the frame that draws the state is drawn, whatever the script that set it does meanwhile.
    std::shared_ptr<PainterShaderProgram> shaderProgram;
    // Runs when the state is applied at drawing time (shader uniforms and the like).
    std::function<void()> action;
    Color color = Color::white;
    // Keeps a texture alive until the frame is drawn; otherwise textureId names it.
    TexturePtr texture;
    uint32_t textureId = 0;
    uint16_t textureMatrixId = 0;
    // The texture's unique id, or the atlas layer's value when drawn from an atlas.
    uint32_t textureUniqueId = 0;
    uint32_t textureStamp = 0;
    uint64_t hash = 0;

    // Applies the state to the painter; main thread.
    void execute(const DrawPool& pool) const;
};
