/*
 * Checks the text that g_stats.getWidgetsInfo returns, using widgets and textures the tests create
 * themselves. Widgets come from a script helper, from make or straight from make_shared; the
 * report is then cut into sections or count fields and compared. The count tests compare with
 * readings taken beforehand, because g_stats is global and may already hold counts when a test
 * begins.
 */
#include "framework/graphics/textures/texture.h"
#include "framework/stats/stats.h"
#include "framework/stats/statsreporttesting.h"
#include "framework/ui/uitesting.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kActiveHeader = "Active widgets (Widget|Childerns)";
constexpr const char* kAllHeader = "AllWidgets|Source|Widgets|UseCount";
constexpr const char* kUnusedHeader = "UnusedWidgets|Source|Widgets|UseCount";

// The lines of the plain report after `header`, up to the next header.
std::vector<std::string> sectionOf(const std::string& report, const std::string& header)
{
    const std::vector<std::string> lines = reportLines(report);
    // The header must match a whole line. A missing header and a section without lines both give
    // an empty vector, so callers cannot tell them apart.
    auto it = std::find(lines.begin(), lines.end(), header);
    std::vector<std::string> section;
    if (it == lines.end()) return section;
    for (++it; it != lines.end(); ++it) {
        // Whichever known header comes next ends the section, so no fixed order of the sections is
        // assumed here.
        if (*it == kActiveHeader || *it == kAllHeader || *it == kUnusedHeader) break;
        section.push_back(*it);
    }
    return section;
}

// The numbers of one of the four count lines: widgets 0, textures 1, creatures 2, things 3.
std::vector<long> countsOf(int line)
{
    // A missing line makes at() throw and a field without a leading number makes stol throw, so a
    // changed layout fails the test instead of reading as zero.
    std::vector<long> numbers;
    for (const std::string& field :
         reportFields(reportLines(g_stats.getWidgetsInfo(0, false)).at(static_cast<size_t>(line))))
        numbers.push_back(std::stol(field));
    return numbers;
}

class StatsWidgets : public UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        expose("root", root());
        // The constructor records the script line that called the helper, as a module's call through a
        // library function would.
        run("made = {} function newWidget() local w = UIWidget.create() return w end");
    }
    void TearDown() override
    {
        // ipairs stops at the first nil, so tests must fill made from 1 without gaps or later
        // widgets are not destroyed.
        run("for _, w in ipairs(made) do w:destroy() end made = nil");
        UITest::TearDown();
    }
    // The source the widget constructor recorded for the script's widget made[index].
    static std::string sourceOf(int index)
    {
        // The evaluated widget is left on top of the Lua stack; it is read at -1 and then popped
        // so that the stack stays balanced.
        g_lua.evaluateExpression("made[" + std::to_string(index) + "]", "=eval");
        UIWidgetPtr widget;
        luavalue_cast(-1, widget);
        g_lua.pop();
        return widget ? widget->getSource() : "";
    }
    static bool listsSource(const std::vector<std::string>& lines, const std::string& source)
    {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.starts_with(source + "|"); });
    }
};

TEST_F(StatsWidgets, AWidgetInTheTreeIsUsedAndOneNeverAttachedIsNot)
{
    // The two calls sit on separate script lines; on one line they would share a source and could
    // not be told apart.
    run("made[1] = newWidget() root:addChild(made[1])\n"
        "made[2] = newWidget()");
    const std::string attached = sourceOf(1), detached = sourceOf(2);
    ASSERT_NE(attached, detached);
    const std::string report = g_stats.getWidgetsInfo(10, false);
    const std::vector<std::string> unused = sectionOf(report, kUnusedHeader);
    EXPECT_FALSE(listsSource(unused, attached));
    // The script's table holds it; the line shows that one reference.
    EXPECT_NE(std::find(unused.begin(), unused.end(), detached + "|1|1"), unused.end());
}

TEST_F(StatsWidgets, AllWidgetsListsOnlySourcesOfMoreThanTwentyAndTheFirstWhateverTheLimit)
{
    run("for i = 1, 20 do table.insert(made, newWidget()) end\n"
        "for i = 1, 21 do table.insert(made, newWidget()) end\n"
        "for i = 1, 25 do table.insert(made, newWidget()) end");
    // The loops fill made[1..20], made[21..41] and made[42..66], so indices 1, 21 and 42 are the
    // first widget of each source.
    const std::string twenty = sourceOf(1), twentyOne = sourceOf(21), twentyFive = sourceOf(42);
    const std::vector<std::string> all = sectionOf(g_stats.getWidgetsInfo(10, false), kAllHeader);
    EXPECT_FALSE(listsSource(all, twenty));
    ASSERT_GE(all.size(), 2u);
    // The larger count comes first although its widgets were made last.
    EXPECT_EQ(all[0], twentyFive + "|25|25");
    EXPECT_EQ(all[1], twentyOne + "|21|21");

    // Limits 0 and 1 give the same result: one line for each of the two lists.
    for (const int limit : {0, 1}) {
        SCOPED_TRACE(limit);
        const std::string report = g_stats.getWidgetsInfo(limit, false);
        EXPECT_EQ(sectionOf(report, kAllHeader), std::vector<std::string>{twentyFive + "|25|25"});
        EXPECT_EQ(sectionOf(report, kUnusedHeader).size(), 1u);
    }
    // Unused sources have no minimum.
    EXPECT_TRUE(listsSource(sectionOf(g_stats.getWidgetsInfo(10, false), kUnusedHeader), twenty));
}

TEST_F(StatsWidgets, TheTreeListsBranchesOfFiftyOrMoreDownToTheLimit)
{
    const UIWidgetPtr big = make(root(), "big");
    for (int i = 0; i < 49; ++i)
        make(big);
    const UIWidgetPtr small = make(root(), "small");
    for (int i = 0; i < 48; ++i)
        make(small);
    // 49 descendants: below the threshold.
    EXPECT_EQ(sectionOf(g_stats.getWidgetsInfo(5, false), kActiveHeader).size(), 1u);
    // The fiftieth child brings big to the threshold, while small stays at 48 and out of the list.
    make(big);

    // Descendants of every depth count: big and small make 2, their children 50 and 48, together
    // 100.
    const std::string rootLine = "root|" + std::to_string(2 + 50 + 48);
    EXPECT_EQ(sectionOf(g_stats.getWidgetsInfo(5, false), kActiveHeader),
              (std::vector<std::string>{rootLine, "-big|50"}));
    EXPECT_EQ(sectionOf(g_stats.getWidgetsInfo(1, false), kActiveHeader), std::vector<std::string>{rootLine});
    EXPECT_TRUE(sectionOf(g_stats.getWidgetsInfo(0, false), kActiveHeader).empty());
}

TEST_F(StatsWidgets, RealWidgetsAndTexturesMoveTheirCounts)
{
    const std::vector<long> widgetsBefore = countsOf(0);
    const std::vector<long> texturesBefore = countsOf(1);
    {
        auto widget = std::make_shared<UIWidget>();
        const std::vector<long> widgets = countsOf(0);
        ASSERT_EQ(widgets.size(), 4u);
        EXPECT_EQ(widgets[0], widgetsBefore[0] + 1);
        EXPECT_EQ(widgets[2], widgetsBefore[2] + 1);
        EXPECT_EQ(widgets[3], widgetsBefore[3] + 1);

        auto plain = std::make_shared<Texture>();
        auto another = std::make_shared<Texture>();
        const std::vector<long> textures = countsOf(1);
        ASSERT_EQ(textures.size(), 3u);
        EXPECT_EQ(textures[0], texturesBefore[0] + 2);
        EXPECT_EQ(textures[2], texturesBefore[2] + 2);
    }
    // Leaving the block released the widget and both textures: field 0 is back at its earlier
    // value and field 1 has grown by the number released, 1 and 2.
    const std::vector<long> widgetsAfter = countsOf(0);
    EXPECT_EQ(widgetsAfter[0], widgetsBefore[0]);
    EXPECT_EQ(widgetsAfter[1], widgetsBefore[1] + 1);
    const std::vector<long> texturesAfter = countsOf(1);
    EXPECT_EQ(texturesAfter[0], texturesBefore[0]);
    EXPECT_EQ(texturesAfter[1], texturesBefore[1] + 2);
}

TEST_F(StatsWidgets, ThePrettyCountsNameEachObject)
{
    const std::vector<std::string> lines = reportLines(g_stats.getWidgetsInfo(0, true));
    ASSERT_GE(lines.size(), 5u);
    EXPECT_TRUE(lines[0].starts_with("Widgets: "));
    EXPECT_TRUE(lines[1].starts_with("Textures: "));
    EXPECT_TRUE(lines[2].starts_with("Creatures: "));
    EXPECT_TRUE(lines[3].starts_with("Things: "));
    EXPECT_EQ(lines[4], kActiveHeader);
    const std::string report = g_stats.getWidgetsInfo(0, true);
    // The blank lines around the headings are part of the check, so it searches the raw text
    // rather than the split lines. Unlike the active header, these two headings differ from their
    // plain form.
    EXPECT_NE(report.find("\n\nAll Widgets (Source|Widgets|UseCount)\n\n"), std::string::npos);
    EXPECT_NE(report.find("\n\nUnused Widgets (Source|Widgets|UseCount)\n\n"), std::string::npos);
}

} // namespace
