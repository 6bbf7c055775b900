#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

// The relay and session timings, and the clock they are measured with; tests shorten the intervals and
// drive the clock by hand.
struct ProxySettings
{
    std::chrono::nanoseconds proxyCheckInterval{std::chrono::milliseconds(2500)};
    // A relay that is connecting or has not answered its first ping within this is dropped.
    std::chrono::milliseconds connectLimit{12500};
    // A ready relay whose pong is later than this is dropped.
    std::chrono::milliseconds pongLimit{7500};
    std::chrono::nanoseconds sessionCheckInterval{std::chrono::milliseconds(500)};
    // A session with no accepted data packet for longer than this ends.
    std::chrono::milliseconds sessionIdleLimit{30000};
    // Monotonic nanoseconds.
    std::function<int64_t()> now = [] {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
};
