#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "framework/app/event.h"
#include "framework/core/clock.h"
#include "framework/app/threadpool.h"
#include "framework/stdext/thread.h"

// Helpers for the event and dispatcher tests: watched callbacks, moving the frame clock on, and threads that
// post into a chosen insertion context.

// A callback that counts its runs and holds a capture whose release the tests watch.
struct Watched
{
    int runs = 0;
    std::weak_ptr<int> capture;

    Event::Callback callback()
    {
        auto token = std::make_shared<int>();
        capture = token;
        return [this, token] { ++runs; };
    }
    bool released() const { return capture.expired(); }
};

// Dispatchers have one insertion context per pool worker, chosen by thread id modulo their number.
inline size_t contextOf(uint16_t threadId) { return threadId % g_asyncPool.threadCount(); }

// Lets at least `ms` milliseconds of real time pass, then updates the frame clock.
inline void advanceClock(int ms)
{
    const int64_t until = g_clock.millis() + ms;
    while (Clock::realMillis() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    g_clock.update();
}

// Starts `work` on a new thread whose insertion context satisfies `wanted`; threads whose id does not fit are
// started and ended until one does (ids are handed out in order, so a few tries suffice).
inline std::thread threadOnContext(std::function<bool(size_t context)> wanted, std::function<void()> work)
{
    while (true) {
        std::promise<bool> fits;
        auto answer = fits.get_future();
        std::thread thread([fits = std::move(fits), wanted, work]() mutable {
            const bool ok = wanted(contextOf(stdext::getThreadId()));
            fits.set_value(ok);
            if (ok) work();
        });
        if (answer.get()) return thread;
        thread.join();
    }
}

// Runs `work` to its end on a thread whose insertion context satisfies `wanted`.
inline void runOnContext(std::function<bool(size_t context)> wanted, std::function<void()> work)
{
    threadOnContext(std::move(wanted), std::move(work)).join();
}
