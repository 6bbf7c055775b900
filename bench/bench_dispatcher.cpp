// Posting and running one million events from four threads: the event dispatcher against a plain
// mutex-guarded deque of callables drained by one thread. The dispatcher's run reports its time as a ratio
// of the anchor's ("vs_anchor" below 1 means faster).

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "framework/app/eventdispatcher.h"

namespace {

constexpr int kPosters = 4;
constexpr int64_t kEvents = 1'000'000;
constexpr int64_t kEventsPerPoster = kEvents / kPosters;

double g_anchorSecondsPerRun = 0;

// Starts the posters together, so that they really post at the same time.
class Posters
{
public:
    explicit Posters(std::function<void()> post)
    {
        for (int i = 0; i < kPosters; ++i)
            m_threads.emplace_back([this, post] {
                while (!m_go.load(std::memory_order_acquire)) std::this_thread::yield();
                for (int64_t n = 0; n < kEventsPerPoster; ++n) post();
            });
        m_go.store(true, std::memory_order_release);
    }
    ~Posters()
    {
        for (auto& thread : m_threads) thread.join();
    }

private:
    std::atomic<bool> m_go{false};
    std::vector<std::thread> m_threads;
};

// Seconds per run of the loop body, measured around the whole loop.
class RunTimer
{
public:
    explicit RunTimer(benchmark::State& state) : m_state(state), m_start(std::chrono::steady_clock::now()) {}
    double secondsPerRun() const
    {
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - m_start;
        return elapsed.count() / static_cast<double>(m_state.iterations());
    }

private:
    benchmark::State& m_state;
    std::chrono::steady_clock::time_point m_start;
};

void BM_AnchorMutexDeque(benchmark::State& state)
{
    RunTimer timer(state);
    for (auto _ : state) {
        std::mutex mutex;
        std::deque<std::function<void()>> queue;
        int64_t ran = 0;
        {
            Posters posters([&] {
                std::function<void()> task = [&ran] { ++ran; };
                std::lock_guard lock(mutex);
                queue.push_back(std::move(task));
            });
            std::deque<std::function<void()>> batch;
            while (ran < kEvents) {
                {
                    std::lock_guard lock(mutex);
                    batch.swap(queue);
                }
                for (auto& task : batch) task();
                batch.clear();
            }
        }
        benchmark::DoNotOptimize(ran);
    }
    g_anchorSecondsPerRun = timer.secondsPerRun();
    state.SetItemsProcessed(state.iterations() * kEvents);
}

void BM_EventDispatcher(benchmark::State& state)
{
    EventDispatcher dispatcher;
    dispatcher.init();
    RunTimer timer(state);
    for (auto _ : state) {
        int64_t ran = 0;
        {
            Posters posters([&] { dispatcher.addEvent([&ran] { ++ran; }); });
            while (ran < kEvents) dispatcher.poll();
        }
        benchmark::DoNotOptimize(ran);
    }
    if (g_anchorSecondsPerRun > 0) state.counters["vs_anchor"] = timer.secondsPerRun() / g_anchorSecondsPerRun;
    state.SetItemsProcessed(state.iterations() * kEvents);
    dispatcher.shutdown();
}

} // namespace

BENCHMARK(BM_AnchorMutexDeque)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_EventDispatcher)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
