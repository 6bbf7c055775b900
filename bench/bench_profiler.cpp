// A profiled section's cost: `ProfileScope` with the profiler off against one relaxed atomic load (the least
// a switchable timer can do), and on against two steady-clock reads (the least a timer can do), in the same
// run. Each scope benchmark runs after its anchor and reports "ns" per scope and "vs_anchor", its time over
// the anchor's.
#include "framework/stats/profiler.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

double g_anchorOffNs = 0;
double g_anchorOnNs = 0;
std::atomic<bool> g_flag{false};

// Runs the body per iteration and answers the nanoseconds per iteration.
template <typename Body> double timed(benchmark::State& state, Body body)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        body();
    const auto elapsed = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start);
    const double perIteration = elapsed.count() / static_cast<double>(state.iterations());
    state.counters["ns"] = perIteration;
    return perIteration;
}

void AnchorRelaxedLoad(benchmark::State& state)
{
    g_anchorOffNs = timed(state, [] { benchmark::DoNotOptimize(g_flag.load(std::memory_order_relaxed)); });
}

void ScopeOff(benchmark::State& state)
{
    g_profiler.setEnabled(false);
    const double ns = timed(state, [] {
        const ProfileScope scope(Profiler::FrameDraw);
        benchmark::ClobberMemory();
    });
    state.counters["vs_anchor"] = ns / g_anchorOffNs;
}

void AnchorTwoClockReads(benchmark::State& state)
{
    g_anchorOnNs = timed(state, [] {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(std::chrono::steady_clock::now() - start);
    });
}

void ScopeOn(benchmark::State& state)
{
    g_profiler.setEnabled(true);
    const double ns = timed(state, [] {
        const ProfileScope scope(Profiler::FrameDraw);
        benchmark::ClobberMemory();
    });
    g_profiler.setEnabled(false);
    state.counters["vs_anchor"] = ns / g_anchorOnNs;
}

} // namespace

BENCHMARK(AnchorRelaxedLoad);
BENCHMARK(ScopeOff);
BENCHMARK(AnchorTwoClockReads);
BENCHMARK(ScopeOn);
