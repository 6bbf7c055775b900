/*
 * Turns a recorded clip rectangle into a scissor, clipping it in unscaled coordinates first and
 * scaling the part that remains.
 */
#include "framework/render/frame/scissor.h"

Rect scaleRect(const Rect& rect, float scale)
{
    if (scale == 1.0f || !rect.isValid()) return rect;
    Rect scaled;
    scaled.x1 = static_cast<int>(static_cast<float>(rect.x1) * scale);
    scaled.y1 = static_cast<int>(static_cast<float>(rect.y1) * scale);
    // The far corner is inclusive, hence the - 1: x1 = 3 and width 5 at scale 2 give x1 = 6, width
    // 10 and x2 = 15.
    scaled.x2 = scaled.x1 + static_cast<int>(static_cast<float>(rect.width()) * scale) - 1;
    scaled.y2 = scaled.y1 + static_cast<int>(static_cast<float>(rect.height()) * scale) - 1;
    return scaled;
}

Scissor clipToScissor(const Rect& clip, const Rect& target, float scale)
{
    if (!clip.isValid()) return {};
    const Rect inside = clip.intersection(target);
    if (inside.isValid()) return {scaleRect(inside, scale), true};
    // Empty at the target's corner: nothing passes.
    return {Rect(target.x1, target.y1, 0, 0), true};
}
