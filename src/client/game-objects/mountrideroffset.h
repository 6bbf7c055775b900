#pragma once

#include "framework/geometry/point.h"

#include <cstdint>

// Where a rider sits on its mount, in pixels at scale 1, by the direction column of its pattern (North,
// East, South, West). Only the mount of look type 1931 moves its rider.
constexpr Point mountRiderOffset(uint16_t mountLookType, uint8_t patternX)
{
    if (mountLookType != 1931) return {0, 0};
    switch (patternX) {
    case 1:
        return {-8, -12};
    case 2:
        return {-6, -10};
    case 0:
    case 3:
        return {6, -12};
    default:
        return {0, 0};
    }
}
