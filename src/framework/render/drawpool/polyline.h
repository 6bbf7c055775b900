#pragma once

#include "framework/geometry/point.h"

#include <cstdint>
#include <vector>

// A polyline of a width with its triangles worked out once: two a segment, six vertices (x, y) each, segments
// of no length left out. Drawing it often costs a copy of the triangles, not their geometry.
struct Polyline
{
    Polyline() = default;
    Polyline(std::vector<PointF> linePoints, uint16_t lineWidth);

    std::vector<PointF> points;
    uint16_t width{0};
    std::vector<float> triangles;
};
