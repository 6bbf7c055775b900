#pragma once

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <utility>

// The seconds one run of the work takes.
template <typename Work> double secondsOf(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count();
}

// The fastest run of the work and of its anchor, run in turn in every iteration so that a busy machine slows
// both alike.
template <typename Work, typename Anchor>
std::pair<double, double> fastestRuns(benchmark::State& state, Work work, Anchor anchor)
{
    double workFastest = 1e30;
    double anchorFastest = 1e30;
    for (auto _ : state) {
        workFastest = std::min(workFastest, secondsOf(work));
        anchorFastest = std::min(anchorFastest, secondsOf(anchor));
    }
    return {workFastest, anchorFastest};
}
