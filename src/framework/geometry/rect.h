#pragma once

#include <istream>
#include <ostream>

#include "framework/geometry/point.h"
#include "framework/geometry/size.h"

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
    constexpr TRect(T x, T y, T width, T height) : x1(x), y1(y), x2(x + width - 1), y2(y + height - 1) {}
    constexpr TRect(const TPoint<T>& topLeft, const TSize<T>& size)
        : TRect(topLeft.x, topLeft.y, size.width(), size.height())
    {}

    constexpr bool isValid() const { return x1 <= x2 && y1 <= y2; }

    constexpr T left() const { return x1; }
    constexpr T top() const { return y1; }
    constexpr T right() const { return x2; }
    constexpr T bottom() const { return y2; }
    constexpr T x() const { return x1; }
    constexpr T y() const { return y1; }
    constexpr T width() const { return x2 - x1 + 1; }
    constexpr T height() const { return y2 - y1 + 1; }
    constexpr TSize<T> size() const { return {width(), height()}; }

    constexpr TPoint<T> topLeft() const { return {x1, y1}; }
    constexpr TPoint<T> topRight() const { return {x2, y1}; }
    constexpr TPoint<T> bottomLeft() const { return {x1, y2}; }
    constexpr TPoint<T> bottomRight() const { return {x2, y2}; }
    constexpr TPoint<T> topCenter() const { return {(x1 + x2) / 2, y1}; }
    constexpr TPoint<T> center() const { return {(x1 + x2) / 2, (y1 + y2) / 2}; }
    constexpr T horizontalCenter() const { return x1 + (x2 - x1) / 2; }

    constexpr void expand(T top, T right, T bottom, T left)
    {
        x1 -= left;
        y1 -= top;
        x2 += right;
        y2 += bottom;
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
