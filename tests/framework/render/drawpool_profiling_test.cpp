/*
 * Records and draws two frames under the profiler, then reads the calls of two zones back from its
 * text report.
 */
#include "support/drawpooltesting.h"
#include "framework/stats/profilertesting.h"

namespace {

// Each recording's release and the main thread's draw are timed once per frame.
TEST_F(DrawPoolTest, AReleaseAndADrawAreEachTimedInTheirZone)
{
    ProfilerScope scope;
    g_profiler.setEnabled(true);
    for (int frame = 0; frame < 2; ++frame) {
        // The width goes from 10 to 11, so the second recording differs from the first.
        g_drawPool.preDraw(DrawPoolType::FOREGROUND,
                           [frame] { g_drawPool.addFilledRect(Rect(0, 0, 10 + frame, 10), kRed); });
        g_drawPool.draw();
    }
    std::vector<std::string> calls;
    // The prefix has 11 characters, so the cut starts at column 48 (11 + 26 + 11) and takes 13
    // characters: ten spaces and "2.0" for two calls.
    for (const std::string& line : reportLines()) {
        for (const std::string_view zone : {"pool: release", "frame: draw"})
            if (line.rfind("[profiler] " + std::string(zone) + " ", 0) == 0)
                calls.push_back(std::string(zone) + line.substr(std::string("[profiler] ").size() + 26 + 11, 13));
    }
    // Sorting makes the comparison independent of the order of the report's lines.
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, (std::vector<std::string>{"frame: draw          2.0", "pool: release          2.0"}));
}

} // namespace
