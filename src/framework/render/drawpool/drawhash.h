#pragma once

#include "framework/stdext/hash.h"

#include <cstdint>

namespace drawhash {

// A point folded with two multiplies; the products are taken in 32-bit arithmetic, as the other hashes of
// render geometry are.
inline uint64_t point(int x, int y)
{
    const auto scaledX = static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(x) * 76963u));
    const auto scaledY = static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(y) * 76963u));
    return ((static_cast<uint64_t>(scaledX) ^ 0x1e8537u) * 54059u) ^ static_cast<uint64_t>(scaledY);
}

// Both corners of a rectangle in one value: one more multiply keeps (a, b) and (b, a) apart.
inline uint64_t rect(int x1, int y1, int x2, int y2)
{
    return point(x1, y1) * 0x9e3779b97f4a7c15ULL ^ point(x2, y2);
}

} // namespace drawhash
