/*
 * Exercises the helpers that let tests drive the global dispatcher by hand. A pump waits for the
 * async pool's tasks and runs the events they posted, a manual clock decides when scheduled events
 * fall due, and a conditional pump reports whether its condition held before the time limit.
 */
#include "framework/app/eventdispatcher.h"
#include "framework/app/threadpool.h"
#include "support/dispatcherpump.h"
#include "support/manualclock.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(DispatcherPumps, RunWhatThePoolsTasksPostedOnceTheyEnd)
{
    DispatcherPump pump;
    std::atomic<bool> ran{false};
    g_asyncPool.detach([&] {
        // Long enough that a poll which did not wait for the task would come before the post.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        g_dispatcher.addEvent([&] { ran = true; });
    });
    pump.pump();
    EXPECT_TRUE(ran);
}

TEST(DispatcherPumps, ScheduledWorkFallsDueWithTheManualClock)
{
    ManualClock clock;
    DispatcherPump pump;
    int runs = 0;
    g_dispatcher.scheduleEvent([&] { ++runs; }, 100);
    pump.pump();
    // One short of the delay of 100 nothing may run; the single step after it makes the event due.
    clock.advance(99);
    pump.pump();
    EXPECT_EQ(runs, 0);
    clock.advance(1);
    pump.pump();
    EXPECT_EQ(runs, 1);
}

TEST(DispatcherPumps, PumpingUntilAConditionEndsWhenItHoldsOrAtTheBound)
{
    DispatcherPump pump;
    int asked = 0;
    EXPECT_TRUE(pump.pumpUntil([&] { return ++asked == 3; }));
    EXPECT_EQ(asked, 3);
    EXPECT_FALSE(pump.pumpUntil([] { return false; }, std::chrono::milliseconds(20)));
}

} // namespace
