#pragma once

#include <atomic>
#include <cstdint>

// The frame clock: the steady time taken only when the application polls, so that everything done between
// two polls sees the same time. Each value is one atomic word; the three are not updated as a unit.
// Until the first update it reads the steady clock: start-up runs scripts long before the loops poll, and
// what they schedule must count from when they asked, not from the program's start.
class Clock
{
public:
    void update();
    // Sets the cached values as update does from the steady clock; tests drive the frame clock with it.
    void set(int64_t micros);

    int64_t micros() const { return m_updated ? m_micros.load() : realMicros(); }
    int64_t millis() const { return m_updated ? m_millis.load() : realMillis(); }
    float seconds() const { return m_updated ? m_seconds.load() : toSeconds(realMicros()); }

    // Read the steady clock on every call, without touching the cached values.
    static int64_t realMicros();
    static int64_t realMillis();

private:
    static float toSeconds(int64_t micros) { return static_cast<float>(static_cast<double>(micros) / 1000000.0); }

    // Set after the cached values, so that a reader that sees it also sees them.
    std::atomic<bool> m_updated{false};
    std::atomic<int64_t> m_micros{0};
    std::atomic<int64_t> m_millis{0};
    std::atomic<float> m_seconds{0.0f};
};

extern Clock g_clock;
