/*
 * Records timed calls and live widgets in shared tables, with m_mutex held around each change. A
 * timed call is added to the totals kept under its name, and one slower than kSlowCallMicros is
 * also kept whole in a queue, oldest at the front.
 */
#include "framework/stats/stats.h"

#include "framework/stdext/time.h"

Stats g_stats;

void Stats::add(int type, std::unique_ptr<StatsEntry> entry)
{
    if (!isValidType(type)) return;
    std::lock_guard lock(m_mutex);
    Table& table = m_types[type];
    auto [it, added] = table.functions.try_emplace(entry->name);
    Total& total = it->second;
    // The first entry of a name supplies the description; later ones add only to the calls and the
    // time.
    if (added) total.description = entry->description;
    ++total.calls;
    total.totalTime += entry->time;
    if (entry->time <= kSlowCallMicros) return;
    if (table.slowCalls.size() > kMaxSlowCalls) table.slowCalls.pop_front();
    // The queue takes ownership last, after every read of the entry.
    table.slowCalls.push_back(std::move(entry));
}

void Stats::clear(int type)
{
    if (!isValidType(type)) return;
    std::lock_guard lock(m_mutex);
    m_types[type].startTime = stdext::micros();
    m_types[type].functions.clear();
}

void Stats::clearAll()
{
    std::lock_guard lock(m_mutex);
    for (Table& table : m_types) {
        table.functions.clear();
        table.slowCalls.clear();
    }
    m_sleepTime = 0;
}

void Stats::clearSlow(int type)
{
    if (!isValidType(type)) return;
    std::lock_guard lock(m_mutex);
    m_types[type].slowCalls.clear();
}

void Stats::addWidget(UIWidget* widget)
{
    std::lock_guard lock(m_mutex);
    ++m_widgetsCreated;
    m_widgets.insert(widget);
}

void Stats::removeWidget(UIWidget* widget)
{
    std::lock_guard lock(m_mutex);
    ++m_widgetsDestroyed;
    m_widgets.erase(widget);
}
