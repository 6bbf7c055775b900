/*
 * Runs a timed callback in cycles: execute runs it and counts the cycle, then nextCycle moves the
 * due time on or drops the callback. With maxCycles 1 the count is 1 after the first run, so
 * nextCycle returns false.
 */
#include "framework/app/scheduledevent.h"

#include "framework/core/clock.h"

ScheduledEvent::ScheduledEvent(std::string name, Callback callback, int32_t delay, int32_t maxCycles)
    : Event(std::move(name), std::move(callback)), m_ticks(g_clock.millis() + delay), m_delay(delay),
      m_maxCycles(maxCycles)
{}

void ScheduledEvent::execute()
{
    if (!m_canceled && m_callback && hasCyclesLeft()) {
        Callback ran = runCallback();
        ++m_cyclesExecuted;
        m_executed = true;
        // Kept for the later cycles, unless the run cancelled its own event.
        if (!m_canceled) m_callback = std::move(ran);
        return;
    }
    m_callback = nullptr;
    ++m_cyclesExecuted;
}

bool ScheduledEvent::nextCycle()
{
    if (!m_callback) return false;
    if (!m_canceled && hasCyclesLeft()) {
        m_ticks += m_delay;
        return true;
    }
    m_callback = nullptr;
    return false;
}

int32_t ScheduledEvent::remainingTicks() const
{
    const auto now = static_cast<uint32_t>(g_clock.millis());
    // Unsigned subtraction survives the wrap: due at 5 with the clock at 4294967291 gives 10, and
    // an overdue event gives a negative number.
    return static_cast<int32_t>(static_cast<uint32_t>(m_ticks) - now);
}
