#include "framework/app/threadpool.h"

#include "framework/platform/signalstack.h"

#include <algorithm>
#include <exception>
#include <iostream>

ThreadPool g_asyncPool;

ThreadPool::ThreadPool(size_t workerCount)
{
    m_workers.reserve(workerCount);
    for (size_t i = 0; i < workerCount; ++i) m_workers.emplace_back([this] { work(); });
}

ThreadPool::~ThreadPool()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_taskAvailable.notify_all();
    // A task that ends the process with exit() destroys the pool on its own worker, which cannot join itself.
    for (auto& worker : m_workers) {
        if (worker.get_id() == std::this_thread::get_id())
            worker.detach();
        else
            worker.join();
    }
}

size_t ThreadPool::defaultWorkerCount()
{
    return workerCountFor(std::thread::hardware_concurrency());
}

size_t ThreadPool::workerCountFor(unsigned hardwareThreads)
{
    return static_cast<size_t>(std::clamp(static_cast<long>(hardwareThreads) - 1, 2L, 12L));
}

void ThreadPool::detach(std::function<void()> task)
{
    enqueue([task = std::move(task)] {
        try {
            task();
        } catch (const std::exception& e) {
            std::cerr << "ERROR: unhandled exception in a pool task: " << e.what() << std::endl;
        } catch (...) {
            std::cerr << "ERROR: unhandled exception in a pool task" << std::endl;
        }
    });
}

void ThreadPool::wait()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_tasks.empty() && m_running == 0; });
}

size_t ThreadPool::purge()
{
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(m_mutex);
        dropped.swap(m_tasks);
    }
    m_idle.notify_all();
    return dropped.size();
}

void ThreadPool::enqueue(std::function<void()> task)
{
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_taskAvailable.notify_one();
}

void ThreadPool::work()
{
    // The logic loop and the long-lived services run as tasks here: their stack overflows are reported too.
    const SignalStack signalStack;
    std::unique_lock lock(m_mutex);
    while (true) {
        m_taskAvailable.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
        if (m_tasks.empty()) return; // stopping, and everything queued has run

        auto task = std::move(m_tasks.front());
        m_tasks.pop_front();
        ++m_running;
        lock.unlock();
        task();
        task = nullptr; // release what the task captured before reporting idle
        lock.lock();
        --m_running;
        if (m_tasks.empty() && m_running == 0) m_idle.notify_all();
    }
}
