#pragma once

#include "framework/geometry/color.h"
#include "framework/geometry/rect.h"
#include "framework/geometry/size.h"

#include <GL/glew.h>
#include <array>
#include <cstdint>
#include <vector>

// Helpers for the graphics tests: OpenGL state read back from the driver and textures made with bare
// OpenGL, independent of the code under test.

inline std::array<GLint, 4> intsOf(GLenum name)
{
    std::array<GLint, 4> values{};
    glGetIntegerv(name, values.data());
    return values;
}

// A 2D RGBA texture of the given pixels (row by row from the top, red in the low byte), sampled nearest.
inline GLuint makeRawTexture(const Size& size, const std::vector<uint32_t>& pixels)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size.width(), size.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return name;
}

inline constexpr uint32_t rgba(int r, int g, int b, int a)
{
    return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16 |
           static_cast<uint32_t>(a) << 24;
}
