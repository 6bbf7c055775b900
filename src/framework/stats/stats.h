#pragma once

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

class UIWidget;

// One timed call.
struct StatsEntry
{
    uint64_t time{0};
    std::string name;
    std::string description;
};

// Diagnostic figures for scripts (`g_stats`): per-function call totals and slow calls in seven numbered
// tables, the live widgets, and the counts of constructed and destroyed widgets, textures, things and
// creatures, which those objects report from any thread that builds or frees them. Every report comes pretty
// (aligned columns, for reading) or plain (fields separated by "|", for scripts to parse); scripts parse the
// plain layout, so its spelling and its integer columns stay as they are.
class Stats
{
public:
    static constexpr int kTypes = 7;
    // A call of more than this many microseconds is kept as a slow call.
    static constexpr uint64_t kSlowCallMicros = 1000;
    static constexpr size_t kMaxSlowCalls = 10000;

    int types() const { return kTypes; }
    // A type outside 0 to 6 drops the entry.
    void add(int type, std::unique_ptr<StatsEntry> entry);
    // The call totals, largest time first, at most limit + 1 rows; empty while nothing was timed.
    std::string get(int type, int limit, bool pretty);
    // Restarts the table's totals; its slow calls stay.
    void clear(int type);
    // Every total and slow call of every table, and the sleep time; the start times stay.
    void clearAll();
    // The slow calls of at least `minimumMs`, newest first, at most limit + 1 rows, under a header.
    std::string getSlow(int type, int limit, uint32_t minimumMs, bool pretty);
    void clearSlow(int type);
    int64_t getSleepTime() const { return m_sleepTime; }
    void resetSleepTime() { m_sleepTime = 0; }
    // The object counts, the large branches of the UI tree (down to `limit` levels) and the script
    // locations that created the most widgets, with those of widgets that are not in the tree. Logic thread.
    std::string getWidgetsInfo(int limit, bool pretty);

    void addWidget(UIWidget* widget);
    void removeWidget(UIWidget* widget);
    void addTexture() { ++m_texturesCreated; }
    void removeTexture() { ++m_texturesDestroyed; }
    void addThing() { ++m_thingsCreated; }
    void removeThing() { ++m_thingsDestroyed; }
    void addCreature() { ++m_creaturesCreated; }
    void removeCreature() { ++m_creaturesDestroyed; }

private:
    struct Total
    {
        uint32_t calls{0};
        uint64_t totalTime{0};
        std::string description;
    };
    struct Table
    {
        absl::flat_hash_map<std::string, Total> functions;
        std::deque<std::unique_ptr<StatsEntry>> slowCalls;
        int64_t startTime{0};
    };

    static bool isValidType(int type) { return static_cast<unsigned>(type) < kTypes; }
    std::string objectCounts(bool pretty, int unusedWidgets) const;

    std::atomic<int64_t> m_sleepTime{0};
    std::array<Table, kTypes> m_types;
    // Unordered, and without a node per widget: every widget made and destroyed passes through it.
    absl::flat_hash_set<UIWidget*> m_widgets;
    int32_t m_widgetsCreated{0};
    int32_t m_widgetsDestroyed{0};
    std::atomic<int32_t> m_texturesCreated{0};
    std::atomic<int32_t> m_texturesDestroyed{0};
    std::atomic<int32_t> m_thingsCreated{0};
    std::atomic<int32_t> m_thingsDestroyed{0};
    std::atomic<int32_t> m_creaturesCreated{0};
    std::atomic<int32_t> m_creaturesDestroyed{0};
    std::mutex m_mutex;
};

extern Stats g_stats;
