/*
 * Holds a width and height by value, usable in constant expressions, and streams them as two
 * values separated by a space, which the reader takes back in the same order.
 */
#pragma once

#include <istream>
#include <ostream>

// A size {width, height}; (-1, -1) until set.
template<typename T>
struct TSize
{
    T w{-1};
    T h{-1};

    constexpr TSize() = default;
    constexpr TSize(T width, T height) : w(width), h(height) {}

    constexpr T width() const { return w; }
    constexpr T height() const { return h; }
    constexpr void setWidth(T width) { w = width; }
    constexpr void setHeight(T height) { h = height; }
    // Zero counts as valid, so a 0 by 5 size passes with an area of 0.
    constexpr bool isValid() const { return w >= 0 && h >= 0; }
    constexpr T area() const { return w * h; }
    // Width over height.
    constexpr float ratio() const { return static_cast<float>(w) / static_cast<float>(h); }

    // Both components through float, truncated toward zero.
    constexpr TSize operator/(float divisor) const
    {
        // As ints, (7, 5) / 2 gives (3, 2).
        return {static_cast<T>(static_cast<float>(w) / divisor), static_cast<T>(static_cast<float>(h) / divisor)};
    }
    constexpr TSize operator*(T factor) const { return {w * factor, h * factor}; }

    constexpr bool operator==(const TSize&) const = default;
};

template<typename T>
std::ostream& operator<<(std::ostream& out, const TSize<T>& size)
{
    return out << size.w << ' ' << size.h;
}

template<typename T>
std::istream& operator>>(std::istream& in, TSize<T>& size)
{
    // If the first value cannot be parsed, the failed stream leaves h unchanged.
    return in >> size.w >> size.h;
}

using Size = TSize<int>;
using SizeF = TSize<float>;
