#pragma once

#include "framework/geometry/size.h"

// The grid of an atlas, in sprite cells, that holds `frames` frames of width × height cells: powers of two
// up to `limit` per side, of the smallest area and then the most square (a tie keeps the first found, which
// is the narrower). Frames that do not fit limit × limit get a grid of sides up to `maxSide`; an invalid size
// when they do not fit that either.
Size getBestTextureDimension(int width, int height, int frames, int limit, int maxSide);
