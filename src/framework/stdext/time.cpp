#include "framework/stdext/time.h"

#include <chrono>
#include <thread>

namespace stdext {

namespace {
using SteadyClock = std::chrono::steady_clock;

const SteadyClock::time_point& startTime()
{
    static const SteadyClock::time_point start = SteadyClock::now();
    return start;
}

// Taken during static initialisation so that "program start" does not depend on the first caller.
[[maybe_unused]] const SteadyClock::time_point& g_startTimeAnchor = startTime();

int64_t nanosSinceStart() { return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now() - startTime()).count(); }
} // namespace

int64_t micros() { return nanosSinceStart() / 1000; }

int64_t millis() { return nanosSinceStart() / 1000000; }

void microsleep(int64_t us)
{
    if (us <= 0) return;
    const auto deadline = SteadyClock::now() + std::chrono::microseconds(us);
    std::this_thread::sleep_until(deadline);
}

void millisleep(int64_t ms) { microsleep(ms * 1000); }

} // namespace stdext
