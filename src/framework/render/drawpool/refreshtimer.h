#pragma once

#include "framework/core/clock.h"

#include <atomic>
#include <cstdint>

// The time since a pool last published a whole frame. Any thread may make it look old (a repaint request)
// while the recording thread restarts it, so the start ticks are atomic.
class RefreshTimer
{
public:
    RefreshTimer() { restart(); }

    void restart() { m_startTicks.store(g_clock.millis(), std::memory_order_relaxed); }
    void moveBack(int64_t milliseconds) { m_startTicks.fetch_sub(milliseconds, std::memory_order_relaxed); }
    int64_t ticksElapsed() const { return g_clock.millis() - m_startTicks.load(std::memory_order_relaxed); }

private:
    std::atomic<int64_t> m_startTicks{0};
};
