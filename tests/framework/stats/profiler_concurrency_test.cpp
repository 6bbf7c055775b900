#include "profilertesting.h"

#include <array>
#include <atomic>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

namespace {

// The calls that a report's line of the zone counts (no frames: calls per frame are the calls).
uint64_t callsIn(const std::vector<std::string>& lines, std::string_view zone)
{
    for (const std::string& line : lines) {
        if (line.rfind("[profiler] " + std::string(zone), 0) != 0) continue;
        std::istringstream fields(line.substr(std::string("[profiler] ").size() + 26));
        double perFrame = 0, calls = 0;
        fields >> perFrame >> calls;
        return static_cast<uint64_t>(calls);
    }
    return 0;
}

// Four threads time the zone while the main thread resets and reports. A report counts no sample made before
// the reset or report that began its period: a reset racing a sample must not bring a pre-reset sum back.
TEST(ProfilerConcurrency, ResetsRacingTheSamplesOfFourThreadsNeverCountASampleTwice)
{
    ProfilerScope scope;
    g_profiler.setEnabled(true);
    constexpr int kThreads = 4;
    struct alignas(64) Made
    {
        std::atomic<uint64_t> samples{0};
    };
    std::array<Made, kThreads> made;
    const auto madeSoFar = [&made] {
        uint64_t total = 0;
        for (const Made& thread : made)
            total += thread.samples.load();
        return total;
    };
    std::atomic<int> started{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread)
        threads.emplace_back([&, thread] {
            started.fetch_add(1);
            while (!stop.load(std::memory_order_relaxed)) {
                g_profiler.addSample(Profiler::PoolRelease, std::chrono::nanoseconds(1));
                made[thread].samples.fetch_add(1);
            }
        });
    while (started.load() < kThreads)
        std::this_thread::yield();

    uint64_t periodStart = 0;
    uint64_t counted = 0;
    for (int round = 0; round < 200; ++round) {
        if (round % 2 == 0) {
            periodStart = madeSoFar();
            g_profiler.reset();
        }
        const uint64_t reportStart = madeSoFar();
        const uint64_t calls = callsIn(reportLines(), "pool: release");
        // Each thread may have one sample in the table that it has not counted yet.
        EXPECT_LE(calls, madeSoFar() - periodStart + kThreads) << "round " << round;
        counted += calls;
        periodStart = reportStart;
    }
    stop.store(true);
    for (auto& thread : threads)
        thread.join();
    EXPECT_GT(counted, 0u);

    // After the threads ended, the samples they made since the last report are all there, and only once.
    std::vector<std::thread> counting;
    for (int thread = 0; thread < kThreads; ++thread)
        counting.emplace_back([] {
            for (int sample = 0; sample < 100; ++sample)
                g_profiler.addSample(Profiler::FrameDraw, std::chrono::nanoseconds(1));
        });
    for (auto& thread : counting)
        thread.join();
    EXPECT_EQ(callsIn(reportLines(), "frame: draw"), 400u);
}

} // namespace
