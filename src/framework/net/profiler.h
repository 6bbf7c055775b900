#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

// Time spent per zone of the loops (`g_profiler`), for the profiling report. Until the report exists it is
// never enabled, so the loops' scopes measure nothing; the statistics bring the report and its switch.
class Profiler
{
public:
    enum Zone : uint8_t
    {
        FrameSwapBuffers = 13,
        MainPoll = 14
    };

    bool isEnabled() const { return m_enabled.load(std::memory_order_relaxed); }
    void countFrame() { m_frames.fetch_add(1, std::memory_order_relaxed); }
    void addSample(Zone, std::chrono::nanoseconds) {}
    void poll() {}

private:
    std::atomic<bool> m_enabled{false};
    std::atomic<uint64_t> m_frames{0};
};

extern Profiler g_profiler;

// Adds the time from its construction to its end to the zone, when the profiler was enabled at the start.
class ProfileScope
{
public:
    explicit ProfileScope(Profiler::Zone zone)
        : m_zone(zone), m_active(g_profiler.isEnabled()),
          m_start(m_active ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point())
    {}
    ~ProfileScope()
    {
        if (m_active) g_profiler.addSample(m_zone, std::chrono::steady_clock::now() - m_start);
    }
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;

private:
    Profiler::Zone m_zone;
    bool m_active;
    std::chrono::steady_clock::time_point m_start;
};
