/*
 * Checks how an Animator turns time into phases. AnimatorPeer fills in the phase durations and
 * sets the inner state (phase, milliseconds left, time of the last call); the tests then move the
 * global g_clock and ask again. getPhase carries state from call to call, so the sequence of clock
 * times matters, while getPhaseAt works from a timer the caller owns. A loop count of 0 runs
 * forever, -1 runs back and forth, and a positive one counts passes.
 */
#include "client/game-objects/animator.h"
#include "framework/core/clock.h"
#include "framework/core/timer.h"
#include "framework/stdext/random.h"
#include "support/animatorpeer.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

using Durations = std::vector<Animator::PhaseDuration>;

// The global clock counts microseconds, while the animator's times are in milliseconds.
void setClockMillis(int64_t millis)
{
    g_clock.set(millis * 1000);
}

// The phases getPhase answers with the clock moved on by `step` milliseconds before each call.
std::vector<int> phasesEvery(Animator& animator, int64_t start, int64_t step, int calls)
{
    std::vector<int> phases;
    for (int i = 1; i <= calls; ++i) {
        // Counting from 1 moves the clock before the first call: a start of 10,000 with a step of
        // 100 asks at 10,100 first.
        setClockMillis(start + i * step);
        phases.push_back(animator.getPhase());
    }
    return phases;
}

TEST(AnimatorPhase, AnOvershootBeyondTheNextPhaseResynchronisesOnlyASynchronousAnimator)
{
    // Three phases of 100 ms; 50 ms were left in phase 0 at 999,900 ms and 250 ms have passed since:
    // 50 - 250 + 100 leaves -100 ms for phase 1.
    struct Case
    {
        bool synchronized;
        int phase;
        int left;
    };
    // The asynchronous animator goes one phase on and takes 0 ms left instead of -100. The
    // synchronous one drops its own count and finds its place from the clock.
    for (const Case& c : {Case{true, 2, 50}, Case{false, 1, 0}}) {
        SCOPED_TRACE(c.synchronized ? "synchronous" : "asynchronous");
        Animator animator;
        AnimatorPeer::fill(animator, {{100, 100}, {100, 100}, {100, 100}}, c.synchronized, 0);
        AnimatorPeer peer(animator);
        peer.state(0, 50, 999'900);
        setClockMillis(1'000'150);
        // 1,000,150 mod 300 = 250: the clock's place in the cycle is phase 2 with 50 ms left.
        EXPECT_EQ(animator.getPhase(), c.phase);
        EXPECT_EQ(peer.phaseDuration(), c.left);
        // Both kinds must record the time of the call, or the next one would count the same 250 ms
        // again.
        EXPECT_EQ(peer.lastPhaseTicks(), 1'000'150);
    }
}

TEST(AnimatorPhase, CountedPassesStopOnTheLastPhase)
{
    Animator animator;
    AnimatorPeer::fill(animator, {{100, 100}, {100, 100}, {100, 100}}, true, 2);
    AnimatorPeer(animator).state(0, 100, 10'000);
    // Each step uses up exactly one phase. The first pass ends at the first 2, the second at the
    // next 2, and from there the phase stays put instead of wrapping to 0.
    EXPECT_EQ(phasesEvery(animator, 10'000, 100, 7), (std::vector<int>{1, 2, 0, 1, 2, 2, 2}));
    EXPECT_TRUE(animator.isComplete());
    // Complete: the clock is no longer read, not even when it goes back.
    const int64_t last = AnimatorPeer(animator).lastPhaseTicks();
    // The middle value lies before the last recorded time, so a clock still being read would show
    // up in the phase or in lastPhaseTicks.
    for (const int64_t now : {20'000, 10'050, 99'999}) {
        setClockMillis(now);
        EXPECT_EQ(animator.getPhase(), 2);
    }
    EXPECT_EQ(AnimatorPeer(animator).lastPhaseTicks(), last);
}

TEST(AnimatorPhase, ForeverAndBackAndForth)
{
    struct Case
    {
        int8_t loopCount;
        int phases;
        std::vector<int> expected;
    };
    // Forever wraps from the last phase to 0. Back and forth turns round at each end without
    // showing the end phase twice: 2, 3, 2 and 1, 0, 1.
    const std::vector<Case> cases = {
        {0, 3, {1, 2, 0, 1, 2, 0, 1}},
        {-1, 4, {1, 2, 3, 2, 1, 0, 1, 2}},
        {-1, 2, {1, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.loopCount} << " over " << c.phases);
        Animator animator;
        AnimatorPeer::fill(animator, Durations(static_cast<size_t>(c.phases), {100, 100}), false, c.loopCount);
        AnimatorPeer(animator).state(0, 100, 5'000);
        EXPECT_EQ(phasesEvery(animator, 5'000, 100, static_cast<int>(c.expected.size())), c.expected);
        EXPECT_FALSE(animator.isComplete());
    }
}

TEST(AnimatorPhase, WithinAPhaseOnlyTheTimeLeftShrinks)
{
    Animator animator;
    AnimatorPeer::fill(animator, {{100, 100}, {100, 100}}, false, 0);
    AnimatorPeer peer(animator);
    peer.state(0, 100, 1'000);
    EXPECT_EQ(phasesEvery(animator, 1'000, 30, 3), (std::vector<int>{0, 0, 0}));
    // The last call was at 1,090 ms: 100 - 3 * 30 = 10.
    EXPECT_EQ(peer.phaseDuration(), 10);
    // The same clock time again changes nothing.
    EXPECT_EQ(animator.getPhase(), 0);
    EXPECT_EQ(peer.phaseDuration(), 10);
    // 40 ms on: the 30 ms beyond the phase are taken from the next one.
    setClockMillis(1'130);
    EXPECT_EQ(animator.getPhase(), 1);
    // 10 ms left, minus the 40 that passed, plus the 100 of the next phase: 70.
    EXPECT_EQ(peer.phaseDuration(), 70);
}

TEST(AnimatorPhase, RandomDurationsReachBothEnds)
{
    Animator animator;
    AnimatorPeer::fill(animator, {{200, 200}, {100, 300}}, false, 0);
    const AnimatorPeer peer(animator);
    // A fixed seed repeats the same draws on each run, so reaching both ends of the 201 possible
    // values is not left to luck.
    stdext::seedRandom(56);
    std::set<int> fixed, drawn;
    for (int i = 0; i < 2000; ++i) {
        fixed.insert(peer.drawDuration(0));
        drawn.insert(peer.drawDuration(1));
    }
    EXPECT_EQ(fixed, (std::set<int>{200}));
    EXPECT_EQ(*drawn.begin(), 100);
    EXPECT_EQ(*drawn.rbegin(), 300);
    // Every millisecond between is possible, not only a few steps.
    EXPECT_GT(drawn.size(), 150u);
}

TEST(AnimatorPhase, ARandomStartPhaseCoversEveryPhase)
{
    Animator animator;
    AnimatorPeer::fill(animator, Durations(5, {100, 100}), false, 0, -1);
    // -1 asks for a random start. The setting itself stays -1; the drawn phase comes from
    // startPhase.
    EXPECT_EQ(animator.getStartPhase(), -1);
    stdext::seedRandom(3);
    std::set<int> starts;
    for (int i = 0; i < 200; ++i)
        starts.insert(AnimatorPeer(animator).startPhase());
    EXPECT_EQ(starts, (std::set<int>{0, 1, 2, 3, 4}));
}

// Phases are measured by their maxima divided by the speed, so phase 0 of 50-100 ms ends at 100 ms
// at speed 1 and at 200 ms at speed 0.5. Once the whole cycle is over, the call still answers the
// last phase but restarts the timer, so the next cycle counts from that moment.
TEST(AnimatorPhaseAt, PhasesFollowTheCallersTimerAtItsSpeed)
{
    Animator animator;
    AnimatorPeer::fill(animator, {{50, 100}, {100, 100}, {100, 100}}, false, 0);
    struct Case
    {
        float speed;
        int64_t elapsed;
        int phase;
        bool restarted;
    };
    const std::vector<Case> cases = {
        // At speed 2 the maxima end at 50, 100 and 150 ms.
        {2.0f, 0, 0, false},
        {2.0f, 49, 0, false},
        {2.0f, 50, 1, false},
        {2.0f, 99, 1, false},
        {2.0f, 100, 2, false},
        {2.0f, 149, 2, false},
        {2.0f, 150, 2, true},
        {2.0f, 5000, 2, true},
        {1.0f, 299, 2, false},
        {1.0f, 300, 2, true},
        {0.5f, 199, 0, false},
        {0.5f, 200, 1, false},
        // No speed stays on the first phase, and the timer runs on.
        {0.0f, 5000, 0, false},
        {-1.0f, 5000, 0, false},
        {std::nanf(""), 5000, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.elapsed << " ms at " << c.speed);
        setClockMillis(70'000);
        // The timer takes its start from the clock on construction, so the clock has to be at
        // 70,000 before this line.
        Timer timer;
        setClockMillis(70'000 + c.elapsed);
        EXPECT_EQ(animator.getPhaseAt(timer, c.speed), c.phase);
        EXPECT_EQ(timer.startTicks(), c.restarted ? 70'000 + c.elapsed : 70'000);
    }
}

// One pass is the sum of the maxima: 100 + 200 = 300, and three passes make 900. Loop counts 0 and
// -1 have no number of passes and count as one. The long case is (60,000 + 60,000 + 65,535) * 2 =
// 371,070.
TEST(AnimatorTotals, MaximaTimesThePasses)
{
    struct Case
    {
        Durations durations;
        int8_t loopCount;
        int32_t total;
    };
    const std::vector<Case> cases = {
        {{{100, 100}, {50, 200}}, 3, 900},
        {{{100, 100}, {50, 200}}, 1, 300},
        {{{100, 100}, {50, 200}}, 0, 300},
        {{{100, 100}, {50, 200}}, -1, 300},
        // Beyond 16 bits: the sum must not wrap at 65,536 ms.
        {{{60'000, 60'000}, {60'000, 60'000}, {30'000, 65'535}}, 2, 371'070},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.durations.size() << " phases, loop " << int{c.loopCount});
        Animator animator;
        AnimatorPeer::fill(animator, c.durations, false, c.loopCount);
        EXPECT_EQ(animator.getTotalDuration(), c.total);
    }
}

} // namespace
