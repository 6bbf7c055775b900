#include "client/game-objects/thing.h"
#include "framework/core/clock.h"
#include "support/testthing.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// The map pool, the light pass and the logic thread read one marked, highlighted thing in the same frame
// while the frame clock moves on: each sees the set colour with an alpha inside the pulse's range.
TEST(ThingMarkThreads, ThreeThreadsReadOnePulsingMark)
{
    TestThing thing;
    thing.setMarked("blue");
    thing.setHighlight("yellow");
    g_clock.set(1'000'000'000);
    constexpr int kReads = 20'000;
    std::atomic<bool> wrongColour{false};
    const auto read = [&](bool moveClock) {
        for (int i = 0; i < kReads; ++i) {
            if (moveClock) g_clock.set(1'000'000'000 + int64_t{i} * 1000);
            const Color marked = thing.getMarkedColor();
            const Color highlight = thing.getHighlightColor();
            const bool inRange = marked.a() >= 0.1f - 1e-5f && marked.a() <= 0.6f + 1e-5f;
            if (!inRange || (marked.rgba() & 0xFFFFFF) != (Color::blue.rgba() & 0xFFFFFF) ||
                (highlight.rgba() & 0xFFFFFF) != (Color::yellow.rgba() & 0xFFFFFF))
                wrongColour = true;
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back(read, t == 0);
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(wrongColour);
    EXPECT_TRUE(thing.isMarked());
    EXPECT_TRUE(thing.isHighlighted());
}

} // namespace
