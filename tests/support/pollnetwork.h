#pragma once

#include "framework/net/connection.h"

#include <chrono>
#include <thread>

// Polls the game I/O context as the logic loop does until the condition holds; false after the (generous)
// bound.
template <typename Condition>
bool pollNetworkUntil(Condition condition, std::chrono::milliseconds bound = std::chrono::seconds(10))
{
    const auto end = std::chrono::steady_clock::now() + bound;
    for (;;) {
        Connection::poll();
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Runs the game I/O context until no operation is pending any more (bounded): every handler that a
// cancellation makes ready has run.
inline void drainNetwork(std::chrono::milliseconds bound = std::chrono::seconds(10))
{
    g_ioService.restart();
    g_ioService.run_for(bound);
}
