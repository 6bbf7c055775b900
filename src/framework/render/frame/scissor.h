#pragma once

#include "framework/geometry/rect.h"

// A recorded clip rectangle as a pass's scissor: off for no clip, the clip's part of the target scaled to
// the target's pixels, or an empty rectangle when the clip misses the target.
struct Scissor
{
    Rect rect;
    bool enabled = false;

    // A clip that misses its target: nothing of the packet may be drawn.
    bool clipsEverything() const { return enabled && !rect.isValid(); }
};

// Truncates toward zero; the size is scaled, not the far corner, so neighbouring rectangles stay adjacent.
Rect scaleRect(const Rect& rect, float scale);
Scissor clipToScissor(const Rect& clip, const Rect& target, float scale);
