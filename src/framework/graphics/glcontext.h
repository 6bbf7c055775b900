#pragma once

#include "framework/geometry/size.h"

// What the graphics code asks of the window's OpenGL context: whether the calling thread has one current
// and the size of the surface it draws to.
namespace glcontext {

bool available();
Size drawableSize();

} // namespace glcontext
