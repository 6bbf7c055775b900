/*
 * Drives g_profiler through its Lua binding and checks both the values that scripts read back and
 * the lines that reach the log.
 */
#include "profilertesting.h"
#include "support/scriptfixture.h"

#include <gtest/gtest.h>

namespace {

using ProfilerLuaTest = ScriptTest;

TEST_F(ProfilerLuaTest, ScriptsSwitchTheProfilerSetItsIntervalAndAskForAReport)
{
    ProfilerScope scope;
    // Marked before the script runs, so that the switch-on line is caught as well.
    const LogMark log;
    run(R"(
        trail = {}
        table.insert(trail, tostring(g_profiler.isEnabled()))
        table.insert(trail, g_profiler.getReportInterval())
        g_profiler.setReportInterval(250)
        table.insert(trail, g_profiler.getReportInterval())
        g_profiler.setEnabled(true)
        table.insert(trail, tostring(g_profiler.isEnabled()))
        g_profiler.reset()
    )");
    // Moved between the two script runs to give the report a known period: 1 frame in 40 ms is
    // 25.0 fps.
    scope.clock.advance(40);
    run("g_profiler.report()");
    EXPECT_EQ(trail(), "false 5000 250 true");
    EXPECT_EQ(profilerLines(log), (std::vector<std::string>{
                                      "[profiler] on",
                                      "[profiler] 1 frames over 40 ms (25.0 fps)",
                                      "[profiler] zone                         ms/frame  calls/frame   total ms",
                                  }));
}

} // namespace
