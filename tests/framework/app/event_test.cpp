/*
 * Pins down the contract of single events and scheduled events by calling execute(), cancel() and
 * nextCycle() directly, with no dispatcher in between. Most tests build an event around a Watched
 * callback, which shows both how often it ran and whether its capture has been freed. A plain
 * event lets go of its callback inside execute(), while a scheduled one keeps it until nextCycle()
 * returns false or a cancel drops it. Due times are compared with the frame clock, which stands
 * still between updates, so exact values can be expected.
 */
#include "dispatchertesting.h"
#include "framework/app/event.h"
#include "framework/app/scheduledevent.h"
#include "framework/core/clock.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

TEST(Event, RunsOnceAndThenReleasesItsCallback)
{
    // Declared before the event because the callback stores a pointer to it and counts its runs
    // there.
    Watched watched;
    Event event("Event", watched.callback());
    EXPECT_FALSE(event.isExecuted());

    event.execute();
    EXPECT_EQ(watched.runs, 1);
    // The callable holds the last reference to the token, so an expired capture proves that the
    // callable itself was destroyed.
    EXPECT_TRUE(watched.released());
    EXPECT_TRUE(event.isExecuted());
    EXPECT_FALSE(event.isCanceled());

    event.execute(); // nothing left to run
    EXPECT_EQ(watched.runs, 1);
    EXPECT_TRUE(event.isExecuted());
}

TEST(Event, CancelReleasesTheCallbackAtOnceAndSkipsIt)
{
    Watched watched;
    Event event("Event", watched.callback());
    event.cancel();
    EXPECT_TRUE(watched.released()); // freed now, not when the event goes away
    event.execute();
    EXPECT_EQ(watched.runs, 0);
    EXPECT_TRUE(event.isCanceled());
    EXPECT_FALSE(event.isExecuted());
}

TEST(Event, CallbackMayCancelItsOwnEventWhileItRuns)
{
    // The capture is too large to live inside the callable, so releasing the callable mid-run would free it.
    const std::string text(64, 'x');
    std::string seen;
    Event* self = nullptr;
    Event event("Event", [&self, &seen, text] {
        // Cancelling comes before text is read: if cancel() destroyed the running callable, the
        // next line would read a freed string.
        self->cancel();
        seen = text;
    });
    // The lambda captured the pointer by reference, so setting it after construction is enough,
    // but it must happen before execute().
    self = &event;
    event.execute();
    EXPECT_EQ(seen, text);
    EXPECT_TRUE(event.isCanceled());
    event.execute();
    EXPECT_EQ(seen, text);

    Watched watched;
    ScheduledEvent* cycle = nullptr;
    ScheduledEvent scheduled(
        "CycleEvent",
        [&cycle, &seen, text, run = watched.callback()] {
            run();
            cycle->cancel();
            seen = text + text;
        },
        0, 0);
    cycle = &scheduled;
    scheduled.execute();
    EXPECT_EQ(seen, text + text);
    EXPECT_TRUE(watched.released()); // released as soon as the run ended
    // With a cycle limit of 0 the event would repeat without end; only the cancel makes this
    // false.
    EXPECT_FALSE(scheduled.nextCycle());
    scheduled.execute();
    EXPECT_EQ(watched.runs, 1);
}

TEST(Event, EventWithoutCallbackIsHarmless)
{
    Event event;
    EXPECT_EQ(event.getName(), "Event");
    event.execute();
    EXPECT_FALSE(event.isExecuted());
    EXPECT_FALSE(event.isCanceled());
    event.cancel();
    EXPECT_TRUE(event.isCanceled());
}

TEST(Event, ThrowingCallbackLeavesTheEventNotExecuted)
{
    Event event("Event", [] { throw std::runtime_error("callback failed"); });
    EXPECT_THROW(event.execute(), std::runtime_error);
    EXPECT_FALSE(event.isExecuted());
}

TEST(ScheduledEvent, DueTimeIsTheFrameClockPlusTheDelay)
{
    g_clock.update();
    // Due times are 32-bit, so the clock is cut to its low 32 bits in the same way: a reading of
    // 4294967301 becomes 5.
    const auto now = static_cast<int32_t>(static_cast<uint32_t>(g_clock.millis()));
    const ScheduledEvent dueNow(
        "ScheduledEvent", [] {}, 0, 1);
    const ScheduledEvent later(
        "ScheduledEvent", [] {}, 250, 1);
    // A negative delay is kept as it is, not raised to zero, so the event starts out 40 ms late.
    const ScheduledEvent overdue(
        "ScheduledEvent", [] {}, -40, 1);
    EXPECT_EQ(dueNow.ticks(), now);
    EXPECT_EQ(dueNow.remainingTicks(), 0);
    EXPECT_EQ(later.ticks(), now + 250);
    EXPECT_EQ(later.remainingTicks(), 250);
    EXPECT_EQ(overdue.remainingTicks(), -40);

    advanceClock(3);
    EXPECT_LT(dueNow.remainingTicks(), 0);
    EXPECT_EQ(dueNow.ticks(), now); // the due time itself does not move with the clock
}

TEST(ScheduledEvent, SingleShotRunsOnceAndReleasesItsCallbackOnNextCycle)
{
    Watched watched;
    ScheduledEvent event("ScheduledEvent", watched.callback(), 10, 1);
    event.execute();
    EXPECT_EQ(watched.runs, 1);
    EXPECT_TRUE(event.isExecuted());
    EXPECT_EQ(event.cyclesExecuted(), 1);
    EXPECT_FALSE(watched.released()); // kept until the dispatcher asks for the next cycle

    EXPECT_FALSE(event.nextCycle());
    EXPECT_TRUE(watched.released());
}

TEST(ScheduledEvent, CyclesKeepTheirRhythmFromThePreviousDueTime)
{
    g_clock.update();
    Watched watched;
    ScheduledEvent event("CycleEvent", watched.callback(), 30, 0);
    const int32_t first = event.ticks();
    for (int cycle = 1; cycle <= 3; ++cycle) {
        event.execute();
        ASSERT_TRUE(event.nextCycle());
        // The clock is not updated in this loop, so clock plus delay would give the first due time
        // again each round. Adding to the previous due time gives first + 30, + 60 and + 90.
        EXPECT_EQ(event.ticks(), first + 30 * cycle);
    }
    EXPECT_EQ(watched.runs, 3);
    EXPECT_EQ(event.cyclesExecuted(), 3);
    EXPECT_EQ(event.maxCycles(), 0);
    EXPECT_EQ(event.delay(), 30);
}

TEST(ScheduledEvent, LimitedCyclesEndAfterTheirLastRun)
{
    Watched watched;
    ScheduledEvent event("ScheduledEvent", watched.callback(), 5, 2);
    event.execute();
    // One of two cycles is used, so the callback has to survive this call for the second run.
    EXPECT_TRUE(event.nextCycle());
    event.execute();
    EXPECT_EQ(watched.runs, 2);
    EXPECT_FALSE(event.nextCycle());
    EXPECT_TRUE(watched.released());
    EXPECT_EQ(event.cyclesExecuted(), 2);
}

TEST(ScheduledEvent, CancelledOrEmptyEventRunsNothingButStillCountsItsCycles)
{
    Watched watched;
    ScheduledEvent cancelled("CycleEvent", watched.callback(), 5, 0);
    cancelled.cancel();
    EXPECT_TRUE(watched.released());
    cancelled.execute();
    cancelled.execute();
    // The cycle count goes up on each execute() even with nothing to run, so it can't be read as a
    // number of callback runs.
    EXPECT_EQ(cancelled.cyclesExecuted(), 2);
    EXPECT_EQ(watched.runs, 0);
    EXPECT_FALSE(cancelled.isExecuted());
    EXPECT_FALSE(cancelled.nextCycle());

    ScheduledEvent empty("ScheduledEvent", nullptr, 5, 1);
    empty.execute();
    EXPECT_EQ(empty.cyclesExecuted(), 1);
    EXPECT_FALSE(empty.isExecuted());
    EXPECT_FALSE(empty.isCanceled());
    EXPECT_FALSE(empty.nextCycle());
}

} // namespace
