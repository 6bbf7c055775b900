/*
 * A pair of coordinates with componentwise arithmetic, exact comparison and a plain text form,
 * usable in constant expressions.
 */
#pragma once

#include <istream>
#include <ostream>

// A point {x, y}; arithmetic is componentwise.
template<typename T>
struct TPoint
{
    T x{};
    T y{};

    constexpr TPoint() = default;
    constexpr TPoint(T x_, T y_) : x(x_), y(y_) {}

    // The origin is also the default value, so a point set to {0, 0} counts as null too.
    constexpr bool isNull() const { return x == T{} && y == T{}; }

    // Integer sums must fit T; nothing saturates here as it does in TRect.
    constexpr TPoint operator+(const TPoint& other) const { return {x + other.x, y + other.y}; }
    constexpr TPoint operator-(const TPoint& other) const { return {x - other.x, y - other.y}; }
    constexpr TPoint operator-() const { return {-x, -y}; }
    constexpr TPoint operator*(T factor) const { return {x * factor, y * factor}; }
    // Integers truncate toward zero: {-3, 5} / 2 is {-1, 2}. Their divisor must not be zero.
    constexpr TPoint operator/(T divisor) const { return {x / divisor, y / divisor}; }
    constexpr TPoint& operator+=(const TPoint& other) { return *this = *this + other; }
    constexpr TPoint& operator-=(const TPoint& other) { return *this = *this - other; }

    constexpr bool operator==(const TPoint&) const = default;
};

template<typename T>
std::ostream& operator<<(std::ostream& out, const TPoint<T>& point)
{
    return out << point.x << ' ' << point.y;
}

template<typename T>
std::istream& operator>>(std::istream& in, TPoint<T>& point)
{
    // If y cannot be read, x has already been replaced.
    return in >> point.x >> point.y;
}

using Point = TPoint<int>;
using PointF = TPoint<float>;
