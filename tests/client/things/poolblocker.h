/*
 * Parks one waiting task on each worker of the async pool. The constructor returns only when all
 * of them have started, and the destructor lets them go and waits for the pool.
 */
#pragma once

#include "framework/app/threadpool.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>

// Keeps every worker of g_asyncPool busy until destroyed, so that tasks queued meanwhile can be counted
// (purge) before any runs.
class PoolBlocker
{
public:
    PoolBlocker()
    {
        for (size_t i = 0; i < g_asyncPool.threadCount(); ++i)
            g_asyncPool.detach([this] {
                std::unique_lock lock(m_mutex);
                ++m_blocked;
                m_changed.notify_all();
                // The constructor waits on this same condition, so both sides use notify_all and
                // check their own predicate.
                m_changed.wait(lock, [this] { return m_released; });
            });
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_blocked == g_asyncPool.threadCount(); });
    }
    ~PoolBlocker()
    {
        {
            std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_changed.notify_all();
        // The parked tasks use this object's mutex and condition, so it must outlive them.
        g_asyncPool.wait();
    }
    PoolBlocker(const PoolBlocker&) = delete;
    PoolBlocker& operator=(const PoolBlocker&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    size_t m_blocked = 0;
    bool m_released = false;
};
