/*
 * Hammers one Stats object from four writer threads while a fifth thread reads its reports, then
 * checks that no call was lost. The final counts are taken from the report text after all threads
 * are joined, so they are exact.
 */
#include "framework/stats/stats.h"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Timed calls arrive from every thread that does timed work, while scripts read the reports.
TEST(StatsConcurrency, CallsFromFourThreadsAreAllCountedWhileTheReportsAreRead)
{
    Stats stats;
    constexpr int kThreads = 4;
    constexpr int kCallsPerThread = 2000;
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop.load()) {
            (void)stats.get(0, 5, false);
            (void)stats.getSlow(0, 5, 0, true);
        }
    });
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&stats] {
            for (int i = 0; i < kCallsPerThread; ++i) {
                // Every tenth call is slow; the names are shared between the threads.
                const uint64_t micros = i % 10 == 0 ? 1500 : 10;
                stats.add(0, std::make_unique<StatsEntry>(StatsEntry{micros, "f" + std::to_string(i % 3), ""}));
                stats.addThing();
                stats.removeThing();
            }
        });
    }
    for (std::thread& writer : writers)
        writer.join();
    // Set only once the writers are done, so that the reader can overlap with all of their work.
    stop = true;
    reader.join();

    // A limit of 10 leaves ample room for the three names f0, f1 and f2.
    const std::string report = stats.get(0, 10, false);
    int calls = 0;
    // Starting at the first newline skips the header, and the call count lies between a row's
    // first two bars. The rows should hold 2668, 2668 and 2664 calls, 8000 in all.
    for (size_t pos = report.find('\n'); pos != std::string::npos && pos + 1 < report.size();
         pos = report.find('\n', pos + 1)) {
        const size_t first = report.find('|', pos);
        const size_t second = report.find('|', first + 1);
        calls += std::stoi(report.substr(first + 1, second - first - 1));
    }
    EXPECT_EQ(calls, kThreads * kCallsPerThread);
    const std::string slow = stats.getSlow(0, 100'000, 0, false);
    // One newline belongs to the header. Every tenth of 8000 calls gives 800 slow ones, few enough
    // for the list to keep them all.
    EXPECT_EQ(static_cast<int>(std::count(slow.begin(), slow.end(), '\n')) - 1, kThreads * kCallsPerThread / 10);
    // The fourth count line is the things': alive, destroyed, created.
    const std::string counts = stats.getWidgetsInfo(0, false);
    size_t line = 0;
    // Each pass moves to the start of the next line, so three passes end at the fourth.
    for (int skip = 0; skip < 3; ++skip)
        line = counts.find('\n', line) + 1;
    const std::string things = std::to_string(kThreads * kCallsPerThread);
    EXPECT_EQ(counts.substr(line, counts.find('\n', line) - line), "0|" + things + "|" + things);
}

} // namespace
