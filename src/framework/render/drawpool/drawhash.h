#pragma once

#include "framework/geometry/rect.h"

#include <cstdint>

// Hashes of recorded geometry. They run for every recorded draw, so a corner is one 64-bit word folded in
// with one multiply; the hashes are compared whole and never leave the process.
namespace drawhash {

inline uint64_t corner(int x, int y)
{
    return static_cast<uint64_t>(static_cast<uint32_t>(x)) | static_cast<uint64_t>(static_cast<uint32_t>(y)) << 32;
}

// The shift carries what the multiply put into the high half back into the low half.
inline void mix(uint64_t& hash, uint64_t word)
{
    hash ^= word;
    hash *= 0x9e3779b97f4a7c15ULL;
    hash ^= hash >> 32;
}

inline void mix(uint64_t& hash, const Point& point)
{
    mix(hash, corner(point.x, point.y));
}

// Both corners, so that two rectangles from one corner but of other sizes differ.
inline void mix(uint64_t& hash, const Rect& rect)
{
    mix(hash, corner(rect.x1, rect.y1));
    mix(hash, corner(rect.x2, rect.y2));
}

} // namespace drawhash
