/*
 * Checks how a widget's rect is set, limited, moved and bound to its parent, and when such changes
 * are announced. A setter changes the rect at once, while the Lua events and the follow-up work,
 * such as hover updates and the binding of children, wait for poll(). Tests of events therefore
 * poll and read the trail once after their setup, which discards the events of building the
 * widget. A rect includes both of its corners: one at 10 with a width of 20 ends at 29.
 */
#include "framework/ui/layouts/uilayout.h"
#include "uitesting.h"

namespace {

class WidgetGeometry : public UITest
{
protected:
    // A widget under the root whose size and layout events the trail records.
    UIWidgetPtr watched()
    {
        const auto widget = make(root(), "w");
        expose("w", widget);
        // The argument order differs between the events: onResize gets the old rect before the new
        // one, while the width, height and geometry events get the new value first.
        run(R"(
            function w.onWidthChange(self, new, old) table.insert(trail, 'width ' .. new .. ' ' .. old) end
            function w.onHeightChange(self, new, old) table.insert(trail, 'height ' .. new .. ' ' .. old) end
            function w.onResize(self, old, new) table.insert(trail, 'resize ' .. recttostring(old) .. ' ' .. recttostring(new)) end
            function w.onGeometryChange(self, new, old) table.insert(trail, 'geometry ' .. recttostring(new)) end
            function w.onLayoutUpdate() table.insert(trail, 'layout') end
        )");
        return widget;
    }
};

TEST_F(WidgetGeometry, SizeLimitsApplyAndTheMaximumWins)
{
    struct Case
    {
        Size minSize;
        Size maxSize;
        Rect asked;
        Rect given;
    };
    // A limit of -1 leaves that side free. In the fourth row the minimum would raise the width
    // from 10 to 20, but the maximum of 15 has the last word. The top-left corner stays where it
    // was asked for.
    const std::vector<Case> cases = {
        {{-1, -1}, {-1, -1}, {3, 4, 10, 10}, {3, 4, 10, 10}},
        {{-1, -1}, {-1, -1}, Rect(), Rect()},
        {{20, -1}, {-1, -1}, {0, 0, 10, 10}, {0, 0, 20, 10}},
        {{20, -1}, {15, -1}, {0, 0, 10, 10}, {0, 0, 15, 10}},
        {{-1, 30}, {-1, -1}, {5, 5, 10, 10}, {5, 5, 10, 30}},
        {{-1, -1}, {5, 6}, {5, 5, 10, 10}, {5, 5, 5, 6}},
        {{0, 0}, {-1, -1}, Rect(), {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const auto widget = make();
        widget->setMinSize(c.minSize);
        widget->setMaxSize(c.maxSize);
        widget->setRect(c.asked);
        EXPECT_EQ(widget->getRect(), c.given) << widget->getMinSize() << " / " << widget->getMaxSize();
    }
}

TEST_F(WidgetGeometry, AMinimumAppliesAtOnceKeepingTheCorner)
{
    const auto widget = make();
    expose("w", widget);
    // The minimum width raises 50 to 100 as soon as it is set. The minimum height of 10 is already
    // met by 20 and changes nothing.
    run("w:setRect({x = 7, y = 8, width = 50, height = 20}); w:setMinWidth(100); w:setMinHeight(10)");
    EXPECT_EQ(widget->getRect(), Rect(7, 8, 100, 20));
    // The new minimum lifts the height from 20 to 40, and the maximum then cuts the width from 100
    // to 60.
    run("w:setMinSize({width = 0, height = 40}); w:setMaxWidth(60)");
    EXPECT_EQ(widget->getRect(), Rect(7, 8, 60, 40));
}

// Changes are applied at once and announced once, comparing with the rect before the first of them.
TEST_F(WidgetGeometry, ABurstOfChangesIsAnnouncedOnceAtTheEndOfThePoll)
{
    const auto widget = watched();
    widget->setRect({0, 0, 10, 10});
    poll();
    // Read for its side effect: the events of the first rect are dropped, so the comparisons below
    // start from an empty trail.
    trail();

    EXPECT_TRUE(widget->setRect({0, 0, 20, 10}));
    EXPECT_TRUE(widget->setRect({5, 0, 30, 10}));
    EXPECT_TRUE(widget->setRect({5, 0, 40, 10}));
    // Asking for the rect already in force answers false.
    EXPECT_FALSE(widget->setRect({5, 0, 40, 10}));
    EXPECT_EQ(widget->getRect(), Rect(5, 0, 40, 10));
    EXPECT_EQ(trail(), "");
    // The widths 20 and 30 in between are not reported. The events go straight from 10, the width
    // before the burst, to 40.
    poll();
    // A width-only change: no height event.
    EXPECT_EQ(trail(), "width 40 10 resize 0 0 10 10 5 0 40 10 geometry 5 0 40 10");

    // A change that is undone before the poll leaves nothing to announce, since the rect ends up
    // equal to the one last announced.
    widget->setRect({0, 0, 1, 1});
    widget->setRect({5, 0, 40, 10});
    poll();
    EXPECT_EQ(trail(), "");
}

TEST_F(WidgetGeometry, AMoveReplaysTheWholeRectFromNothing)
{
    const auto widget = watched();
    widget->setRect({0, 0, 30, 40});
    poll();
    trail();

    widget->move(10, 20);
    EXPECT_EQ(widget->getRect(), Rect(10, 20, 30, 40));
    // Moving to the place it already has adds no second round of events at the poll.
    widget->move(10, 20);
    EXPECT_EQ(trail(), "");
    poll();
    // Although just the position changed, the old values are zeros, so width and height are
    // announced too. A handler cannot take a width event as proof that the width differs from
    // before.
    EXPECT_EQ(trail(), "width 30 0 height 40 0 resize 0 0 0 0 10 20 30 40 geometry 10 20 30 40");
    EXPECT_FALSE(widget->hasProperty(PropMoveEventPending));

    expose("w", widget);
    run("w:setX(1); w:setY(2); w:setPosition({x = 3, y = 4})");
    EXPECT_EQ(widget->getRect(), Rect(3, 4, 30, 40));
}

TEST_F(WidgetGeometry, ARectChangeUnderTheMouseUpdatesTheHover)
{
    const auto widget = make(root());
    m_mouse = {5, 5};
    // The rect now lies under the fake mouse position, but the hovered widget is looked up again
    // at the poll and not in the setter.
    widget->setRect({0, 0, 10, 10});
    EXPECT_FALSE(g_ui.getHoveredWidget());
    poll();
    EXPECT_EQ(g_ui.getHoveredWidget(), widget);
}

// The rect moves inside the parent's padding rect, right and bottom first, so that a larger one ends on the left
// and top; its size never changes.
TEST_F(WidgetGeometry, BindingToTheParentMovesButNeverResizes)
{
    const auto parent = make(root());
    parent->setRect({0, 0, 50, 50});
    // The padding rect is 5 5 40 40, that is 5 to 44 on both axes.
    parent->setPadding(5);
    struct Case
    {
        Rect child;
        Rect bound;
    };
    // In the second row the right edge, 40 + 20 - 1 = 59, is 15 beyond 44, so x becomes 25. The
    // child 50 wide is first pushed left to -5 and then right to 5, and sticks out on the right. A
    // rect without a size is left alone.
    const std::vector<Case> cases = {
        {{10, 10, 20, 20}, {10, 10, 20, 20}}, {{40, 10, 20, 20}, {25, 10, 20, 20}},
        {{10, 40, 20, 20}, {10, 25, 20, 20}}, {{-5, 2, 20, 20}, {5, 5, 20, 20}},
        {{20, 20, 50, 10}, {5, 20, 50, 10}},  {{0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const auto child = make(parent);
        child->setRect(c.child);
        child->bindRectToParent();
        EXPECT_EQ(child->getRect(), c.bound) << c.child;
    }

    // A parent's geometry change binds its unanchored children.
    const auto child = make(parent);
    child->setRect({30, 30, 10, 10});
    // This settles the events of the setup, so that the next poll shows the effect of the parent's
    // resize.
    poll();
    // The padding rect now ends at 5 + 20 - 1 = 24, so a child 10 wide moves back from 30 to 15.
    parent->resize(30, 30);
    poll();
    EXPECT_EQ(child->getRect(), Rect(15, 15, 10, 10));
}

TEST_F(WidgetGeometry, MarginAndPaddingRects)
{
    const auto widget = make();
    widget->setRect({10, 10, 20, 20});
    widget->setMarginTop(1);
    widget->setMarginRight(2);
    widget->setMarginBottom(3);
    widget->setMarginLeft(4);
    widget->setPaddingHorizontal(5);
    widget->setPaddingVertical(6);
    // Margins grow the rect: 10 - 4 = 6 and 10 - 1 = 9, with 4 + 20 + 2 = 26 by 1 + 20 + 3 = 24.
    // Paddings shrink it: 20 - 2 * 5 = 10 by 20 - 2 * 6 = 8.
    EXPECT_EQ(widget->getMarginRect(), Rect(6, 9, 26, 24));
    EXPECT_EQ(widget->getPaddingRect(), Rect(15, 16, 10, 8));
    EXPECT_TRUE(widget->containsMarginPoint({6, 9}));
    EXPECT_FALSE(widget->containsPoint({6, 9}));
    // The probes from here on sit on the borders: 29 is the last pixel of the rect, 14 and 25 lie
    // just outside the padding rect's 15 to 24, and 31 is the last column of the margin rect.
    EXPECT_TRUE(widget->containsPoint({29, 29}));
    EXPECT_FALSE(widget->containsPaddingPoint({14, 16}));
    EXPECT_TRUE(widget->intersects({29, 29, 5, 5}));
    EXPECT_FALSE(widget->intersectsPadding({25, 10, 5, 5}));
    EXPECT_TRUE(widget->intersectsMargin({31, 10, 5, 5}));
}

// A layout pass reports to the widget; suspending the layout holds passes until the end of the poll.
TEST_F(WidgetGeometry, LayoutPassesFollowTheRequests)
{
    const auto widget = watched();
    make(widget);
    poll();
    trail();
    ASSERT_TRUE(widget->getLayout());
    EXPECT_TRUE(widget->getLayout()->isUIAnchorLayout());

    // A new virtual offset runs a layout pass at once, without a poll.
    widget->setVirtualOffset({3, 4});
    EXPECT_EQ(widget->getVirtualOffset(), Point(3, 4));
    EXPECT_EQ(trail(), "layout");

    // Suspending twice does not nest: a single poll lifts it.
    widget->disableUpdateTemporarily();
    widget->disableUpdateTemporarily();
    // This request and the padding change are both held back and come out as one pass.
    widget->updateLayout();
    widget->setPaddingTop(2);
    EXPECT_EQ(trail(), "");
    poll();
    EXPECT_EQ(trail(), "layout");
    EXPECT_FALSE(widget->getLayout()->isUpdateDisabled());
}

// Lengths at the ends of the 32-bit range, as a hostile script gives them, saturate instead of wrapping
// the corners: a widget grown that far stays huge, one shrunk that far has no size, and a grid places its
// cells from them all the same.
TEST_F(WidgetGeometry, LengthsAtTheEndsOfTheRangeSaturate)
{
    const auto grid = make(root(), "grid");
    expose("grid", grid);
    // The grid has no columns and the largest possible cells, and the margins of its box stand at
    // opposite ends of the range, so adding any of these in 32 bits could wrap.
    run(R"(
        grid:setRect({x = 0, y = 0, width = 100, height = 100})
        local layout = UIGridLayout.create(grid)
        layout:setNumColumns(0)
        layout:setCellSize({width = 2147483647, height = 2147483647})
        grid:setLayout(layout)
        box = UIWidget.create()
        grid:addChild(box)
        box:setMarginLeft(2147483647)
        box:setMarginRight(-2147483648)
    )");
    // Child indices count from 1, so this is the grid's single child, the box of the script.
    const auto box = grid->getChildByIndex(1);
    expose("w", make(root(), "w"));
    struct Case
    {
        const char* script;
        bool huge; // else no size at all
    };
    // The rows for w set an ordinary rect first, so none starts from the result of the row before.
    // Two of them give the length as text, once with a unit, to take the string path as well.
    const std::vector<Case> cases = {
        {"w:setRect({x = 5, y = 5, width = 10, height = 10}) w:setWidth(-2147483648)", false},
        {"w:setRect({x = 5, y = 5, width = 10, height = 10}) w:setHeight('-2147483648')", false},
        {"w:setRect({x = 5, y = 5, width = 10, height = 10}) w:setWidth(2147483647)", true},
        {"w:setRect({x = -5, y = -5, width = 10, height = 10}) w:setHeight('2147483647px')", true},
        {"box:setWidth(2147483647)", true},
        // The grid places the box again at the end of the poll, in its huge cell.
        {"box:setHeight(-2147483648)", true},
    };
    const auto inRange = [](const Rect& rect) {
        // Corners must stay within 2^30 = 1073741824 of zero on either side, which is still above
        // the billion asked of a huge extent.
        constexpr int32_t kLimit = 1 << 30;
        return std::abs(rect.x1) <= kLimit && std::abs(rect.x2) <= kLimit && std::abs(rect.y1) <= kLimit &&
               std::abs(rect.y2) <= kLimit;
    };
    for (const auto& c : cases) {
        run(c.script);
        poll();
        // The start of the script tells which widget the row changes.
        const Rect rect = (std::string_view(c.script).starts_with("box") ? box : root()->getChildById("w"))->getRect();
        EXPECT_TRUE(inRange(rect)) << c.script << ": " << rect;
        // Corners at opposite limits are 2^31 apart, one more than 32 bits hold, so the difference
        // is taken in 64 bits. The longer of the two sides counts.
        const int64_t extent = std::max<int64_t>(int64_t{rect.x2} - rect.x1, int64_t{rect.y2} - rect.y1);
        if (c.huge)
            EXPECT_GT(extent, 1'000'000'000) << c.script << ": " << rect;
        else
            EXPECT_TRUE(rect.width() <= 0 || rect.height() <= 0) << c.script << ": " << rect;
    }
}

} // namespace
