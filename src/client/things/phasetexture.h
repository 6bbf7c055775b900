#pragma once

#include "framework/geometry/point.h"
#include "framework/geometry/rect.h"

#include <cstdint>
#include <memory>
#include <vector>

class Texture;

// Where one frame of a phase's atlas lies, in pixels of the unscaled atlas.
struct FrameRect
{
    // The smallest rectangle holding every visible pixel of the frame cell.
    Rect textureRect;
    // The whole frame cell.
    Rect originRect;
    Point offset;
};

// The atlas of one animation phase of a thing type: every frame of the phase, and where each lies.
struct PhaseTexture
{
    std::shared_ptr<Texture> texture;
    // 2 when the texture is twice the size of the sprites.
    int32_t rasterScale{1};
    std::vector<FrameRect> frames;
};
