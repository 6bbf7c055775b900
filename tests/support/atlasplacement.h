#pragma once

#include "framework/geometry/point.h"
#include "framework/graphics/textures/atlasregion.h"

#include <cstdint>

// Puts a texture's region at `at` of an atlas layer, drawn into the target of that id. The ready flag is left
// as it is, so that a test can look at the texture both before and after its pixels reach the layer.
inline void placeInLayer(AtlasRegion& region, Texture& layer, const Point& at, int32_t targetId = 0)
{
    region.x = static_cast<int16_t>(at.x);
    region.y = static_cast<int16_t>(at.y);
    region.layerTexture = &layer;
    region.targetId = targetId;
}
