#include "profilertesting.h"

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

// Four threads time the zone while the main thread resets and reports. Every sample is counted at most once
// over all the reports: a reset racing a sample must not bring a sum of before the reset back.
TEST(ProfilerConcurrency, ResetsRacingTheSamplesOfFourThreadsNeverCountASampleTwice)
{
    ProfilerScope scope;
    g_profiler.setEnabled(true);
    constexpr int kThreads = 4;
    constexpr int kSamples = 20'000;
    std::atomic<int> started{0};
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread)
        threads.emplace_back([&] {
            started.fetch_add(1);
            for (int sample = 0; sample < kSamples; ++sample)
                g_profiler.addSample(Profiler::PoolRelease, std::chrono::nanoseconds(1));
        });
    while (started.load() < kThreads)
        std::this_thread::yield();

    const LogMark log;
    uint64_t counted = 0;
    for (int round = 0; round < 200; ++round) {
        const LogMark report;
        if (round % 2 == 0) g_profiler.reset();
        g_profiler.report();
        counted += callsIn(profilerLines(report), "pool: release");
    }
    for (auto& thread : threads)
        thread.join();
    const LogMark last;
    g_profiler.report();
    counted += callsIn(profilerLines(last), "pool: release");
    EXPECT_LE(counted, static_cast<uint64_t>(kThreads) * kSamples);

    // After the threads ended, the samples they made since the last report are all there, and only once.
    std::vector<std::thread> counting;
    for (int thread = 0; thread < kThreads; ++thread)
        counting.emplace_back([] {
            for (int sample = 0; sample < 100; ++sample)
                g_profiler.addSample(Profiler::FrameDraw, std::chrono::nanoseconds(1));
        });
    for (auto& thread : counting)
        thread.join();
    const LogMark final;
    g_profiler.report();
    EXPECT_EQ(callsIn(profilerLines(final), "frame: draw"), 400u);
}

} // namespace
