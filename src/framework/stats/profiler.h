#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string_view>

// Time spent per zone of the loops (`g_profiler`): sections on any thread add to a table of their own thread
// without locking; the render loop counts frames and reports to the log at an interval, then counting starts
// afresh. Off by default.
class Profiler
{
public:
    // One numbering for every stage of the map view, the interface, the pools, the frame path and the loops.
    enum Zone : uint8_t
    {
        MapPreLoad = 0,
        MapUpdateVisibleTiles = 1,
        MapDrawFloor = 2,
        MapDrawLights = 3,
        MapDrawCreatureInformation = 4,
        UITraversal = 5,
        PoolRelease = 6,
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
    static constexpr uint32_t kDefaultReportInterval = 5000;

    bool isEnabled() const { return m_enabled.load(std::memory_order_relaxed); }
    // Switching on starts a counting period; switching off ends it with a report.
    void setEnabled(bool on);
    void setReportInterval(uint32_t millis) { m_reportInterval.store(millis, std::memory_order_relaxed); }
    uint32_t getReportInterval() const { return m_reportInterval.load(std::memory_order_relaxed); }

    void countFrame() { m_frames.fetch_add(1, std::memory_order_relaxed); }
    // Lock-free: only the calling thread writes its table.
    void addSample(Zone zone, std::chrono::nanoseconds elapsed);
    // The render loop's once a frame: reports when the interval has passed.
    void poll();
    // Logs the period's figures per zone and starts the next period.
    void report();
    // Zeroes the zones and the frame count; the period keeps its start.
    void reset();

private:
    struct ZoneEntry
    {
        std::atomic<uint64_t> sum{0}; // nanoseconds
        std::atomic<uint64_t> count{0};
    };
    // A reset only moves the epoch on: the owning thread zeroes its table before its next sample, so a sample
    // racing the reset cannot write a pre-reset sum back over the zeroes. A table behind the epoch counts as
    // empty.
    struct ZoneTable
    {
        explicit ZoneTable(uint64_t current) : epoch(current) {}
        std::array<ZoneEntry, kZoneCount> zones;
        std::atomic<uint64_t> epoch;
    };

    ZoneTable& tableOfThisThread();
    ZoneTable& registerTable();
    void resetLocked();

    std::atomic<bool> m_enabled{false};
    std::atomic<uint64_t> m_frames{0};
    std::atomic<uint32_t> m_reportInterval{kDefaultReportInterval};
    std::atomic<int64_t> m_lastReport{0};
    std::atomic<int64_t> m_resetTime{0};
    std::atomic<uint64_t> m_epoch{0};
    // Guards the registry and keeps a report and a reset from interleaving.
    std::mutex m_mutex;
    // Tables of ended threads stay: no sample can reach them any more, and they are few.
    std::deque<ZoneTable> m_tables;
    static thread_local ZoneTable* s_threadTable;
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
