#pragma once

#include "framework/geometry/rect.h"
#include "framework/ui/uiconstants.h"

// The rect moved, keeping its size, to the place inside `parent` that the alignment names (top-left, top
// centre, centre, ...); an alignment that names no such place leaves it where it is. Centring rounds
// towards the top-left.
Rect alignRectIn(const Rect& rect, const Rect& parent, Fw::AlignmentFlag align);
