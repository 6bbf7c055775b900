#pragma once

#include "framework/geometry/size.h"
#include "framework/graphics/declarations.h"

// The image doubled by Scale2x, each cell of `cell` pixels (cells start at multiples of it) on its own: a
// pixel at a cell's edge takes itself as the neighbour beyond, so no frame bleeds into the next. Four-channel
// images only; the transparency mark is kept.
ImagePtr cellwiseScale2x(const Image& image, const Size& cell);
