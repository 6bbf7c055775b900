/*
 * Finds the area a recording covers by running through the raw vertices of its draw objects,
 * whatever shape each one drew.
 */
#pragma once

#include "framework/geometry/rect.h"
#include "framework/render/drawpool/drawpoolmanager.h"

#include <algorithm>
#include <limits>
#include <vector>

// The smallest rectangle holding every vertex of the recorded objects.
inline Rect boundsOf(const std::vector<const DrawObject*>& objects)
{
    // Each edge starts at the opposite extreme, so the first vertex replaces all four; with
    // vertices (8, 8) and (40, 24) the result starts at (8, 8) and measures 32 by 16.
    float left = std::numeric_limits<float>::max(), top = left, right = -left, bottom = -left;
    for (const DrawObject* object : objects) {
        const VertexArray& vertices = object->coords->getVertexArray();
        for (size_t i = 0; i + 1 < vertices.size(); i += 2) {
            left = std::min(left, vertices.data()[i]);
            right = std::max(right, vertices.data()[i]);
            top = std::min(top, vertices.data()[i + 1]);
            bottom = std::max(bottom, vertices.data()[i + 1]);
        }
    }
    return Rect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                static_cast<int>(bottom - top));
}
