#pragma once

#include "framework/geometry/point.h"
#include "framework/geometry/rect.h"

#include <algorithm>
#include <cstdint>

// Coordinates that layouts compute from lengths of any size (margins, offsets, CSS sizes read from outside
// input) saturate below 2^30 either way: every rect made of them keeps a width and a height, and a corner plus
// an extent, within the range of a 32-bit coordinate.
inline constexpr int64_t kMaxLayoutCoordinate = (int64_t{1} << 30) - 1;

inline int32_t saturatedCoordinate(int64_t value)
{
    return static_cast<int32_t>(std::clamp(value, -kMaxLayoutCoordinate, kMaxLayoutCoordinate));
}

// The rect moved by the offset, each corner saturated.
inline Rect saturatedTranslation(Rect rect, const Point& offset)
{
    rect.x1 = saturatedCoordinate(int64_t{rect.x1} + offset.x);
    rect.x2 = saturatedCoordinate(int64_t{rect.x2} + offset.x);
    rect.y1 = saturatedCoordinate(int64_t{rect.y1} + offset.y);
    rect.y2 = saturatedCoordinate(int64_t{rect.y2} + offset.y);
    return rect;
}
