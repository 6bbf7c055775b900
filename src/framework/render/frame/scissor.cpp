#include "framework/render/frame/scissor.h"

#include <algorithm>

Rect scaleRect(const Rect& rect, float scale)
{
    if (scale == 1.0f || !rect.isValid()) return rect;
    Rect scaled;
    scaled.x1 = static_cast<int>(static_cast<float>(rect.x1) * scale);
    scaled.y1 = static_cast<int>(static_cast<float>(rect.y1) * scale);
    scaled.x2 = scaled.x1 + static_cast<int>(static_cast<float>(rect.width()) * scale) - 1;
    scaled.y2 = scaled.y1 + static_cast<int>(static_cast<float>(rect.height()) * scale) - 1;
    return scaled;
}

Scissor clipToScissor(const Rect& clip, const Rect& target, float scale)
{
    if (!clip.isValid()) return {};
    Rect inside;
    inside.x1 = std::max(clip.x1, target.x1);
    inside.y1 = std::max(clip.y1, target.y1);
    inside.x2 = std::min(clip.x2, target.x2);
    inside.y2 = std::min(clip.y2, target.y2);
    if (clip.intersects(target) && inside.isValid()) return {scaleRect(inside, scale), true};
    Rect empty;
    empty.x1 = target.x1;
    empty.y1 = target.y1;
    empty.x2 = target.x1 - 1;
    empty.y2 = target.y1 - 1;
    return {empty, true};
}
