#pragma once

#include <cstdint>

// How new pixels combine with the frame. Values outside the table leave the blend function in force.
enum class CompositionMode : int32_t
{
    Normal = 0,
    Multiply = 1,
    AddWeird = 2,
    Replace = 3,
    DestBlend = 4,
    LightModulate = 5,
};

// The primitive of a draw, as the OpenGL primitive value. Any other value draws triangles.
enum class DrawMode : uint32_t
{
    None = 0,
    Triangles = 4,
    TriangleStrip = 5,
};
