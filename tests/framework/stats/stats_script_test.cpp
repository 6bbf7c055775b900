#include "framework/stats/stats.h"
#include "framework/ui/uitesting.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class StatsScript : public UITest
{
protected:
    void TearDown() override
    {
        g_stats.clearAll();
        UITest::TearDown();
    }
};

TEST_F(StatsScript, ScriptsReadTheReportsOfTheNativeTables)
{
    g_stats.add(6, std::make_unique<StatsEntry>(StatsEntry{4000, "drawMap", "floor 7"}));
    EXPECT_EQ(eval("g_stats.types()"), "7");
    run(R"(
        local lines = {}
        for line in g_stats.get(6, 10, false):gmatch('[^\n]+') do table.insert(lines, line) end
        report = lines
    )");
    EXPECT_EQ(eval("#report"), "2");
    EXPECT_EQ(eval("report[1]:match('^Stats|6|10|')"), "Stats|6|10|");
    EXPECT_EQ(eval("report[2]"), "drawMap|1|4000");
    EXPECT_EQ(eval("g_stats.getSlow(6, 0, 4, false):match('\\n(.*)\\n$')"), "drawMap|4000|floor 7");
    run("g_stats.clearSlow(6) g_stats.clear(6)");
    EXPECT_EQ(eval("g_stats.get(6, 10, false)"), "");
    EXPECT_EQ(eval("g_stats.getSleepTime()"), "0");
}

TEST_F(StatsScript, ScriptsReadTheWidgetReport)
{
    run("probe = UIWidget.create() root = g_ui.getRootWidget()");
    run("info = g_stats.getWidgetsInfo(10, false)");
    EXPECT_EQ(eval("info:match('\\nActive widgets %(Widget|Childerns%)\\n') ~= nil"), "true");
    EXPECT_EQ(eval("info:match('\\nUnusedWidgets|Source|Widgets|UseCount\\n') ~= nil"), "true");
    // Four numbers on the widgets' line: alive, destroyed, created, unused.
    EXPECT_EQ(eval("info:match('^%d+|%d+|%d+|%d+\\n') ~= nil"), "true");
    run("probe:destroy() probe = nil");
}

} // namespace
