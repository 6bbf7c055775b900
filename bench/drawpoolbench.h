#pragma once

#include "fastestruns.h"
#include "framework/core/clock.h"
#include "framework/graphics/graphics.h"
#include "framework/render/drawpool/drawpoolmanager.h"

// The draw pools on the graphics, with the frame clock still until the benchmark moves it; kept for the
// executable's life as a function's static.
struct DrawPoolBench
{
    DrawPoolBench()
    {
        g_clock.set(1'000'000);
        g_graphics.init();
        g_drawPool.init();
    }
    ~DrawPoolBench()
    {
        g_drawPool.terminate();
        g_graphics.terminate();
    }
};
