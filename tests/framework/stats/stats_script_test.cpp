/*
 * Reads the global g_stats from Lua scripts. Each step holds a script to run, which may be empty,
 * then an expression and the text it must evaluate to; steps share Lua globals, so their order
 * matters.
 */
#include "framework/stats/stats.h"
#include "framework/ui/uitesting.h"
#include "support/scriptsteps.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

class StatsScript : public UITest
{
protected:
    void TearDown() override
    {
        // g_stats is global and outlives the test, so entries left here would show up in later
        // tests.
        g_stats.clearAll();
        UITest::TearDown();
    }
    static void runSteps(const std::vector<ScriptStep>& steps) { runScriptSteps(steps, run, eval); }
};

TEST_F(StatsScript, ScriptsReadTheReportsOfTheNativeTables)
{
    // 4000 us is above the 1 ms limit for slow calls, so this one entry feeds both the totals and
    // the slow list.
    g_stats.add(6, std::make_unique<StatsEntry>(StatsEntry{4000, "drawMap", "floor 7"}));
    runSteps({
        {"", "g_stats.types()", "7"},
        {"report = {} for line in g_stats.get(6, 10, false):gmatch('[^\\n]+') do table.insert(report, line) end",
         "#report", "2"},
        {"", "report[1]:match('^Stats|6|10|')", "Stats|6|10|"},
        {"", "report[2]", "drawMap|1|4000"},
        {"", "g_stats.getSlow(6, 0, 4, false):match('\\n(.*)\\n$')", "drawMap|4000|floor 7"},
        {"g_stats.clearSlow(6) g_stats.clear(6)", "g_stats.get(6, 10, false)", ""},
        {"", "g_stats.getSleepTime()", "0"},
    });
}

TEST_F(StatsScript, ScriptsReadTheWidgetReport)
{
    runSteps({
        {"probe = UIWidget.create() info = g_stats.getWidgetsInfo(10, false)",
         "info:match('\\nActive widgets %(Widget|Childerns%)\\n') ~= nil", "true"},
        {"", "info:match('\\nUnusedWidgets|Source|Widgets|UseCount\\n') ~= nil", "true"},
        // Four numbers on the widgets' line: alive, destroyed, created, unused.
        {"", "info:match('^%d+|%d+|%d+|%d+\\n') ~= nil", "true"},
    });
    // The Lua global is dropped as well, so that it does not hold on to the destroyed widget.
    run("probe:destroy() probe = nil");
}

} // namespace
