/*
 * Covers how the pool is sized, how work enters it (submit with a future, detach without one) and
 * how work ends: finished, thrown, purged or drained by the destructor. g_asyncPool is only asked
 * for its size; the other tests build their own pools, so they can block or destroy them freely.
 */
#include "framework/app/threadpool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <numeric>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The count is the hardware threads less one, held between 2 and 12: 8 gives 7, 1 gives 2 and 256
// gives 12. For 0 the unsigned subtraction must not wrap, or the result would be 12 instead of 2.
TEST(ThreadPool, DefaultSizeIsHardwareMinusOneClamped)
{
    struct Case
    {
        unsigned hardwareThreads;
        size_t workers;
    };
    // 0: the system cannot tell.
    for (const auto& [hardwareThreads, workers] :
         std::vector<Case>{{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 3}, {8, 7}, {12, 11}, {13, 12}, {14, 12}, {256, 12}})
        EXPECT_EQ(ThreadPool::workerCountFor(hardwareThreads), workers) << hardwareThreads;
    EXPECT_EQ(ThreadPool::defaultWorkerCount(), ThreadPool::workerCountFor(std::thread::hardware_concurrency()));
    EXPECT_EQ(g_asyncPool.threadCount(), ThreadPool::defaultWorkerCount());
}

TEST(ThreadPool, RunsTasksOnAtMostItsWorkersAndReturnsResults)
{
    ThreadPool pool(3);
    std::atomic<int> running{0};
    std::atomic<int> peak{0};
    std::vector<std::future<int>> results;
    for (int i = 0; i < 40; ++i) {
        results.push_back(pool.submit([&, i] {
            const int now = ++running;
            int seen = peak;
            // Raises the peak without a lock: a failed exchange reloads seen, and the loop ends
            // once another task has stored a value at least as high.
            while (now > seen && !peak.compare_exchange_weak(seen, now)) {
            }
            std::this_thread::sleep_for(1ms);
            --running;
            return i * i;
        }));
    }
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(results[i].get(), i * i);
    EXPECT_LE(peak, 3);
    EXPECT_GE(peak, 2); // the tasks really ran side by side
}

TEST(ThreadPool, ExceptionsTravelInTheFuture)
{
    ThreadPool pool(2);
    auto failing = pool.submit([]() -> int { throw std::runtime_error("task failed"); });
    EXPECT_THROW(failing.get(), std::runtime_error);

    std::atomic<bool> ranAfter{false};
    pool.detach([] { throw std::runtime_error("detached failure"); });
    pool.detach([&] { ranAfter = true; });
    pool.wait();
    EXPECT_TRUE(ranAfter); // a throwing detached task takes no worker down
}

TEST(ThreadPool, DestructionFinishesQueuedWork)
{
    // Declared outside the pool's scope, since the tasks still running during destruction write to
    // it.
    std::atomic<int> done{0};
    {
        ThreadPool pool(2);
        for (int i = 0; i < 100; ++i)
            pool.detach([&] {
                std::this_thread::sleep_for(100us);
                ++done;
            });
    }
    EXPECT_EQ(done, 100);
}

TEST(ThreadPool, PurgeCancelsWhatHasNotStarted)
{
    ThreadPool pool(2);
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    std::atomic<int> blockersStarted{0};
    for (int i = 0; i < 2; ++i)
        pool.detach([&, gate] {
            ++blockersStarted;
            gate.wait();
        });
    // Both workers must be held before the next submit. A blocker still in the queue would be
    // purged too, and the count would not be 1.
    while (blockersStarted < 2)
        std::this_thread::yield();

    auto queued = pool.submit([] { return 1; });
    EXPECT_EQ(pool.purge(), 1u);
    // Without this the blockers never return, and pool.wait() would hang.
    release.set_value();
    try {
        queued.get();
        FAIL() << "a purged task must not run";
    } catch (const std::future_error& e) {
        // Dropping the queued task destroys its promise unfulfilled, which the future reports as
        // broken_promise.
        EXPECT_EQ(e.code(), std::future_errc::broken_promise);
    }
    pool.wait();
}

} // namespace
