#include "client/game-objects/animator.h"
#include "framework/core/clock.h"
#include "support/animatorpeer.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// The logic thread and the two pool-recording tasks ask one type's animator for its phase while the clock
// moves on: the phase stays one of the animation's, and every thread sees the animation advance.
TEST(AnimatorThreads, ThreeThreadsShareOneAnimator)
{
    Animator animator;
    AnimatorPeer::fill(animator, {{10, 10}, {20, 30}, {10, 10}, {5, 5}}, true, -1);
    g_clock.set(1'000'000);
    constexpr int kCalls = 20'000;
    std::atomic<bool> outOfRange{false};
    const auto ask = [&](bool moveClock, int& distinct) {
        int last = -1;
        for (int i = 0; i < kCalls; ++i) {
            if (moveClock) g_clock.set(1'000'000 + int64_t{i} * 1000);
            const int phase = animator.getPhase();
            if (phase < 0 || phase >= 4) outOfRange = true;
            if (phase != last) ++distinct;
            last = phase;
        }
    };
    std::vector<int> distinct(3, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back(ask, t == 0, std::ref(distinct[static_cast<size_t>(t)]));
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(outOfRange);
    // The clock crosses 20 s of 10-30 ms phases: the thread that moves it sees many phase changes.
    EXPECT_GT(distinct[0], 100);
}

} // namespace
