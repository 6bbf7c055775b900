#pragma once

#include "framework/geometry/rect.h"

#include <array>
#include <cstdint>

// A pool's recording compiled for the frame render path, on the recording thread; it travels to the main
// thread with the recording it was compiled from. The frame compiler fills it; the pool itself only keeps
// the placement and shader parameters of its composite in step with every publication.
struct PoolProgram
{
    // Content hash of what the program draws.
    uint64_t signature = 0;
    // The pool draws into its own framebuffer rather than on the screen.
    bool poolTarget = false;
    Rect destRect;
    Rect srcRect;
    uint16_t materialId = 0;
    std::array<uint32_t, 3> materialTextures{};
    std::array<float, 20> params{};
    float compositeOpacity = 1.0f;
};
