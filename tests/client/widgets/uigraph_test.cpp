/*
 * Tests a line graph widget: which values it keeps, how it turns them into points and labels,
 * where it puts the boxes for the hovered value, and what it records for drawing. Adding values or
 * changing the layout only marks the graph as outdated. drawSelf then works out points, labels and
 * boxes, so the tests draw before they read any of these. Graphs are numbered from 1, in C++ as in
 * scripts.
 */
#include "client/widgets/uigraph.h"
#include "client/widgets/uigraphlua.h"
#include "framework/ui/capturingdrawrecorder.h"
#include "framework/ui/uitesting.h"
#include "stylenode.h"
#include "support/logcapture.h"

#include <gmock/gmock.h>
#include <string>
#include <vector>

namespace {

using testing::HasSubstr;

// A 100 x 60 graph at (20, 10) with a padding of 5 on each side, so its padding rectangle is (25, 15) to
// (114, 64): 90 wide and 50 high. It records into a capturing recorder and is the global `graph` of scripts.
class GraphTest : public UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        registerGraphLuaFunctions();
        g_ui.resize({200, 120});
        g_ui.setDrawRecorder(&m_recorder);
        m_graph = make<UIGraph>(root(), "stats");
        m_graph->setRect(Rect(20, 10, 100, 60));
        m_graph->setPadding(5);
        expose("graph", m_graph);
    }
    // The recorder is a member of the fixture, so the global interface has to let go of it before
    // it is destroyed.
    void TearDown() override
    {
        g_ui.setDrawRecorder(nullptr);
        UITest::TearDown();
    }

    // Copies the kept values into a vector, oldest first, so that they can be compared with a
    // list.
    std::vector<int> values(size_t index) const
    {
        const auto& kept = m_graph->getGraph(index).values;
        return {kept.begin(), kept.end()};
    }
    // The points the last drawing recorded for the graph's line, as the render thread will get them.
    std::vector<PointF> pointsOf(size_t index)
    {
        // Empties both the recorded text and the draws, so that the positions below count from
        // this drawing only.
        m_recorder.take();
        m_recorder.draws.clear();
        m_graph->drawSelf(DrawPoolType::FOREGROUND);
        // The position fits only while each graph before this one records exactly one line; a
        // hidden graph records none. With too few draws at() throws, and a draw of another type
        // gives an empty result.
        const auto* line = m_recorder.draws.at(index - 1).target<GraphLineDraw>();
        return line ? line->line->points : std::vector<PointF>{};
    }
    // The mouse at x over the graph, which is then the hovered widget.
    void hoverAt(int x)
    {
        // The height 30 lies inside the graph, which reaches from 10 to 69, so x alone decides
        // which value is hovered. A failed ASSERT leaves only this helper, not the calling test.
        m_mouse = {x, 30};
        g_ui.updateHoveredWidget(true);
        ASSERT_TRUE(m_graph->isHovered());
    }

    // Declared before the graph and therefore destroyed after it.
    CapturingDrawRecorder m_recorder;
    std::shared_ptr<UIGraph> m_graph;
};

TEST_F(GraphTest, AddValueWithoutAGraphTellsHowToMakeOne)
{
    // The failure is written to the log and does not stop the script. The message names the widget
    // by its id, stats, and shows code that can be pasted.
    const std::string log = capturingLog([] { run("graph:addValue(1, 5, false)"); });
    EXPECT_THAT(log, HasSubstr("[UIGraph::addValue (stats)] Graph of index 1 out of bounds. Use:\n"
                               "    if graph:getGraphsCount() == 0 then\n"
                               "        graph:createGraph()\n"
                               "        graph:setLineWidth(1, 1)\n"
                               "        graph:setLineColor(1, \"#FF0000\")\n"
                               "    end\n"
                               "    graph:addValue(1,value)"));
    // The refused call must not make the graph by itself.
    EXPECT_EQ(eval("graph:getGraphsCount()"), "0");
}

// Index 0 and one past the last graph are refused by every per-graph operation, which changes nothing.
TEST_F(GraphTest, EachPerGraphOperationRefusesIndexZeroAndOnePastTheLast)
{
    EXPECT_EQ(eval("graph:createGraph()"), "1");
    // Each argument differs from the default of its field, so a call that reached graph 1 by
    // mistake would show in the checks after the loop.
    const std::vector<std::pair<std::string, std::string>> calls = {
        {"addValue", "7, false"},          {"setLineWidth", "3"},
        {"setLineColor", "'#ff0000'"},     {"setInfoText", "'Speed: '"},
        {"setInfoLineColor", "'#00ff00'"}, {"setTextBackground", "'#0000ff'"},
        {"setGraphVisible", "false"},
    };
    for (const auto& [operation, arguments] : calls)
        for (const int index : {0, 2}) {
            SCOPED_TRACE(operation + " " + std::to_string(index));
            const std::string log =
                capturingLog([&] { run("graph:" + operation + "(" + std::to_string(index) + ", " + arguments + ")"); });
            EXPECT_THAT(log, HasSubstr("[UIGraph::" + operation + " (stats)] Graph of index " + std::to_string(index) +
                                       " out of bounds."));
        }
    // Graph 1 is the only one there, with 0 and 2 on either side of it, and it must still have all
    // its defaults.
    const UIGraph::Graph& graph = m_graph->getGraph(1);
    EXPECT_TRUE(graph.values.empty());
    EXPECT_EQ(graph.width, 1);
    EXPECT_EQ(graph.lineColor, Color::white);
    EXPECT_EQ(graph.infoText, "Value: ");
    EXPECT_EQ(graph.infoLineColor, Color::white);
    EXPECT_EQ(graph.textBackground, Color(0, 0, 0, 100));
    EXPECT_TRUE(graph.visible);
}

TEST_F(GraphTest, TheCapacityKeepsTheNewestValuesAndANegativeOneIsRefused)
{
    // With room for three values, the fourth pushes out the oldest.
    run("graph:createGraph() graph:setCapacity(3)");
    for (const int value : {1, 2, 3, 4})
        m_graph->addValue(1, value, false);
    EXPECT_EQ(values(1), (std::vector<int>{2, 3, 4}));

    // Taken as given, -1 would leave no value at the next addValue.
    for (const std::string& refusal : {std::string("graph:setCapacity(-1)"), std::string("")}) {
        SCOPED_TRACE(refusal);
        // The empty entry stands for the style key, which has to be refused just like the script
        // call.
        const std::string log = capturingLog([&] {
            if (refusal.empty())
                m_graph->applyStyle(styleNodeOf("capacity: -5"));
            else
                run(refusal);
        });
        // The expected text stops at the minus sign, so that it fits both -1 and -5.
        EXPECT_THAT(log, HasSubstr("[UIGraph::setCapacity (stats)] Capacity -"));
        EXPECT_EQ(m_graph->getCapacity(), 3);
        m_graph->addValue(1, 5, false);
    }
    // Each pass of the loop adds one 5: 2, 3, 4 becomes 3, 4, 5 and then 4, 5, 5. Three values are
    // left, so the capacity was still in force after both refusals.
    EXPECT_EQ(values(1), (std::vector<int>{4, 5, 5}));
}

// Runs of 0, 1 and 2 are thinned out: after a small value, ten more are dropped and the eleventh is kept.
TEST_F(GraphTest, SmallValuesAreDroppedTenAtATime)
{
    m_graph->createGraph();
    // The first small value is kept and starts the run; the ten after it are dropped.
    m_graph->addValue(1, 0, true);
    for (int i = 0; i < 10; ++i)
        m_graph->addValue(1, 0, true);
    EXPECT_EQ(values(1).size(), 1u);
    m_graph->addValue(1, 0, true);
    EXPECT_EQ(values(1).size(), 2u) << "the eleventh";
    // A 2 counts as small too, and these ten fall into the new run that the eleventh value
    // started.
    for (int i = 0; i < 10; ++i)
        m_graph->addValue(1, 2, true);
    EXPECT_EQ(values(1).size(), 2u) << "counting started again";
    m_graph->addValue(1, 1, false);
    EXPECT_EQ(values(1).size(), 3u) << "without the flag every value is kept";
    // A 3 is not small, so it is kept and ends the run. The 0 after it starts a new one and is
    // kept as well.
    m_graph->addValue(1, 3, true);
    m_graph->addValue(1, 0, true);
    EXPECT_EQ(values(1), (std::vector<int>{0, 0, 1, 3, 0}));
}

TEST_F(GraphTest, ValueTexts)
{
    // K stands for thousands and KK for millions, with one decimal unless the number is whole.
    // 999999 is still below a million, so it rounds to 1000.0K and not to 1KK. The lowest int
    // shows no decimal although 2147.48 is not whole, while 99.9KK keeps its one. That value has
    // no positive counterpart in an int, so code that simply negated it would overflow.
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "0"},
        {999, "999"},
        {1000, "1K"},
        {1500, "1.5K"},
        {2000, "2K"},
        {999999, "1000.0K"},
        {1000000, "1KK"},
        {2500000, "2.5KK"},
        {99900000, "99.9KK"},
        {150000000, "150KK"},
        {-1500, "-1.5K"},
        {-999, "-999"},
        {-2147483647 - 1, "-2147KK"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(UIGraph::formatValue(value), text) << value;
}

TEST_F(GraphTest, PointsFillThePaddingRectangleFromTheLowestToTheHighestValue)
{
    // Three values make two steps over the width of 90, so 45 each. The lowest value, 10, lies at
    // 15 + 50 = 65, the highest at 15, and 20, halfway between them, at 40.
    m_graph->createGraph();
    for (const int value : {10, 30, 20})
        m_graph->addValue(1, value, false);
    // x from 25 in steps of 45; y = 15 + 50 - (value - 10) / 20 * 50.
    EXPECT_EQ(pointsOf(1), (std::vector<PointF>{{25, 65}, {70, 15}, {115, 40}}));
    EXPECT_FALSE(m_graph->needsUpdate());

    // Cases in which the highest and lowest value are equal. Their real range of 0 could not be
    // divided by.
    struct Case
    {
        std::vector<int> values;
        std::vector<PointF> points;
    };
    // A single value stands at x1; equal values have range 1 and lie on the bottom.
    for (const Case& c : {Case{{7}, {{25, 65}}}, Case{{4, 4, 4}, {{25, 65}, {70, 65}, {115, 65}}}}) {
        m_graph->clear();
        m_graph->createGraph();
        for (const int value : c.values)
            m_graph->addValue(1, value, false);
        m_recorder.take();
        m_graph->drawSelf(DrawPoolType::FOREGROUND);
        // Reads the line the graph itself holds, so the check does not depend on a single point
        // being recorded as a draw.
        EXPECT_EQ(m_graph->getGraph(1).line->points, c.points) << c.values.size();
    }
}

TEST_F(GraphTest, LabelsComeFromTheLastGraphWithValuesAndTheMiddleFromTheFirst)
{
    // With no graph at all the labels fall back to a scale from 0 to 1.
    m_graph->clear();
    m_graph->drawSelf(DrawPoolType::FOREGROUND);
    EXPECT_EQ(m_graph->getMinLabel() + " " + m_graph->getMiddleLabel() + " " + m_graph->getMaxLabel(), "0 0.5 1");

    // The third graph stays empty, so the second is the last one with values and gives 300 and 3K.
    for (int i = 0; i < 3; ++i)
        m_graph->createGraph();
    for (const int value : {10, 21})
        m_graph->addValue(1, value, false);
    for (const int value : {1500, 300, 3000})
        m_graph->addValue(2, value, false);
    m_graph->drawSelf(DrawPoolType::FOREGROUND);
    EXPECT_EQ(m_graph->getMinLabel(), "300");
    EXPECT_EQ(m_graph->getMaxLabel(), "3K");
    // The average of 10 and 21 is 15.5.
    EXPECT_EQ(m_graph->getMiddleLabel(), "15") << "the first graph's average, truncated";

    m_graph->clear();
    m_graph->createGraph();
    m_graph->createGraph();
    // Only the second graph has a value now. The highest label follows it, but the middle one
    // looks at the first graph alone and falls back to 0.5.
    m_graph->addValue(2, 50, false);
    m_graph->drawSelf(DrawPoolType::FOREGROUND);
    EXPECT_EQ(m_graph->getMiddleLabel(), "0.5") << "the first graph is empty";
    EXPECT_EQ(m_graph->getMaxLabel(), "50");
}

TEST_F(GraphTest, AWidgetWithoutAValidRectangleKeepsItsPointsUntilItHasOne)
{
    m_graph->createGraph();
    m_graph->addValue(1, 1, false);
    m_graph->addValue(1, 2, false);
    const std::vector<PointF> before = pointsOf(1);
    // A default Rect is not valid, so there is no area to lay the points out in. Drawing must then
    // leave the old points and keep the update pending, not clear the flag and lose the new value.
    m_graph->setRect(Rect());
    m_graph->addValue(1, 3, false);
    m_graph->drawSelf(DrawPoolType::FOREGROUND);
    EXPECT_TRUE(m_graph->needsUpdate());
    EXPECT_EQ(m_graph->getGraph(1).line->points, before);
    m_graph->setRect(Rect(20, 10, 100, 60));
    // With the rectangle back, the pending update is made at the next drawing and the third value
    // gets its point.
    EXPECT_EQ(pointsOf(1).size(), 3u);
}

// The render thread gets copies: what the widget does after recording leaves the recorded line as it was.
TEST_F(GraphTest, RecordedLinesKeepThePointsWidthAndColourTheyWereRecordedWith)
{
    m_graph->createGraph();
    m_graph->createGraph();
    m_graph->setLineColor(1, Color::red);
    m_graph->setLineWidth(1, 3);
    for (const int value : {1, 5})
        m_graph->addValue(1, value, false);
    for (const int value : {8, 2})
        m_graph->addValue(2, value, false);
    // Hidden before the drawing, so the only recorded draw is the first graph's line.
    m_graph->setGraphVisible(2, false);
    m_recorder.draws.clear();
    m_graph->drawSelf(DrawPoolType::FOREGROUND);
    const std::vector<std::string> lines = m_recorder.take();
    ASSERT_EQ(m_recorder.draws.size(), 1u) << "the hidden graph draws no line";
    // Two points of width 3, with the box around them: x from 25 to 115 is 91 pixels and y from 15
    // to 65 is 51, both ends counted.
    EXPECT_THAT(lines, testing::Contains(HasSubstr("segments[2 w3] 25 15 91 51")));
    // The points are reached through a pointer, so this copy would show it if the widget wrote
    // into the old line and did not make a new one.
    const GraphLineDraw recorded = *m_recorder.draws.front().target<GraphLineDraw>();

    m_graph->setLineColor(1, Color::green);
    m_graph->setLineWidth(1, 7);
    m_graph->addValue(1, 9, false);
    m_graph->drawSelf(DrawPoolType::FOREGROUND);
    EXPECT_EQ(recorded.line->points, (std::vector<PointF>{{25, 65}, {115, 15}}));
    EXPECT_EQ(recorded.line->width, 3);
    EXPECT_EQ(recorded.color, Color::red);
    // The widget has moved on to three points while the recorded line still has its two.
    EXPECT_EQ(m_graph->getGraph(1).line->points.size(), 3u);
}

// Two graphs with the same values put their boxes in the same place: the second moves 2 pixels above the
// first, or below it when the padding rectangle has no room above.
TEST_F(GraphTest, OverlappingBoxesMoveAboveOrBelowTheFirst)
{
    struct Case
    {
        std::vector<int> values;
        bool above;
    };
    // The hovered value is the last one. A 5 between 0 and 10 lies at half height, which leaves
    // room above its box. A 10 lies at the top edge, so the second box has to go below.
    for (const Case& c : {Case{{0, 10, 5}, true}, Case{{0, 10, 10}, false}}) {
        SCOPED_TRACE(c.above ? "above" : "below");
        m_graph->clear();
        m_graph->createGraph();
        m_graph->createGraph();
        for (const int value : c.values) {
            m_graph->addValue(1, value, false);
            m_graph->addValue(2, value, false);
        }
        // The right edge of the padding rectangle: (114 - 25) / 45 + 0.5 is about 2.48, which
        // gives index 2, the last value.
        hoverAt(114);
        m_graph->drawSelf(DrawPoolType::FOREGROUND);
        const UIGraph::Graph& first = m_graph->getGraph(1);
        const UIGraph::Graph& second = m_graph->getGraph(2);
        EXPECT_EQ(first.infoIndex, 2);
        // The first box stays in its place. savedInfoRect holds the place a box had before it was
        // moved, so it is the same for both graphs while the second infoRect differs.
        EXPECT_EQ(first.infoRect, first.savedInfoRect);
        EXPECT_EQ(second.savedInfoRect, first.savedInfoRect);
        EXPECT_EQ(second.infoRect.height(), first.infoRect.height());
        EXPECT_EQ(second.infoRect.left(), first.infoRect.left());
        if (c.above)
            EXPECT_EQ(second.infoRect.bottom(), first.infoRect.top() - 2);
        else
            EXPECT_EQ(second.infoRect.top(), first.infoRect.bottom() + 2);
        EXPECT_FALSE(second.infoRect.intersects(first.infoRect));
        // The key square moves with its box.
        EXPECT_EQ(second.infoIndicatorRect.top() - second.infoRect.top(),
                  first.infoIndicatorRect.top() - first.infoRect.top());
    }
}

// The box opens to the left of a value in the right half and to the right of one in the left half, and shows
// the value nearest to the mouse.
TEST_F(GraphTest, TheBoxShowsTheValueNearestToTheMouse)
{
    m_graph->createGraph();
    // The text is joined to the value by a space, so it needs none at its end. The default text
    // ends in one already, which is why the next test expects two spaces after "Value:".
    m_graph->setInfoText(1, "Speed:");
    for (const int value : {0, 1500, 3000})
        m_graph->addValue(1, value, false);
    hoverAt(50);
    m_graph->drawSelf(DrawPoolType::FOREGROUND);
    const UIGraph::Graph& graph = m_graph->getGraph(1);
    EXPECT_EQ(graph.infoIndex, 1) << "(50 - 25) / 45 + 0.5 rounds to 1";
    EXPECT_EQ(graph.infoValue, "Speed: 1.5K");
    // The line is one pixel wide at the value's x and covers the whole height of the padding
    // rectangle.
    EXPECT_EQ(graph.infoLine, Rect::fromCorners(70, 15, 70, 64));
    // The middle of 25 to 114 is 69.5, so 70 is just past it and the box ends 10 pixels to the
    // left of the value.
    EXPECT_EQ(graph.infoRect.right(), 60) << "x 70 is in the right half";
    // The value's point is (70, 40), and the 5 x 5 mark starts 3 pixels to the left of it and
    // above it. The border is one pixel larger on each side.
    EXPECT_EQ(graph.infoPointRect, Rect(67, 37, 5, 5));
    EXPECT_EQ(graph.infoPointBorderRect, Rect(66, 36, 7, 7));

    // (26 - 25) / 45 + 0.5 is about 0.52, so the first value is the nearest. It stands at x 25 in
    // the left half, and its box starts 10 pixels to the right.
    hoverAt(26);
    m_graph->drawSelf(DrawPoolType::FOREGROUND);
    EXPECT_EQ(graph.infoIndex, 0);
    EXPECT_EQ(graph.infoRect.left(), 35);
}

// When the values move under a still mouse, the box follows them at the next drawing.
TEST_F(GraphTest, TheBoxFollowsNewValuesUnderAStillMouse)
{
    m_graph->createGraph();
    // With room for two values, the third one pushes out 100. The hovered index stays the same,
    // but the value there changes from 200 to 300.
    m_graph->setCapacity(2);
    m_graph->addValue(1, 100, false);
    m_graph->addValue(1, 200, false);
    hoverAt(114);
    m_graph->drawSelf(DrawPoolType::FOREGROUND);
    EXPECT_EQ(m_graph->getGraph(1).infoValue, "Value:  200");
    // The mouse is not moved or hovered again, so the new text can only come from the drawing.
    m_graph->addValue(1, 300, false);
    m_graph->drawSelf(DrawPoolType::FOREGROUND);
    EXPECT_EQ(m_graph->getGraph(1).infoValue, "Value:  300");
}

TEST_F(GraphTest, StyleKeysAndLayoutChangesAskForAnUpdate)
{
    // The keys alone must ask for an update, before any graph has been made; the drawing that
    // follows clears it even with no lines, labels or boxes to show.
    m_graph->applyStyle(styleNodeOf("capacity: 7\ntitle: Frames\nshow-labels: false\nshow-info: false"));
    EXPECT_EQ(m_graph->getCapacity(), 7);
    EXPECT_TRUE(m_graph->needsUpdate());
    m_graph->drawSelf(DrawPoolType::FOREGROUND);
    EXPECT_FALSE(m_graph->needsUpdate());
    m_graph->setRect(Rect(0, 0, 50, 50));
    // The flag is read after poll, so that the change of rectangle has been handled by then.
    poll();
    EXPECT_TRUE(m_graph->needsUpdate());
    m_graph->drawSelf(DrawPoolType::FOREGROUND);
    m_graph->setVisible(false);
    EXPECT_FALSE(m_graph->needsUpdate()) << "a hidden graph has nothing to update";
    // Showing the graph again asks for a new update, although nothing was pending when it was
    // hidden.
    m_graph->setVisible(true);
    EXPECT_TRUE(m_graph->needsUpdate());
    // A graph made by a script has no parent or id and starts without any line.
    EXPECT_EQ(eval("UIGraph.create():getGraphsCount()"), "0");
}

} // namespace
