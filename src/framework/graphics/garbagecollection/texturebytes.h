#pragma once

#include "framework/graphics/textures/texture.h"

#include <cstdint>

// What one copy of a texture's pixels takes, on the GPU or in memory, as the memory reports count it.
inline uint64_t textureBytes(const Texture& texture)
{
    return static_cast<uint64_t>(texture.getWidth()) * static_cast<uint64_t>(texture.getHeight()) * 4;
}
