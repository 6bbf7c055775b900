#include "../uitesting.h"
#include "framework/html/htmlnode.h"
#include "framework/ui/layouts/uianchorlayout.h"

namespace {

// Widgets of an HTML document: each has a node, and the anchor layout applies the flow rules to it.
class AnchorHtmlFlow : public UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        m_parent = document(root(), "p", {0, 0, 100, 100}, DisplayBlock);
    }
    UIWidgetPtr document(const UIWidgetPtr& parent, const std::string& id, const Rect& rect, DisplayType display)
    {
        const auto widget = make(nullptr, id);
        widget->setHtmlNode(std::make_shared<HtmlNode>());
        widget->setDisplay(display);
        if (parent) parent->addChild(widget);
        widget->setRect(rect);
        return widget;
    }

    UIWidgetPtr m_parent;
};

// A block's top hangs on the previous block's bottom: their vertical margins collapse into the larger one
// when both are positive, and the step from a bottom edge to a top edge adds one row.
TEST_F(AnchorHtmlFlow, VerticalMarginsOfNeighbouringBlocksCollapse)
{
    struct Case
    {
        int32_t topMargin;
        int32_t previousBottomMargin;
        int32_t gap;
    };
    const std::vector<Case> cases = {{10, 20, 21}, {30, 20, 31}, {10, -5, 6}, {0, 20, 21}, {-4, -4, -7}};
    for (const auto& c : cases) {
        const auto previous = document(m_parent, "a", {0, 0, 100, 30}, DisplayBlock);
        previous->setMarginBottom(c.previousBottomMargin);
        const auto block = document(m_parent, "b", {0, 0, 100, 30}, DisplayBlock);
        block->setMarginTop(c.topMargin);
        block->addAnchor(Fw::AnchorTop, "prev", Fw::AnchorBottom);
        EXPECT_EQ(block->getY() - previous->getRect().y2, c.gap) << c.topMargin << " after " << c.previousBottomMargin;
        m_parent->destroyChildren();
    }
}

// Inline boxes of one line share its top: the largest top margin among the line's inline blocks.
TEST_F(AnchorHtmlFlow, InlineBlocksOfOneLineShareTheLargestTopMargin)
{
    document(m_parent, "title", {0, 0, 100, 10}, DisplayBlock);
    const auto first = document(m_parent, "first", {0, 0, 20, 10}, DisplayInlineBlock);
    const auto second = document(m_parent, "second", {0, 0, 20, 10}, DisplayInlineBlock);
    first->setMarginTop(3);
    second->setMarginTop(8);
    first->addAnchor(Fw::AnchorTop, "title", Fw::AnchorBottom);
    second->addAnchor(Fw::AnchorTop, "prev", Fw::AnchorTop);
    EXPECT_EQ(first->getY(), 9 + 8 + 1);
    EXPECT_EQ(second->getY(), first->getY());

    // A line height of its own lowers an inline box by the difference to its neighbour's.
    second->setLineHeight("14px");
    m_parent->getLayout()->update();
    EXPECT_EQ(second->getY(), first->getY() + 14);
}

// A centred run of inline boxes is centred as a whole: the first box moves left by half the run's width.
TEST_F(AnchorHtmlFlow, ACentredRunOfInlineBoxesIsCentredAsAWhole)
{
    m_parent->setTextAlign(Fw::AlignCenter);
    const auto first = document(m_parent, "first", {0, 0, 20, 10}, DisplayInline);
    document(m_parent, "second", {0, 0, 20, 10}, DisplayInline)->setMarginLeft(4);
    first->addAnchor(Fw::AnchorHorizontalCenter, "parent", Fw::AnchorHorizontalCenter);
    // Centre 49, run width 24, half the box 19 / 2.
    EXPECT_EQ(first->getX(), 49 - 12 - 9);

    m_parent->setTextAlign(Fw::AlignLeft);
    m_parent->getLayout()->update();
    EXPECT_EQ(first->getX(), 49 - 9);
}

// Offsets of relatively and absolutely positioned boxes. An absolute box's offsets count from its containing
// block's padding box (the parent here): "right: 6px" ends it 6 pixels before the parent's last column.
TEST_F(AnchorHtmlFlow, PositionedBoxesFollowTheirOffsets)
{
    m_parent->setPadding(4);
    m_parent->setPositionType(PositionRelative);
    struct Case
    {
        PositionType position;
        std::vector<std::pair<std::string, std::string>> offsets; // edge, value
        std::vector<Fw::AnchorEdge> edges;                        // each hooked to the same edge of the parent
        Rect rect;
    };
    const std::vector<Case> cases = {
        {PositionRelative, {{"left", "7px"}, {"top", "5"}}, {Fw::AnchorLeft, Fw::AnchorTop}, {7, 5, 20, 10}},
        {PositionRelative, {{"bottom", "5px"}}, {Fw::AnchorBottom}, {50, 81, 20, 10}},
        {PositionRelative, {{"right", "6px"}, {"left", "1px"}}, {Fw::AnchorRight}, {76, 50, 20, 10}},
        {PositionStatic, {{"left", "7px"}}, {Fw::AnchorLeft}, {4, 50, 20, 10}},
        {PositionAbsolute, {{"right", "6px"}}, {Fw::AnchorRight}, {74, 50, 20, 10}},
        {PositionAbsolute, {{"bottom", "3px"}}, {Fw::AnchorBottom}, {50, 87, 20, 10}},
    };
    for (const auto& c : cases) {
        const auto box = document(m_parent, "box", {50, 50, 20, 10}, DisplayBlock);
        box->setPositionType(c.position);
        for (const auto& [edge, value] : c.offsets)
            box->setPositionOffset(value, edge);
        for (const auto edge : c.edges)
            box->addAnchor(edge, "parent", edge);
        EXPECT_EQ(box->getRect(), c.rect) << int(c.position) << " " << c.offsets.front().first;
        m_parent->destroyChildren();
    }
}

TEST_F(AnchorHtmlFlow, AnAbsoluteBoxHangsOnItsContainingBlock)
{
    m_parent->setPositionType(PositionRelative);
    const auto inner = document(m_parent, "inner", {50, 50, 40, 40}, DisplayBlock);
    const auto box = document(inner, "box", {60, 60, 10, 10}, DisplayBlock);
    box->setPositionType(PositionAbsolute);
    box->setPositionOffset("20px", "left");
    box->setPositionOffset("10px", "top");
    EXPECT_EQ(box->getPositionedAncestor(), m_parent);
    box->addAnchor(Fw::AnchorLeft, "parent", Fw::AnchorLeft);
    box->addAnchor(Fw::AnchorTop, "parent", Fw::AnchorTop);
    EXPECT_EQ(box->getPosition(), Point(20, 10));
}

// Without a positioned ancestor the walk stops at the top of the tree, also of a detached one.
TEST_F(AnchorHtmlFlow, TheContainingBlockWalkStopsAtTheTopOfADetachedTree)
{
    const auto top = document(nullptr, "top", {100, 100, 80, 80}, DisplayBlock);
    const auto inner = document(top, "inner", {120, 120, 40, 40}, DisplayBlock);
    const auto box = document(inner, "box", {130, 130, 10, 10}, DisplayBlock);
    EXPECT_EQ(box->getPositionedAncestor(), inner) << "not absolute: the parent";
    box->setPositionType(PositionAbsolute);
    box->setPositionOffset("20px", "left");
    EXPECT_EQ(box->getPositionedAncestor(), top);
    box->addAnchor(Fw::AnchorLeft, "parent", Fw::AnchorLeft);
    EXPECT_EQ(box->getX(), 120);
    EXPECT_EQ(document(nullptr, "alone", {0, 0, 1, 1}, DisplayBlock)->getPositionedAncestor(), nullptr);
}

TEST_F(AnchorHtmlFlow, FloatsAndInlineBoxesMeasureFromTheirNeighboursOwnEdges)
{
    const auto previous = document(m_parent, "a", {0, 10, 100, 30}, DisplayBlock);
    previous->setMarginTop(2);
    previous->setMarginBottom(9);
    const auto floated = document(m_parent, "f", {0, 0, 20, 20}, DisplayBlock);
    floated->setFloatType(1);
    floated->setMarginTop(6);
    floated->setMarginBottom(12);
    floated->addAnchor(Fw::AnchorTop, "a", Fw::AnchorTop);
    EXPECT_EQ(floated->getY(), 10 + 6 - 2);
    floated->addAnchor(Fw::AnchorBottom, "a", Fw::AnchorBottom);
    EXPECT_EQ(floated->getRect().y2, 39 - (12 - 9));

    const auto inlined = document(m_parent, "i", {0, 0, 20, 20}, DisplayInline);
    inlined->setMarginBottom(12);
    inlined->addAnchor(Fw::AnchorBottom, "a", Fw::AnchorBottom);
    EXPECT_EQ(inlined->getRect().y2, 39);
}

} // namespace
