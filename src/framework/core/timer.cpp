/*
 * Derives elapsed time from the clock: restart(200) at 1000 stores 800, so ticksElapsed() starts
 * at 200.
 */
#include "framework/core/timer.h"

#include "framework/core/clock.h"

void Timer::restart(int32_t shift)
{
    m_startTicks = g_clock.millis() - shift;
    m_stopped = false;
}

int64_t Timer::ticksElapsed() const { return g_clock.millis() - m_startTicks; }
