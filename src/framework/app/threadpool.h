#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

// A fixed set of worker threads taking tasks from one queue. Destroying the pool lets the workers finish
// every queued task first; `purge` cancels what has not started yet.
class ThreadPool
{
public:
    explicit ThreadPool(size_t workerCount = defaultWorkerCount());
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Hardware concurrency minus one (the main thread), clamped to 2..12.
    static size_t defaultWorkerCount();
    // The same for a given number of hardware threads (0 when the system cannot tell).
    static size_t workerCountFor(unsigned hardwareThreads);

    size_t threadCount() const { return m_workers.size(); }

    // The future carries the task's result or its exception.
    template<typename F>
    auto submit(F&& task) -> std::future<std::invoke_result_t<std::decay_t<F>>>
    {
        using Result = std::invoke_result_t<std::decay_t<F>>;
        auto packaged = std::make_shared<std::packaged_task<Result()>>(std::forward<F>(task));
        auto future = packaged->get_future();
        enqueue([packaged] { (*packaged)(); });
        return future;
    }

    // No result; an exception that escapes the task is reported on standard error and dropped.
    void detach(std::function<void()> task);

    // Blocks until the queue is empty and no worker runs a task.
    void wait();

    // Drops the queued tasks that have not started; their futures report a broken promise. Returns how
    // many were dropped.
    size_t purge();

private:
    void enqueue(std::function<void()> task);
    void work();

    std::vector<std::thread> m_workers;
    std::deque<std::function<void()>> m_tasks;
    std::mutex m_mutex;
    std::condition_variable m_taskAvailable;
    std::condition_variable m_idle;
    size_t m_running{0};
    bool m_stopping{false};
};

extern ThreadPool g_asyncPool;
