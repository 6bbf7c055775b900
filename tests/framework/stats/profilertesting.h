#pragma once

#include "framework/stats/profiler.h"
#include "support/logmark.h"
#include "support/manualclock.h"

#include <string>
#include <vector>

// The profiler as the program starts with it, on a frozen frame clock: off, the default interval, nothing
// counted; left off again afterwards.
class ProfilerScope
{
public:
    ProfilerScope() { restart(); }
    ~ProfilerScope() { restart(); }
    ProfilerScope(const ProfilerScope&) = delete;
    ProfilerScope& operator=(const ProfilerScope&) = delete;

    ManualClock clock;

private:
    static void restart()
    {
        g_profiler.setEnabled(false);
        g_profiler.setReportInterval(Profiler::kDefaultReportInterval);
        g_profiler.reset();
    }
};

// The profiler's lines since the mark.
inline std::vector<std::string> profilerLines(const LogMark& mark)
{
    std::vector<std::string> lines;
    for (const std::string& line : mark.lines())
        if (line.rfind("[profiler]", 0) == 0) lines.push_back(line);
    return lines;
}

// The lines of one report made now.
inline std::vector<std::string> reportLines()
{
    const LogMark mark;
    g_profiler.report();
    return profilerLines(mark);
}
