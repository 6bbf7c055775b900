#pragma once

#include "framework/geometry/point.h"
#include "framework/geometry/size.h"

#include <algorithm>
#include <cstdint>
#include <istream>
#include <limits>
#include <ostream>
#include <type_traits>

namespace geometry_detail {
// Integer corners and sizes saturate at the ends of their type instead of wrapping: scripts and files give
// lengths of any size.
template <typename T> constexpr T sum(T a, T b, T c = T{})
{
    if constexpr (std::is_integral_v<T>) {
        const int64_t value = int64_t{a} + int64_t{b} + int64_t{c};
        return static_cast<T>(std::clamp<int64_t>(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    } else {
        return a + b + c;
    }
}
template <typename T> constexpr T difference(T a, T b, T c = T{})
{
    if constexpr (std::is_integral_v<T>) {
        const int64_t value = int64_t{a} - int64_t{b} + int64_t{c};
        return static_cast<T>(std::clamp<int64_t>(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    } else {
        return a - b + c;
    }
}
} // namespace geometry_detail

// A rectangle with inclusive corners: width = x2 - x1 + 1. The default {0, 0, -1, -1} is the invalid
// rectangle.
template<typename T>
struct TRect
{
    T x1{0};
    T y1{0};
    T x2{-1};
    T y2{-1};

    constexpr TRect() = default;
    constexpr TRect(T x, T y, T width, T height)
        : x1(x), y1(y), x2(geometry_detail::sum(x, width, T{-1})), y2(geometry_detail::sum(y, height, T{-1}))
    {}
    constexpr TRect(const TPoint<T>& topLeft, const TSize<T>& size)
        : TRect(topLeft.x, topLeft.y, size.width(), size.height())
    {}
    // The rectangle of those inclusive corners, kept as given (x2 < x1 makes an invalid one).
    static constexpr TRect fromCorners(T x1, T y1, T x2, T y2)
    {
        TRect rect;
        rect.x1 = x1;
        rect.y1 = y1;
        rect.x2 = x2;
        rect.y2 = y2;
        return rect;
    }

    constexpr bool isValid() const { return x1 <= x2 && y1 <= y2; }

    constexpr T left() const { return x1; }
    constexpr T top() const { return y1; }
    constexpr T right() const { return x2; }
    constexpr T bottom() const { return y2; }
    constexpr T x() const { return x1; }
    constexpr T y() const { return y1; }
    constexpr T width() const { return geometry_detail::difference(x2, x1, T{1}); }
    constexpr T height() const { return geometry_detail::difference(y2, y1, T{1}); }
    constexpr TSize<T> size() const { return {width(), height()}; }

    constexpr TPoint<T> topLeft() const { return {x1, y1}; }
    constexpr TPoint<T> topRight() const { return {x2, y1}; }
    constexpr TPoint<T> bottomLeft() const { return {x1, y2}; }
    constexpr TPoint<T> bottomRight() const { return {x2, y2}; }
    constexpr TPoint<T> topCenter() const { return {(x1 + x2) / 2, y1}; }
    constexpr TPoint<T> center() const { return {(x1 + x2) / 2, (y1 + y2) / 2}; }
    constexpr T horizontalCenter() const { return x1 + (x2 - x1) / 2; }

    // Both sizes 0: the corners cross by exactly one unit.
    constexpr bool isNull() const { return x2 == x1 - 1 && y2 == y1 - 1; }
    // Inclusive corners.
    constexpr bool contains(const TPoint<T>& point) const
    {
        return point.x >= x1 && point.x <= x2 && point.y >= y1 && point.y <= y2;
    }
    // Whether the two share at least one point.
    constexpr bool intersects(const TRect& other) const
    {
        return isValid() && other.isValid() && x1 <= other.x2 && other.x1 <= x2 && y1 <= other.y2 && other.y1 <= y2;
    }
    // The smallest rectangle that holds both.
    constexpr TRect united(const TRect& other) const
    {
        TRect result;
        result.x1 = x1 < other.x1 ? x1 : other.x1;
        result.y1 = y1 < other.y1 ? y1 : other.y1;
        result.x2 = x2 > other.x2 ? x2 : other.x2;
        result.y2 = y2 > other.y2 ? y2 : other.y2;
        return result;
    }

    // The part that both cover; the invalid rectangle when they do not meet.
    constexpr TRect intersection(const TRect& other) const
    {
        if (!intersects(other)) return TRect();
        TRect result;
        result.x1 = x1 > other.x1 ? x1 : other.x1;
        result.y1 = y1 > other.y1 ? y1 : other.y1;
        result.x2 = x2 < other.x2 ? x2 : other.x2;
        result.y2 = y2 < other.y2 ? y2 : other.y2;
        return result;
    }

    constexpr void translate(T dx, T dy)
    {
        x1 = geometry_detail::sum(x1, dx);
        y1 = geometry_detail::sum(y1, dy);
        x2 = geometry_detail::sum(x2, dx);
        y2 = geometry_detail::sum(y2, dy);
    }
    constexpr void translate(const TPoint<T>& offset) { translate(offset.x, offset.y); }
    // Keeps the size.
    constexpr void moveTo(T x, T y)
    {
        if constexpr (std::is_integral_v<T>) {
            x2 = geometry_detail::sum(x, geometry_detail::difference(x2, x1));
            y2 = geometry_detail::sum(y, geometry_detail::difference(y2, y1));
            x1 = x;
            y1 = y;
        } else {
            translate(x - x1, y - y1);
        }
    }

    // Moves the rectangle, keeping its size, to lie inside other; when it is the larger one, its left and top
    // edges meet other's. Nothing happens when either one is null.
    constexpr void bind(const TRect& other)
    {
        if (isNull() || other.isNull()) return;
        if (x2 > other.x2) translate(other.x2 - x2, 0);
        if (y2 > other.y2) translate(0, other.y2 - y2);
        if (x1 < other.x1) translate(other.x1 - x1, 0);
        if (y1 < other.y1) translate(0, other.y1 - y1);
    }

    constexpr void expand(T top, T right, T bottom, T left)
    {
        x1 = geometry_detail::difference(x1, left);
        y1 = geometry_detail::difference(y1, top);
        x2 = geometry_detail::sum(x2, right);
        y2 = geometry_detail::sum(y2, bottom);
    }

    constexpr bool operator==(const TRect&) const = default;
};

// Written and read as "x y width height".
template<typename T>
std::ostream& operator<<(std::ostream& out, const TRect<T>& rect)
{
    return out << rect.x() << ' ' << rect.y() << ' ' << rect.width() << ' ' << rect.height();
}

template<typename T>
std::istream& operator>>(std::istream& in, TRect<T>& rect)
{
    T x{}, y{}, width{}, height{};
    if (in >> x >> y >> width >> height) rect = TRect<T>(x, y, width, height);
    return in;
}

using Rect = TRect<int>;
using RectF = TRect<float>;
