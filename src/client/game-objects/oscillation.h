#pragma once

#include "framework/core/timer.h"

#include <cstdint>

// A rising and falling swing, in pixels at scale 1, that things bob or pulse by while they are drawn; active
// while height and speed are both non-zero.
struct Oscillation
{
    uint8_t minHeight{0};
    uint8_t height{0};
    uint16_t speed{0};
    Timer timer;

    bool isActive() const { return height != 0 && speed != 0; }
    // The swing's height now, for a pool drawn at `scale`: a triangle wave from the minimum to the minimum plus
    // the height, one pixel per (speed / 100) ms.
    int valueAt(float scale) const;
};
