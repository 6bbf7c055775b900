#pragma once

#include <atomic>
#include <cstdint>

// The frame clock: the steady time taken only when the application polls, so that everything done between
// two polls sees the same time. Each value is one atomic word; the three are not updated as a unit.
class Clock
{
public:
    void update();
    // Sets the cached values as update does from the steady clock; tests drive the frame clock with it.
    void set(int64_t micros);

    int64_t micros() const { return m_micros; }
    int64_t millis() const { return m_millis; }
    float seconds() const { return m_seconds; }

    // Read the steady clock on every call, without touching the cached values.
    static int64_t realMicros();
    static int64_t realMillis();

private:
    std::atomic<int64_t> m_micros{0};
    std::atomic<int64_t> m_millis{0};
    std::atomic<float> m_seconds{0.0f};
};

extern Clock g_clock;
