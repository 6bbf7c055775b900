#pragma once

#include <cstdint>

// A square of one floor on the way of a line of sight.
struct SightSquare
{
    int64_t x;
    int64_t y;
};

// Steps from `start` to `target` one square at a time, keeping to the squares nearest the straight line
// between them, and hands each square reached to `visit`, the start excluded and the target included; stops
// early when `visit` answers false. Answers whether the target was reached. The distance measure is taken in 64
// bits: its products of two coordinates of far-apart squares do not fit in 32.
template <class Visit> bool walkSightLine(SightSquare start, SightSquare target, Visit&& visit)
{
    const int64_t stepX = target.x > start.x ? 1 : (target.x < start.x ? -1 : 0);
    const int64_t stepY = target.y > start.y ? 1 : (target.y < start.y ? -1 : 0);
    const int64_t a = start.x - target.x;
    const int64_t b = target.y - start.y;
    const int64_t c = a * target.y + b * target.x;
    const auto distance = [a, b, c](int64_t x, int64_t y) {
        const int64_t measure = a * y + b * x - c;
        return measure < 0 ? -measure : measure;
    };

    int64_t x = start.x;
    int64_t y = start.y;
    while (x != target.x || y != target.y) {
        const int64_t eX = distance(x + stepX, y);
        const int64_t eY = distance(x, y + stepY);
        const int64_t eXY = distance(x + stepX, y + stepY);
        if (y != target.y && (x == target.x || eX > eY || eX > eXY)) y += stepY;
        if (x != target.x && (y == target.y || eY > eX || eY > eXY)) x += stepX;
        if (!visit(SightSquare{x, y})) return false;
    }
    return true;
}
