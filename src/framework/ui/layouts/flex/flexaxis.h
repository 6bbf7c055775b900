#pragma once

#include "framework/geometry/coordinate.h"
#include "framework/html/htmlnode.h"
#include "framework/ui/uiwidget.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

// A widget's lengths along one axis of a flex pass: horizontal reads widths, left and right edges; vertical
// reads heights, top and bottom edges.
namespace flexaxis {

inline int32_t extent(const UIWidget& w, bool horizontal)
{
    return horizontal ? w.getWidth() : w.getHeight();
}
// An extent this large is one the layout never bounded (x2 − x1 or y2 − y1, the distance of the corners).
inline bool isUnbounded(const UIWidget& w, bool horizontal)
{
    const Rect& r = w.getRect();
    const int64_t span = horizontal ? int64_t{r.x2} - r.x1 : int64_t{r.y2} - r.y1;
    return span >= std::numeric_limits<int32_t>::max();
}
inline int32_t paddings(const UIWidget& w, bool horizontal)
{
    return horizontal ? w.getPaddingLeft() + w.getPaddingRight() : w.getPaddingTop() + w.getPaddingBottom();
}
inline int32_t borders(const UIWidget& w, bool horizontal)
{
    return horizontal ? w.getBorderLeftWidth() + w.getBorderRightWidth()
                      : w.getBorderTopWidth() + w.getBorderBottomWidth();
}
inline double outerSize(const UIWidget& w, bool horizontal)
{
    return double(extent(w, horizontal)) + borders(w, horizontal);
}
inline const HtmlSize& cssSize(const UIWidget& w, bool horizontal)
{
    return horizontal ? w.getCssWidth() : w.getCssHeight();
}
inline int32_t minimum(const UIWidget& w, bool horizontal)
{
    return horizontal ? w.getMinWidth() : w.getMinHeight();
}
inline int32_t maximum(const UIWidget& w, bool horizontal)
{
    return horizontal ? w.getMaxWidth() : w.getMaxHeight();
}
// A minimum below 0 is none; a maximum of 0 or less is none.
inline double minimumLength(const UIWidget& w, bool horizontal)
{
    return std::max(minimum(w, horizontal), 0);
}
inline double maximumLength(const UIWidget& w, bool horizontal)
{
    const int32_t m = maximum(w, horizontal);
    return m > 0 ? double(m) : std::numeric_limits<double>::max();
}

inline double clampedLength(double length, double minimum, double maximum)
{
    return std::min(maximum, std::max(minimum, length));
}

inline bool isContentSized(SizeUnit unit)
{
    return unit == SizeUnit::Auto || unit == SizeUnit::FitContent;
}
// A document style that gives the width (or the height) a length of its own, not "auto".
inline bool setsCssLength(const UIWidget& w, bool horizontal)
{
    return w.getHtmlNode() && w.getHtmlNode()->setsLength(horizontal);
}
inline bool isFlexBox(const UIWidget& w)
{
    return w.getDisplay() == DisplayFlex || w.getDisplay() == DisplayInlineFlex;
}

// Halves away from zero, saturated like every coordinate a layout computes.
inline int32_t roundLength(double length)
{
    constexpr auto limit = static_cast<double>(kMaxLayoutCoordinate);
    // A pass rounds several lengths of every item: within the limit the halves are found without the library
    // call (the fraction of a double is exact), which gives what std::round gives.
    if (std::fabs(length) < limit) {
        const auto whole = static_cast<int32_t>(length);
        const double fraction = length - whole;
        if (fraction >= 0.5) return whole + 1;
        if (fraction <= -0.5) return whole - 1;
        return whole;
    }
    return static_cast<int32_t>(std::clamp(std::round(length), -limit, limit));
}

// Where the placement puts an edge: the container's content origin plus the position, rounded, saturated.
inline int32_t placedCoordinate(int32_t origin, double position)
{
    return saturatedCoordinate(int64_t{origin} + roundLength(position));
}

// The rect with its extent on that axis replaced, x1 and y1 kept; below 1 it is empty (x2 = x1 − 1).
inline Rect withExtent(Rect rect, bool horizontal, int32_t length)
{
    const int32_t first = horizontal ? rect.x1 : rect.y1;
    const int64_t last = int64_t{first} + std::max(length, 0) - 1;
    (horizontal ? rect.x2 : rect.y2) = static_cast<int32_t>(std::clamp<int64_t>(last, INT32_MIN, INT32_MAX));
    return rect;
}

} // namespace flexaxis
