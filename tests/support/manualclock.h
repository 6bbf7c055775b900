#pragma once

#include "framework/core/clock.h"

#include <cstdint>

// Holds the frame clock (`g_clock`) still from its making and moves it on only when the test says, so that
// timers, timeouts and ages follow the test's steps and not the machine's speed. The clock stays where the
// test left it; the next test's clock sets its own time.
class ManualClock
{
public:
    explicit ManualClock(int64_t startMillis = 1'000'000) : m_micros(startMillis * 1000) { g_clock.set(m_micros); }

    void advance(int64_t millis)
    {
        m_micros += millis * 1000;
        g_clock.set(m_micros);
    }
    int64_t millis() const { return m_micros / 1000; }

private:
    int64_t m_micros;
};
