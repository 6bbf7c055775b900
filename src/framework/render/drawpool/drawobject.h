#pragma once

#include "framework/geometry/rect.h"
#include "framework/graphics/coordsbuffer.h"
#include "framework/render/drawpool/drawpoolstate.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Hands a coords buffer back to its pool's free list when the object holding it dies (or frees it once the
// pool is shutting down). Objects die only on the thread that records the pool.
struct CoordsBufferRecycler
{
    DrawPool* pool = nullptr;
    void operator()(CoordsBuffer* buffer) const;
};

using PooledCoordsBuffer = std::unique_ptr<CoordsBuffer, CoordsBufferRecycler>;

// What the recorder of an action object tags it with, so that the frame compiler knows what it stands for.
enum class DrawObjectKind : uint8_t
{
    Plain = 0,
    MapAreaBegin = 1,
    MapAreaEnd = 2,
    FrameBufferPlacement = 3,
    MapViewEvent = 4,
    Segments = 5,
    ScaledTexturedRect = 6,
};

enum class FrameBufferOp : uint8_t
{
    None = 0,
    Bind = 1,
    Release = 2,
};

// One recorded object: triangles drawn with a state, an action run in their place, or a framebuffer bind
// or release (frameBufferOp) that the drawing replays from its fields.
struct DrawObject
{
    std::function<void()> action;
    PooledCoordsBuffer coords;
    DrawPoolState state;
    DrawObjectKind kind = DrawObjectKind::Plain;
    FrameBufferOp frameBufferOp = FrameBufferOp::None;
    uint8_t flipDirection = 0;
    // The opacity of the state a framebuffer release restores.
    float opacity = 1.0f;
    Size frameBufferSize{-1, -1};
    Rect destRect;

    // Whether a draw with this state may join the object's triangles.
    bool canMerge(uint64_t stateHash) const { return coords && !action && state.hash == stateHash; }
};

enum class DrawMethodType : uint32_t
{
    RECT = 0,
    TRIANGLE = 1,
    REPEATED_RECT = 2,
    BOUNDING_RECT = 3,
};

// The geometry of one drawing request.
struct DrawMethod
{
    DrawMethodType type = DrawMethodType::RECT;
    Rect dest;
    // In texels of the texture.
    Rect src;
    Point a;
    Point b;
    Point c;
    // The line width of an outline.
    uint16_t intValue = 0;
};

// New pixels for a texture, applied on the main thread before the frame that carries them is drawn.
struct TextureUpload
{
    uint32_t textureId = 0;
    Size size{-1, -1};
    std::vector<uint8_t> pixels;
};

// The shader of a pool's composite on the screen and its parameters; the map view fills them every frame.
struct ShaderParams
{
    uint16_t materialId = 0;
    std::array<uint32_t, 3> materialTextures{};
    std::array<float, 20> params{};
    float compositeOpacity = 1.0f;
};
