/*
 * Splits one steady-clock reading into three cached units: 2500000 microseconds become 2500
 * milliseconds and 2.5 seconds.
 */
#include "framework/core/clock.h"

#include "framework/stdext/time.h"

Clock g_clock;

void Clock::update() { set(realMicros()); }

void Clock::set(int64_t micros)
{
    m_micros = micros;
    m_millis = micros / 1000;
    m_seconds = toSeconds(micros);
    m_updated = true;
}

int64_t Clock::realMicros() { return stdext::micros(); }

int64_t Clock::realMillis() { return stdext::millis(); }
