/*
 * Checks that clock readings are cached: the getters of g_clock repeat the same values until
 * update() runs, while the static realMicros and realMillis move on by themselves. A clock that
 * has had neither update() nor set() follows the steady time instead. Timer counts in the cached
 * milliseconds, so the tests call g_clock.update() before they expect elapsed time to grow.
 */
#include <gtest/gtest.h>

#include <thread>

#include "framework/core/clock.h"
#include "framework/core/timer.h"

namespace {

void waitForSteadyMicros(int64_t micros)
{
    while (Clock::realMicros() < micros)
        std::this_thread::yield();
}

TEST(Clock, CachedValuesStayUntilTheNextUpdate)
{
    g_clock.update();
    const int64_t micros = g_clock.micros();
    const int64_t millis = g_clock.millis();
    const int64_t realBefore = Clock::realMillis();

    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(g_clock.micros(), micros);
    EXPECT_EQ(g_clock.millis(), millis);
    EXPECT_GE(Clock::realMillis(), realBefore + 5);

    g_clock.update();
    EXPECT_GE(g_clock.millis(), millis + 5);
    EXPECT_EQ(g_clock.millis(), g_clock.micros() / 1000);
    EXPECT_NEAR(g_clock.seconds(), static_cast<double>(g_clock.micros()) / 1e6, 1e-3);
}

TEST(Clock, FollowsTheSteadyClockFromStartUpUntilItsFirstUpdate)
{
    // A clock of its own: the shared one has long been updated by other tests.
    const Clock clock;
    const int64_t before = Clock::realMicros();
    waitForSteadyMicros(before + 2000);
    EXPECT_GE(clock.micros(), before + 2000) << "not the program's start, nor a value frozen at it";
    // Whole milliseconds add up exactly here: with before = 5999, 7999 / 1000 is 7, which is 5 +
    // 2.
    EXPECT_GE(clock.millis(), before / 1000 + 2);
    EXPECT_GE(clock.seconds(), static_cast<float>(before) / 1e6f);

    Clock updated;
    updated.set(7'000'000);
    waitForSteadyMicros(Clock::realMicros() + 2000);
    EXPECT_EQ(updated.micros(), 7'000'000) << "from the first update on, only updates move it";
    EXPECT_EQ(updated.millis(), 7'000);
}

TEST(Timer, RestartShiftsTheStartAndStopOnlyMarks)
{
    g_clock.update();
    Timer timer;
    timer.restart(300);
    EXPECT_EQ(timer.startTicks(), g_clock.millis() - 300);
    EXPECT_EQ(timer.ticksElapsed(), 300);
    EXPECT_FALSE(timer.isStopped());

    timer.stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    g_clock.update();
    EXPECT_TRUE(timer.isStopped());
    // The start still lies 300 ms back and at least 3 ms have passed since, so a stop that froze
    // the count would give 300 and fail.
    EXPECT_GE(timer.ticksElapsed(), 303);

    timer.restart();
    EXPECT_FALSE(timer.isStopped());
    EXPECT_EQ(timer.ticksElapsed(), 0);
}

} // namespace
