/*
 * Builds the text reports of call totals and slow calls. Both functions check the type, then hold
 * m_mutex until the text is complete, because they read the tables in place while other threads
 * may be adding to them. The pretty layout cuts names and rounds times down to milliseconds; the
 * plain one gives full names and microseconds.
 */
#include "framework/stats/stats.h"
#include "framework/stdext/time.h"

#include <algorithm>
#include <fmt/format.h>
#include <string_view>
#include <utility>
#include <vector>

namespace {
constexpr size_t kNameWidth = 45;
// The first column and the one after it share this width, so long names push nothing out of line.
constexpr size_t kNameAndFirstColumn = 50;

std::string_view cutName(const std::string& name)
{
    return std::string_view(name).substr(0, kNameWidth);
}

// Rows are numbered from 0 and printed while the number does not pass the limit: limit + 1 rows.
bool withinLimit(size_t row, int limit)
{
    // The row is widened to a signed type so that a negative limit compares correctly: limit 0
    // prints row 0, limit -1 prints no row.
    return static_cast<int64_t>(row) <= limit;
}
} // namespace

std::string Stats::get(int type, int limit, bool pretty)
{
    if (!isValidType(type)) return {};
    std::lock_guard lock(m_mutex);
    const Table& table = m_types[type];
    // The start time is 0 until clear runs for this type, so before that the share of elapsed time
    // is taken against the full clock value.
    const uint64_t elapsed = static_cast<uint64_t>(stdext::micros() - table.startTime);
    // The rows point into the map instead of copying it, which holds only while the lock keeps add
    // from inserting and moving its elements.
    std::vector<std::pair<const std::string*, const Total*>> rows;
    rows.reserve(table.functions.size());
    uint64_t sum = 0;
    for (const auto& [name, total] : table.functions) {
        rows.emplace_back(&name, &total);
        sum += total.totalTime;
    }
    // Both values are divisors in the percentages below.
    if (sum == 0 || elapsed == 0) return {};
    std::sort(rows.begin(), rows.end(),
              [](const auto& a, const auto& b) { return a.second->totalTime > b.second->totalTime; });

    std::string report;
    if (pretty)
        report = fmt::format("Function{:>42}{:>10}{:>10}{:>10}\n", "Calls", "Time (ms)", "Time (%)", "Cpu (%)");
    else
        report = fmt::format("Stats|{}|{}|{}|{}|{}\n", type, limit, stdext::micros(), sum, elapsed);
    for (size_t row = 0; row < rows.size() && withinLimit(row, limit); ++row) {
        const std::string& name = *rows[row].first;
        const Total& total = *rows[row].second;
        if (pretty) {
            const std::string_view cut = cutName(name);
            // Name and call count together fill 50 columns: an 8-character name leaves 42, as in
            // the header. Integer division drops fractions, so 1999 microseconds show as 1 ms.
            report += fmt::format("{}{:>{}}{:>10}{:>10}{:>10}\n", cut, total.calls, kNameAndFirstColumn - cut.size(),
                                  total.totalTime / 1000, total.totalTime * 100 / sum, total.totalTime * 100 / elapsed);
        } else {
            report += fmt::format("{}|{}|{}\n", name, total.calls, total.totalTime);
        }
    }
    return report;
}

std::string Stats::getSlow(int type, int limit, uint32_t minimumMs, bool pretty)
{
    if (!isValidType(type)) return {};
    std::lock_guard lock(m_mutex);
    std::string report;
    if (pretty)
        report = fmt::format("Function{:>42}{:>20}\n", "Time (ms)", "Extra description");
    else
        report = fmt::format("Slow|{}|{}|{}|{}\n", type, limit, minimumMs, stdext::micros());
    // Widened before multiplying, since 5000000 ms is 5000000000 microseconds, more than 32 bits
    // hold.
    const uint64_t minimumMicros = uint64_t{minimumMs} * 1000;
    const auto& slowCalls = m_types[type].slowCalls;
    size_t rows = 0;
    for (auto it = slowCalls.rbegin(); it != slowCalls.rend(); ++it) {
        const StatsEntry& entry = **it;
        // Calls under the minimum are skipped before the limit is checked, so they use up no rows.
        if (entry.time < minimumMicros) continue;
        if (!withinLimit(rows, limit)) break;
        ++rows;
        if (pretty) {
            const std::string_view cut = cutName(entry.name);
            report += fmt::format("{}{:>{}}{:>20}\n", cut, entry.time / 1000, kNameAndFirstColumn - cut.size(),
                                  entry.description);
        } else {
            report += fmt::format("{}|{}|{}\n", entry.name, entry.time, entry.description);
        }
    }
    return report;
}
