#pragma once

#include "framework/geometry/color.h"

#include <cstdint>

// The outfit palette: 19 hues by 7 levels; an index of 133 or more is taken as 0 (white).
Color getOutfitColor(int index);
