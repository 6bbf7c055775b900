/*
 * Turns each segment of a line into a rectangle of two triangles, once, at construction.
 */
#include "framework/render/drawpool/polyline.h"

#include <cmath>
#include <utility>

Polyline::Polyline(std::vector<PointF> linePoints, uint16_t lineWidth) : points(std::move(linePoints)), width(lineWidth)
{
    if (points.size() < 2 || width == 0) return;
    // Two triangles of three x, y vertices make 12 floats a segment, so 5 points reserve 48.
    triangles.reserve((points.size() - 1) * 12);
    const float halfWidth = static_cast<float>(width) / 2.0f;
    for (size_t i = 1; i < points.size(); ++i) {
        const PointF& p = points[i - 1];
        const PointF& q = points[i];
        const float length = std::hypot(q.x - p.x, q.y - p.y);
        // Avoids dividing by zero; the negated test also skips a NaN length.
        if (!(length > 0.0f)) continue;
        // From (0, 0) to (10, 0) at width 4 the offset is (0, 2), giving edges at y = 2 and y =
        // -2.
        const float nx = -(q.y - p.y) / length * halfWidth;
        const float ny = (q.x - p.x) / length * halfWidth;
        triangles.insert(triangles.end(), {p.x + nx, p.y + ny, q.x + nx, q.y + ny, p.x - nx, p.y - ny, p.x - nx,
                                           p.y - ny, q.x + nx, q.y + ny, q.x - nx, q.y - ny});
    }
}
