#include "framework/core/clock.h"

#include "framework/stdext/time.h"

Clock g_clock;

void Clock::update()
{
    const int64_t now = realMicros();
    m_micros = now;
    m_millis = now / 1000;
    m_seconds = static_cast<float>(static_cast<double>(now) / 1000000.0);
}

int64_t Clock::realMicros() { return stdext::micros(); }

int64_t Clock::realMillis() { return stdext::millis(); }
