// The statistics' timed-call record: Stats::add from 1, 2 and 4 threads at once (the contention curve of its
// one mutex) against an uncontended std::mutex lock and unlock, in the same run.
#include "framework/stats/stats.h"

#include <array>
#include <benchmark/benchmark.h>
#include <memory>
#include <mutex>
#include <string>

namespace {

// Shared by the threads of one benchmark, as g_stats is by the threads of the program.
Stats g_benchStats;
const std::array<std::string, 8> kNames = {"drawMap", "drawUi", "parse", "lights", "walk", "poll", "sound", "texture"};

void BM_StatsAdd(benchmark::State& state)
{
    size_t i = static_cast<size_t>(state.thread_index());
    for (auto _ : state) {
        // Below the slow-call threshold: the totals only, which is what nearly every call records.
        g_benchStats.add(0, std::make_unique<StatsEntry>(StatsEntry{10, kNames[i++ % kNames.size()], ""}));
    }
    // Summed over the threads: the throughput of the one mutex as more threads share it.
    state.SetItemsProcessed(state.iterations());
    if (state.thread_index() == 0) g_benchStats.clearAll();
}
BENCHMARK(BM_StatsAdd)->Threads(1)->Threads(2)->Threads(4)->UseRealTime();

// The anchor: the lock and unlock every add pays, with nobody else waiting.
void BM_UncontendedMutex(benchmark::State& state)
{
    std::mutex mutex;
    for (auto _ : state) {
        mutex.lock();
        benchmark::ClobberMemory();
        mutex.unlock();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UncontendedMutex);

} // namespace
