#pragma once

#include "framework/geometry/rect.h"
#include "framework/geometry/size.h"

#include <cstdint>

// The part of a crosshair texture shown at that clock time: a texture at least twice as wide as high, and a
// whole number of heights wide, is a strip of square frames shown 100 ms each; any other is shown whole.
Rect crosshairFrame(const Size& textureSize, int64_t millis);
