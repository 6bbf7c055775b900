#pragma once

#include "framework/geometry/color.h"
#include "framework/geometry/rect.h"
#include "framework/graphics/matrix3.h"
#include "framework/render/drawpool/drawobject.h"
#include "framework/render/renderbackend.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CoordsBuffer;

// Render targets by number: 0 the screen, 1-5 a pool's framebuffer (pool type + 1), 64-143 a pool's
// temporary framebuffers (64 + 16 × pool type + nesting slot), 256-383 atlas layers. Texture unique ids
// start above all of them, so one field can name either.
namespace RenderTarget {
inline constexpr uint32_t kBackbuffer = 0;
inline constexpr uint32_t kFirstTransient = 64;
inline constexpr uint32_t kTransientSlots = 16;
inline constexpr uint32_t kLastTargetHandle = 0xFFFE;

constexpr uint32_t poolHandle(uint8_t poolType)
{
    return poolType + 1u;
}
constexpr uint32_t transientHandle(uint8_t poolType, uint32_t slot)
{
    return kFirstTransient + kTransientSlots * poolType + slot;
}
// 256-287 the map atlas's nearest layers, 288-319 its linear ones, 320-383 the same for the foreground atlas.
constexpr uint32_t atlasLayerHandle(int atlasType, int filter, int layerIndex)
{
    return static_cast<uint32_t>(((atlasType * 2 + 8) | filter) * 32 + layerIndex);
}
constexpr bool isTransient(uint32_t handle)
{
    return handle >= kFirstTransient && handle < kFirstTransient + kTransientSlots * 5;
}
constexpr bool isTexture(uint32_t handle)
{
    return handle > kLastTargetHandle;
}
} // namespace RenderTarget

// Material ids name a packet's shader program: 0 none, 2 the painter's replace-colour program, 16 + the
// registration id for a registered program.
namespace Material {
inline constexpr uint16_t kReplaceColor = 2;
inline constexpr uint16_t kFirstRegistered = 16;
} // namespace Material

enum class LoadOp : uint8_t
{
    Clear = 0,
    Keep = 1,
};

// One triangle-list draw call of a pass.
struct RenderPacket
{
    // Provided, so that a packet a list makes for itself is not zeroed whole before its members take their
    // defaults.
    RenderPacket() {}

    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    bool textured = false;
    // The vertices carry colours of their own (the coords' colour array), multiplied with `color`.
    bool vertexColored = false;
    // A texture unique id, or a render target's handle when at most kLastTargetHandle.
    uint32_t texture = 0;
    std::array<uint32_t, 3> materialTextures{};
    uint16_t materialId = 0;
    // The assembler's shader parameters; null in a compiled program.
    const std::array<float, 20>* params = nullptr;
    Matrix3 transform;
    uint16_t textureMatrixId = 0;
    Rect scissor;
    bool scissorEnabled = false;
    Color color = Color::white;
    float opacity = 1.0f;
    uint8_t compositionMode = 0;
    bool blendEnabled = true;
    bool alphaWrite = true;
};

// The packets drawn into one render target, after it was cleared or kept.
struct RenderPass
{
    uint32_t target = RenderTarget::kBackbuffer;
    LoadOp loadOp = LoadOp::Clear;
    Color clearColor = Color::alpha;
    Rect viewport;
    const CoordsBuffer* coords = nullptr;
    std::vector<RenderPacket> packets;
    Size targetSize{-1, -1};
    std::string label;

    // What scissors are clipped against: the target's whole area when its size is known.
    Rect targetRect() const
    {
        if (targetSize.width() >= 0 && targetSize.height() >= 0)
            return Rect(0, 0, targetSize.width(), targetSize.height());
        return viewport;
    }
};

// Everything the render backend executes for one screen frame.
struct RenderFrame
{
    Size viewportSize;
    std::vector<RenderPass> passes;
    std::vector<TextureUpload> uploads;
    std::vector<ReadbackRequest> readbacks;
};
