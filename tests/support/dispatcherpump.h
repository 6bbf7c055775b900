#pragma once

#include <chrono>
#include <functional>

// Runs the logic dispatcher (`g_dispatcher`) for a test as the logic loop would, but only when the test pumps
// it: started with the pump, shut down with it. Work that the pool's tasks (`g_asyncPool`) post reaches the
// dispatcher when the task ends, so each pump first waits for the pool to be idle. The frame clock is left
// alone: scheduled work falls due as a ManualClock moves on. Not for tests whose pool runs a task for their
// whole length (a logic loop): the pump would wait for it to end.
class DispatcherPump
{
public:
    DispatcherPump();
    ~DispatcherPump();
    DispatcherPump(const DispatcherPump&) = delete;
    DispatcherPump& operator=(const DispatcherPump&) = delete;

    // Lets the pool's tasks end, then polls once.
    void pump();
    // Pumps until `done` holds; answers false when it still does not after `bound` of real time, a bound
    // generous enough for a busy machine rather than a measure.
    bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds bound = std::chrono::seconds(20));
};
