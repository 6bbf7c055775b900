#pragma once

#include <cstdint>

// A stopwatch on the frame clock. Stopping only marks it; the elapsed time keeps growing.
class Timer
{
public:
    Timer() { restart(); }

    // A positive shift starts the timer as if it had already run for that many milliseconds.
    void restart(int32_t shift = 0);
    void stop() { m_stopped = true; }

    int64_t startTicks() const { return m_startTicks; }
    int64_t ticksElapsed() const;
    bool isStopped() const { return m_stopped; }

private:
    int64_t m_startTicks{0};
    bool m_stopped{false};
};
