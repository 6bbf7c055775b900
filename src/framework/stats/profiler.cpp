/*
 * Collects time and call counts per zone and logs them as averages per frame. Each thread adds to
 * its own table, found through a thread-local pointer and registered under the mutex on its first
 * sample. Moving the epoch on empties the tables without touching them: a report skips those
 * behind it, and their owners zero them at the next sample. report copies the sums and starts the
 * new period under one lock, then sorts and logs its copy.
 */
#include "framework/stats/profiler.h"

#include "framework/core/clock.h"
#include "framework/core/logger.h"

#include <algorithm>

Profiler g_profiler;
thread_local Profiler::ZoneTable* Profiler::s_threadTable = nullptr;

Profiler::ZoneTable& Profiler::registerTable()
{
    std::lock_guard lock(m_mutex);
    // Appending to a deque leaves its other elements in place, so the pointers other threads hold
    // to their tables stay valid.
    ZoneTable& table = m_tables.emplace_back(m_epoch.load(std::memory_order_relaxed));
    s_threadTable = &table;
    return table;
}

Profiler::ZoneTable& Profiler::tableOfThisThread()
{
    if (s_threadTable) return *s_threadTable;
    return registerTable();
}

void Profiler::addSample(Zone zone, std::chrono::nanoseconds elapsed)
{
    ZoneTable& table = tableOfThisThread();
    const uint64_t epoch = m_epoch.load(std::memory_order_acquire);
    if (table.epoch.load(std::memory_order_relaxed) != epoch) {
        for (ZoneEntry& entry : table.zones) {
            entry.sum.store(0, std::memory_order_relaxed);
            entry.count.store(0, std::memory_order_relaxed);
        }
        // Published after the zeroes: a report that sees this epoch sees them too.
        table.epoch.store(epoch, std::memory_order_release);
    }
    ZoneEntry& entry = table.zones[zone];
    // A separate load and store suffice because the owning thread is the sole writer; the atomics
    // are there for the report reading from another thread.
    entry.sum.store(entry.sum.load(std::memory_order_relaxed) + static_cast<uint64_t>(elapsed.count()),
                    std::memory_order_relaxed);
    entry.count.store(entry.count.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

void Profiler::poll()
{
    if (!isEnabled()) return;
    const int64_t now = g_clock.millis();
    if (now - m_lastReport.load(std::memory_order_relaxed) < getReportInterval()) return;
    // Set before reporting, so the time spent logging counts towards the next interval.
    m_lastReport.store(now, std::memory_order_relaxed);
    report();
}

void Profiler::report()
{
    struct Total
    {
        int zone;
        uint64_t sum{0};
        uint64_t count{0};
    };
    std::array<Total, kZoneCount> totals{};
    uint64_t frames = 0;
    int64_t elapsed = 0;
    {
        std::lock_guard lock(m_mutex);
        const uint64_t epoch = m_epoch.load(std::memory_order_relaxed);
        for (int zone = 0; zone < kZoneCount; ++zone)
            totals[zone].zone = zone;
        for (const ZoneTable& table : m_tables) {
            // The acquire pairs with the release store in addSample, so a matching epoch
            // guarantees that the old sums are gone.
            if (table.epoch.load(std::memory_order_acquire) != epoch) continue;
            for (int zone = 0; zone < kZoneCount; ++zone) {
                totals[zone].sum += table.zones[zone].sum.load(std::memory_order_relaxed);
                totals[zone].count += table.zones[zone].count.load(std::memory_order_relaxed);
            }
        }
        frames = m_frames.load(std::memory_order_relaxed);
        const int64_t now = g_clock.millis();
        elapsed = now - m_resetTime.load(std::memory_order_relaxed);
        resetLocked();
        m_resetTime.store(now, std::memory_order_relaxed);
    }
    // Avoids dividing by zero when no frame was counted or the period lasted under a millisecond.
    if (frames == 0) frames = 1;
    if (elapsed <= 0) elapsed = 1;
    const double perFrame = static_cast<double>(frames);

    // Logged outside the lock: the log may call into whoever listens to it.
    g_logger.info("[profiler] {} frames over {} ms ({:.1f} fps)", frames, elapsed,
                  perFrame * 1000.0 / static_cast<double>(elapsed));
    g_logger.info("[profiler] {:<26} {:>10} {:>12} {:>10}", "zone", "ms/frame", "calls/frame", "total ms");
    // Sorting breaks the link between index and zone, which is why each total carries its zone
    // number. Ties keep the zone order.
    std::stable_sort(totals.begin(), totals.end(), [](const Total& a, const Total& b) { return a.sum > b.sum; });
    for (const Total& total : totals) {
        if (total.count == 0) continue;
        // For example, 30,000,000 ns and 600 calls over 300 frames print as 30.0 ms in total,
        // 0.1000 ms and 2.0 calls per frame.
        const double millis = static_cast<double>(total.sum) / 1'000'000.0;
        g_logger.info("[profiler] {:<26} {:>10.4f} {:>12.1f} {:>10.1f}", kZoneNames[total.zone], millis / perFrame,
                      static_cast<double>(total.count) / perFrame, millis);
    }
}

void Profiler::reset()
{
    std::lock_guard lock(m_mutex);
    resetLocked();
}

// The caller must hold m_mutex. report calls this rather than reset(), which would lock the same
// mutex twice.
void Profiler::resetLocked()
{
    m_epoch.fetch_add(1, std::memory_order_release);
    m_frames.store(0, std::memory_order_relaxed);
}

void Profiler::setEnabled(bool on)
{
    if (on == isEnabled()) return;
    if (on) {
        // Drops leftovers and sets both times before samples are let in, so the first report
        // covers a full interval.
        reset();
        const int64_t now = g_clock.millis();
        m_resetTime.store(now, std::memory_order_relaxed);
        m_lastReport.store(now, std::memory_order_relaxed);
    }
    m_enabled.store(on, std::memory_order_relaxed);
    g_logger.info("[profiler] {}", on ? "on" : "off");
    // Comes after the switch, so scopes begun from then on add nothing; one already running still
    // adds its sample.
    if (!on) report();
}
