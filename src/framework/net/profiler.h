#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string_view>

// Time spent per zone of the loops (`g_profiler`), for the profiling report. Until the report exists it is
// never enabled, so the loops' scopes measure nothing; the statistics bring the report and its switch.
class Profiler
{
public:
    // One numbering for every stage of the map view, the interface, the pools, the frame path and the loops.
    enum Zone : uint8_t
    {
        UITraversal = 5,
        PoolCompile = 7,
        FrameDraw = 8,
        FrameAssemble = 9,
        FrameBackendRender = 10,
        FrameSwapBuffers = 13,
        MainPoll = 14
    };
    static constexpr int kZoneCount = 15;
    // What the report prints for each zone; the spacing indents the sub-stages.
    static constexpr std::array<std::string_view, kZoneCount> kZoneNames = {"map: preLoad",
                                                                            "map: updateVisibleTiles",
                                                                            "map: drawFloor",
                                                                            "map: drawLights",
                                                                            "map: drawCreatureInfo",
                                                                            "ui:  traversal",
                                                                            "pool: release",
                                                                            "pool: compile",
                                                                            "frame: draw",
                                                                            "frame: assemble",
                                                                            "frame: backend render",
                                                                            "frame:   encode",
                                                                            "frame:   gpu present/wait",
                                                                            "frame: swapBuffers",
                                                                            "main: poll"};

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
