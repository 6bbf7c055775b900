#pragma once

#include <cstdint>

#include "framework/app/event.h"

// An event with a due time on the frame clock that runs again every `delay` until its cycles are used up
// (0 = unlimited) or it is cancelled. Due times are compared on their low 32 bits, as signed numbers, so
// they keep ordering across the wrap of a 32-bit millisecond counter.
class ScheduledEvent : public Event
{
public:
    ScheduledEvent(std::string name, Callback callback, int32_t delay, int32_t maxCycles);

    void execute() override;
    // Moves the due time one delay on (from the previous due time, so the rhythm holds); false when the
    // event is finished, and its callback is then released.
    bool nextCycle();

    int32_t ticks() const { return static_cast<int32_t>(static_cast<uint32_t>(m_ticks)); }
    int32_t remainingTicks() const;
    int32_t delay() const { return m_delay; }
    int32_t maxCycles() const { return m_maxCycles; }
    int32_t cyclesExecuted() const { return m_cyclesExecuted; }

private:
    bool hasCyclesLeft() const { return m_maxCycles == 0 || m_cyclesExecuted < m_maxCycles; }

    int64_t m_ticks;
    int32_t m_delay;
    int32_t m_maxCycles;
    int32_t m_cyclesExecuted{0};
};

using ScheduledEventPtr = std::shared_ptr<ScheduledEvent>;
