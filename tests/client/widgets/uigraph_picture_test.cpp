#include "client/widgets/uigraph.h"
#include "client/widgets/uigraphlua.h"
#include "framework/ui/interfacescreenshot.h"
#include "support/fonts/squarefonts.h"
#include "support/referenceimage.h"
#include "widgetpicturetest.h"

#include <string>

namespace {

// A graph widget with the square test font.
class GraphPicture : public WidgetPictureTest
{
protected:
    GraphPicture() : WidgetPictureTest({160, 100}) {}

    void SetUp() override
    {
        WidgetPictureTest::SetUp();
        copySquareFont(m_temp / "work", "squares.ttf", "fonts/squares.ttf");
        registerGraphLuaFunctions();
    }
};

// Two lines over a dark panel, the green one rising, the orange one falling and wider; the rotated labels
// "3K", "900" and "1.5K" (the first graph's average in the middle) stand left of the lines, the title on top;
// the mouse over the right end shows both boxes, the second moved above the first.
TEST_F(GraphPicture, TwoGraphsWithTheirLabelsTitleAndBoxes)
{
    const auto panel = g_ui.loadUIFromString(R"(UIWidget
  size: 160 100
  background-color: #203040
  UIGraph
    id: graph
    pos: 0 0
    size: 160 100
    padding: 10 6 6 26
    ttf-font: /fonts/squares.ttf
    ttf-font-size: 8
    title: Speed
)",
                                             root());
    ASSERT_TRUE(panel);
    const auto graph = std::dynamic_pointer_cast<UIGraph>(panel->getChildById("graph"));
    ASSERT_TRUE(graph);
    graph->createGraph();
    graph->createGraph();
    graph->setLineColor(1, Color(64, 208, 64, 255));
    graph->setLineColor(2, Color(240, 144, 48, 255));
    graph->setLineWidth(2, 2);
    for (const int value : {10, 1200, 900, 2600, 3000})
        graph->addValue(1, value, false);
    for (const int value : {3000, 1800, 2400, 900, 3000})
        graph->addValue(2, value, false);
    m_mouse = {150, 50};
    g_ui.updateHoveredWidget(true);
    poll();

    const ImagePtr picture = interfaceScreenshot("graph.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(compareWithReference(*picture, "client/widgets", "graph_two_lines", 2), "");
}

} // namespace
