/*
 * Checks where a grid layout puts the children of a widget and which sizes and counts it reports.
 * The fixture builds a parent with plain 1x1 children, and each test sets layout options and then
 * reads the children's rects or the parent's height. Most expectations are read straight after a
 * setter, so they rely on the setters laying the children out again; the fitted height is read
 * only after a poll. Child indexes start at 1.
 */
#include "../uitesting.h"
#include "framework/core/markup/mwmldocument.h"
#include "framework/ui/layouts/uigridlayout.h"

#include <sstream>

namespace {

class GridLayout : public UITest
{
protected:
    // A parent under the root, `width` wide, with a grid layout and `count` children.
    std::shared_ptr<UIGridLayout> grid(int32_t width, int count)
    {
        // Replaces the parent of an earlier call, so a test that calls this in a loop destroys the
        // old one first. Children start at (-1, -1), a position the grid gives to none of them in
        // these tests, which tells a placed child from an untouched one.
        m_parent = make(root(), "p");
        m_parent->setRect({0, 0, width, 500});
        auto layout = std::make_shared<UIGridLayout>(m_parent);
        m_parent->setLayout(layout);
        for (int i = 0; i < count; ++i)
            make(m_parent)->setRect({-1, -1, 1, 1});
        return layout;
    }
    // Positions come in child order, so a wrong fill order fails as well as a wrong offset.
    std::vector<Point> origins() const
    {
        std::vector<Point> points;
        for (const auto& child : m_parent->getChildren())
            points.push_back(child->getPosition());
        return points;
    }

    UIWidgetPtr m_parent;
};

TEST_F(GridLayout, ByDefaultOneCellPerLineShrunkByTheMargins)
{
    grid(100, 3);
    const auto middle = m_parent->getChildByIndex(2);
    middle->setMargin(2);
    EXPECT_EQ(m_parent->getChildByIndex(1)->getRect(), Rect(0, 0, 16, 16));
    // The margin shrinks the child inside its 16x16 cell and moves no neighbour: the second cell
    // starts at y 16, so the rect is 16 + 2 = 18 down and 16 - 2 * 2 = 12 on each side.
    EXPECT_EQ(middle->getRect(), Rect(2, 18, 12, 12));
    EXPECT_EQ(m_parent->getChildByIndex(3)->getRect(), Rect(0, 32, 16, 16));
}

TEST_F(GridLayout, FlowDerivesTheColumnsAndLinesFromTheWidth)
{
    const auto layout = grid(100, 7);
    layout->setCellSize({30, 20});
    layout->setCellSpacing(5);
    layout->setFlow(true);
    // Each column but the last also needs a gap: (100 + 5) / (30 + 5) gives 3 columns, and 7
    // children then fill 3 lines, the last holding one.
    EXPECT_EQ(layout->getNumColumns(), 3);
    EXPECT_EQ(layout->getNumLines(), 3);
    const std::vector<Point> expected = {{0, 0}, {35, 0}, {70, 0}, {0, 25}, {35, 25}, {70, 25}, {0, 50}};
    EXPECT_EQ(origins(), expected);

    // Narrower than one cell: one column, the stored counts left as they were.
    m_parent->setWidth(20);
    EXPECT_EQ(layout->getNumColumns(), 3);
    // With one column the second child drops to the next line, at 20 + 5 = 25.
    EXPECT_EQ(m_parent->getChildByIndex(2)->getPosition(), Point(0, 25));
}

TEST_F(GridLayout, AutoSpacingSpreadsTheColumnsOverTheWidth)
{
    struct Case
    {
        uint8_t columns;
        int32_t secondX;
        int32_t secondLineY;
    };
    // Width 100 with cells of 30: a gap of 5 for 3 columns, -6 (overlapping cells) for 4; rows use the gap too.
    for (const auto& c : std::vector<Case>{{3, 35, 25}, {4, 24, 14}}) {
        // The gap is the leftover width shared between the columns: (100 - 3 * 30) / 2 = 5, and
        // (100 - 4 * 30) / 3 = -6 after truncation toward zero. It replaces the spacing of 50 set
        // here, so a result built on 50 would show.
        const auto layout = grid(100, 5);
        layout->setCellSize({30, 20});
        layout->setCellSpacing(50);
        layout->setNumColumns(c.columns);
        layout->setAutoSpacing(true);
        EXPECT_EQ(m_parent->getChildByIndex(2)->getX(), c.secondX);
        // Index columns + 1 is the first child of the second line, at cell height plus gap: 20 + 5
        // = 25, or 20 - 6 = 14.
        EXPECT_EQ(m_parent->getChildByIndex(c.columns + 1)->getY(), c.secondLineY);
        m_parent->destroy();
    }
}

// The line limit counts the columns that place the children: a stored column count of 0 places one column,
// a flow count beyond 8 bits is kept whole, so every child within the grid is placed.
TEST_F(GridLayout, TheLineLimitLeavesTheChildrenBeyondTheGridUntouched)
{
    struct Case
    {
        int32_t width;
        int children;
        uint8_t columns;
        uint16_t lines;
        bool flow;
        int placed;
    };
    // A line count of 0 sets no limit, so 2 columns take all 5 children. In the flow case
    // one-pixel cells give 300 columns for 301 children; kept in 8 bits that would be 44, and two
    // lines of 44 would hold only 88.
    const std::vector<Case> cases = {
        {100, 5, 2, 2, false, 4},
        {100, 5, 0, 3, false, 3},
        {100, 5, 2, 0, false, 5},
        {300, 301, 1, 0, true, 301},
    };
    for (const auto& c : cases) {
        const auto layout = grid(c.width, c.children);
        layout->setNumColumns(c.columns);
        layout->setNumLines(c.lines);
        if (c.flow) layout->setCellSize({1, 1});
        layout->setFlow(c.flow);
        // The setters above may already have placed children, so all are put back to the marker
        // position while passes are off. The single update afterwards is then the only pass whose
        // placements get counted.
        layout->disableUpdates();
        for (const auto& child : m_parent->getChildren())
            child->setRect({-1, -1, 1, 1});
        layout->enableUpdates();
        layout->update();
        int placed = 0;
        for (const auto& child : m_parent->getChildren())
            placed += child->getPosition() != Point(-1, -1) ? 1 : 0;
        EXPECT_EQ(placed, c.placed) << c.children << " children, " << int(c.columns) << " x " << c.lines;
        m_parent->destroy();
    }
}

TEST_F(GridLayout, FitChildrenTakesTheLinesUsed)
{
    const auto layout = grid(100, 5);
    m_parent->setPaddingVertical(3);
    layout->setCellSize({30, 20});
    layout->setCellSpacing(4);
    layout->setNumColumns(2);
    layout->setFitChildren(true);
    poll();
    // Five children in 2 columns use 3 lines with 2 gaps between them, plus padding of 3 above and
    // below: 60 + 8 + 6 = 74.
    EXPECT_EQ(m_parent->getHeight(), 3 * 20 + 2 * 4 + 6);

    for (const auto& child : m_parent->getChildren())
        child->hide();
    poll();
    // Hidden children take no line, and zero lines add no gap, so just the padding remains.
    EXPECT_EQ(m_parent->getHeight(), 6);
}

TEST_F(GridLayout, StyleKeys)
{
    const auto layout = grid(100, 1);
    std::istringstream stream("layout\n  cell-size: 10 12\n  cell-width: 11\n  cell-spacing: 260\n"
                              "  num-columns: 259\n  num-lines: 70000\n  auto-spacing: true\n  fit-children: true\n"
                              "  flow: false\n");
    // Later keys win over earlier ones, so cell-width replaces the 10 of cell-size and leaves the
    // height of 12. Values too large for their field wrap: 260 - 256 = 4 for the spacing, 259 -
    // 256 = 3 for the columns.
    layout->applyStyle(MWMLDocument::parse(stream, "grid.mwui")->children().front());
    EXPECT_EQ(layout->getCellSize(), Size(11, 12));
    EXPECT_EQ(layout->getCellSpacing(), 4);
    EXPECT_EQ(layout->getNumColumns(), 3);
    EXPECT_EQ(layout->getNumLines(), 70000 - 65536);
    EXPECT_TRUE(layout->isAutoSpacing());
    EXPECT_TRUE(layout->isFitChildren());
    EXPECT_FALSE(layout->isFlow());
}

} // namespace
