/*
 * Covers how widgets are found and read: by index, neighbour, position, id, state, style name and
 * hover, both natively and through the script bindings. Each test builds a small tree whose child
 * order is also its stacking order, then compares the ids of the results joined into one string,
 * with "-" for no widget. The expected strings therefore fix the order of each walk as well as its
 * contents.
 */
#include "uitesting.h"

namespace {

class WidgetQueries : public UITest
{
protected:
    // The widget is attached before it gets its rectangle. Calls for the same parent must be made
    // from back to front, as a later child lies above an earlier one.
    UIWidgetPtr placed(const UIWidgetPtr& parent, const std::string& id, const Rect& rect)
    {
        const auto widget = make(parent, id);
        widget->setRect(rect);
        return widget;
    }
};

TEST_F(WidgetQueries, ChildrenByIndexCountFromBothEnds)
{
    const auto parent = make(root());
    makeChildren(parent, "abc");
    // Indexes start at 1 from the front and at -1 from the back. With three children, 0, 4 and -4
    // fall outside and give no widget.
    const std::vector<std::pair<int32_t, const char*>> cases = {
        {1, "a"}, {3, "c"}, {4, "-"}, {0, "-"}, {-1, "c"}, {-3, "a"}, {-4, "-"},
    };
    for (const auto& [index, id] : cases)
        EXPECT_EQ(idsOf({parent->getChildByIndex(index)}), id) << index;
    EXPECT_EQ(idsOf({parent->getFirstChild(), parent->getLastChild()}), "ac");
    EXPECT_EQ(idsOf({make()->getFirstChild()}), "-");
}

// The neighbours come from the relative child's own position, whoever its parent is.
TEST_F(WidgetQueries, NeighboursComeFromTheRelativeChildsIndex)
{
    const auto parent = make(root());
    const auto children = makeChildren(parent, "abc");
    const auto elsewhere = make(root());
    const auto foreign = makeChildren(elsewhere, "xy");
    const auto detached = make();
    struct Case
    {
        UIWidgetPtr relative;
        const char* after;
        const char* before;
    };
    // The foreign y has index 2 under its own parent, so the answers are those for b. The detached
    // widget has index -1; stepping back to -2 and looking that up would give b, the second from
    // the end, so it must yield no neighbour.
    const std::vector<Case> cases = {
        {children[0], "b", "-"}, {children[1], "c", "a"}, {children[2], "-", "b"},
        {foreign[1], "c", "a"},  {detached, "-", "-"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(idsOf({parent->getChildAfter(c.relative)}), c.after) << c.relative->getId();
        EXPECT_EQ(idsOf({parent->getChildBefore(c.relative)}), c.before) << c.relative->getId();
    }
    EXPECT_EQ(idsOf({children[1]->getNextWidget(), children[1]->getPrevWidget()}), "ca");
    EXPECT_EQ(idsOf({children[2]->getNextWidget(), children[0]->getPrevWidget()}), "--");
    EXPECT_EQ(idsOf({detached->getNextWidget(), detached->getPrevWidget()}), "--");
}

TEST_F(WidgetQueries, PositionQueriesRespectPaddingClippingAndVisibility)
{
    const auto parent = placed(root(), "p", {0, 0, 100, 100});
    parent->setPadding(10);
    const auto outside = placed(parent, "o", {0, 0, 20, 20});
    const auto below = placed(parent, "b", {40, 40, 30, 30});
    const auto above = placed(parent, "a", {50, 50, 30, 30});
    const auto invisible = placed(parent, "i", {60, 60, 5, 5});
    invisible->setVisible(false);

    // The point is inside o but also in the 10 pixel padding, which getChildByPos leaves out. The
    // recursive search below ignores the padding until clipping is turned on.
    EXPECT_EQ(idsOf({parent->getChildByPos({5, 5})}), "-");
    EXPECT_EQ(idsOf({parent->recursiveGetChildByPos({5, 5}, false)}), "o");
    // The rectangles of b and a overlap here, and the later child wins.
    EXPECT_EQ(idsOf({parent->getChildByPos({55, 55})}), "a");
    EXPECT_EQ(idsOf({parent->getChildByPos({45, 45})}), "b");
    EXPECT_EQ(idsOf({parent->getChildByPos({61, 61})}), "a");
    // The list runs from front to back, and the hidden i, which also covers the point, is left
    // out.
    EXPECT_EQ(idsOf(parent->recursiveGetChildrenByPos({61, 61})), "ab");
    // Invisible children are still found by state and by the whole-tree list.
    EXPECT_EQ(idsOf({parent->getChildByState(Fw::HiddenState)}), "i");
    EXPECT_EQ(idsOf(parent->recursiveGetChildren()), "obai");

    parent->setClipping(true);
    EXPECT_TRUE(parent->isClipping());
    // With clipping on, the padding hides o from the search, but p itself still covers the point
    // and is returned.
    EXPECT_EQ(idsOf({root()->recursiveGetChildByPos({5, 5}, false)}), "p");
    EXPECT_EQ(idsOf({parent->recursiveGetChildByPos({5, 5}, false)}), "-");
    EXPECT_TRUE(parent->recursiveGetChildrenByPos({5, 5}).empty());
    (void)outside;
    (void)below;
    (void)above;
}

// The mouse asks on every move which widget lies under it: a chain made one level at a time, as a script
// can, is searched without a native frame per level, down to its bottom and back up to its top.
TEST_F(WidgetQueries, APointIsFoundInAChainOfAHundredThousandLevels)
{
    const auto top = placed(root(), "top", {0, 0, 100, 100});
    UIWidgetPtr bottom = top;
    // The widgets made here get no rectangle, so the point can hit only the top or the bottom. The
    // search must still go through all of them, as an unclipped parent does not limit where its
    // descendants lie.
    for (int level = 1; level < 100'000; ++level) {
        auto next = std::make_shared<UIWidget>();
        bottom->addChild(next);
        bottom = std::move(next);
    }
    bottom->setId("bottom");
    bottom->setRect({10, 10, 5, 5});
    EXPECT_EQ(idsOf({root()->recursiveGetChildByPos({12, 12}, false)}), "bottom");
    // This point misses the bottom, so the search goes all the way down and returns to the top
    // before it finds a match.
    EXPECT_EQ(idsOf({root()->recursiveGetChildByPos({50, 50}, false)}), "top");
    // The root itself is not a candidate in its own search, so a point outside the chain gives no
    // widget.
    EXPECT_EQ(idsOf({root()->recursiveGetChildByPos({500, 500}, false)}), "-");
}

TEST_F(WidgetQueries, PhantomsLetThePointThroughButNotTheirDescendants)
{
    const auto parent = placed(root(), "p", {0, 0, 100, 100});
    const auto solid = placed(parent, "s", {0, 0, 50, 50});
    const auto phantom = placed(parent, "f", {0, 0, 50, 50});
    phantom->setPhantom(true);
    const auto inside = placed(phantom, "i", {0, 0, 10, 10});

    // The phantom lies above s. With false it is passed over and s is found; with true the phantom
    // itself is returned.
    EXPECT_EQ(idsOf({parent->recursiveGetChildByPos({20, 20}, false)}), "s");
    EXPECT_EQ(idsOf({parent->recursiveGetChildByPos({20, 20}, true)}), "f");
    EXPECT_EQ(idsOf({parent->recursiveGetChildByPos({5, 5}, false)}), "i");
    // The direct query has no phantom argument and returns the topmost child even when it is a
    // phantom.
    EXPECT_EQ(idsOf({parent->getChildByPos({20, 20})}), "f");
    EXPECT_EQ(idsOf(parent->recursiveGetChildrenByPos({5, 5})), "ifs");
    inside->setMargin(5);
    // The point is outside i, which covers 0 to 9, but its margin of 5 extends it to 14. A
    // descendant is listed before the widget that contains it.
    EXPECT_EQ(idsOf(parent->recursiveGetChildrenByMarginPos({12, 12})), "ifs");
    (void)solid;
}

TEST_F(WidgetQueries, ChildrenRectIsAtLeastThePaddingRect)
{
    const auto parent = placed(root(), "p", {0, 0, 100, 80});
    parent->setPadding(10);
    // Padding of 10 on each side leaves 100 - 20 = 80 by 80 - 20 = 60.
    EXPECT_EQ(parent->getChildrenRect(), Rect(10, 10, 80, 60));

    const auto hidden = placed(parent, "h", {0, 0, 500, 500});
    hidden->hide();
    const auto unplaced = make(parent, "u");
    EXPECT_EQ(parent->getChildrenRect(), Rect(10, 10, 80, 60));

    const auto small = placed(parent, "s", {12, 14, 5, 5});
    small->setMargin(2);
    // Margins count: (12, 14) less a margin of 2 starts the rectangle at (10, 12). The child is
    // smaller than the padding rectangle, so the size stays at 80 by 60.
    EXPECT_EQ(parent->getChildrenRect(), Rect(10, 12, 80, 60));
    placed(parent, "w", {50, 20, 100, 100});
    // The new child reaches x = 149 and y = 119. Measured from (10, 12) with both edges included,
    // that makes 140 by 108.
    EXPECT_EQ(parent->getChildrenRect(), Rect(10, 12, 140, 108));
    (void)unplaced;
}

TEST_F(WidgetQueries, TheNearestVisibleChildWinsAndTheFirstBreaksTies)
{
    const auto parent = make(root());
    placed(parent, "l", {0, 0, 11, 11});
    placed(parent, "r", {20, 0, 11, 11});
    // It is nearer to the first point than either neighbour and would win if hidden children were
    // considered.
    const auto closest = placed(parent, "c", {9, 0, 5, 5});
    closest->hide();
    // The point lies midway, 10 from each of the centres (5, 5) and (25, 5), so the earlier child
    // is chosen.
    EXPECT_EQ(idsOf({parent->getNearestChild({15, 5})}), "l");
    EXPECT_EQ(idsOf({parent->getNearestChild({24, 5})}), "r");
    EXPECT_EQ(idsOf({make()->getNearestChild({0, 0})}), "-");
}

TEST_F(WidgetQueries, LookupsByIdStateAndStyleName)
{
    const auto p = make(root(), "p");
    const auto a = make(p, "a");
    const auto a1 = make(a, "a1");
    make(a1, "deep");
    const auto b = make(p, "b");
    make(b, "b1");

    EXPECT_EQ(idsOf({p->recursiveGetChildById("deep"), p->recursiveGetChildById("none")}), "deep-");
    // The search goes beyond a1's own branch: b is a sibling of its parent, and p is an ancestor.
    EXPECT_EQ(idsOf({a1->backwardsGetWidgetById("b"), a1->backwardsGetWidgetById("p")}), "bp");
    EXPECT_EQ(idsOf({a1->backwardsGetWidgetById("nowhere")}), "-");
    EXPECT_EQ(idsOf({a1->getRootParent(), root()->getRootParent()}), "rootroot");

    // Widgets without a style share the empty style name: the lists show the walks' orders.
    EXPECT_EQ(idsOf(p->recursiveGetChildren()), "deepa1ab1b");
    // This walk lists a widget before its descendants, whereas the plain list above puts the
    // descendants first.
    EXPECT_EQ(idsOf(p->recursiveGetChildrenByStyleName("")), "aa1deepbb1");
    EXPECT_EQ(idsOf({p->getChildByStyleName("")}), "b");
    EXPECT_TRUE(p->recursiveGetChildrenByStyleName("Button").empty());

    a->disable();
    // Disabling a gives the state to its whole subtree, though only a was disabled explicitly; b
    // and b1 are unaffected.
    EXPECT_EQ(idsOf(p->recursiveGetChildrenByState(Fw::DisabledState)), "deepa1a");
    EXPECT_EQ(idsOf({p->recursiveGetChildByState(Fw::DisabledState, false)}), "deep");
    a1->setPhantom(true);
    // Both a1 and x are now phantoms and are passed over when the flag is false, but the search
    // still goes through a1 to reach deep.
    make(a1, "x")->setPhantom(true);
    EXPECT_EQ(idsOf({a->recursiveGetChildByState(Fw::DisabledState, false)}), "deep");
    EXPECT_EQ(idsOf({p->getChildByState(Fw::LastState)}), "b");
}

TEST_F(WidgetQueries, TheHoveredChildIsADirectChildOfTheHoveredId)
{
    const auto p = placed(root(), "p", {0, 0, 100, 100});
    const auto child = placed(p, "c", {0, 0, 50, 50});
    placed(child, "g", {0, 0, 10, 10});
    m_mouse = {20, 20};
    // Updates the hover at once, without waiting for a poll.
    g_ui.updateHoveredWidget(true);
    EXPECT_EQ(idsOf({p->getHoveredChild()}), "c");
    EXPECT_TRUE(p->isChildHovered());
    // Without an argument only the widget itself counts; with true, a hovered descendant is
    // enough.
    EXPECT_FALSE(p->isHovered());
    EXPECT_TRUE(p->isHovered(true));

    m_mouse = {5, 5};
    g_ui.updateHoveredWidget(true);
    // The hovered widget is now g, a grandchild of p, so p has no hovered child although the mouse
    // is still inside c.
    EXPECT_EQ(idsOf({p->getHoveredChild()}), "-");
    EXPECT_TRUE(child->isHovered(true));
}

// The routines that scripts reach through the bindings, with the accessors defined beside them.
TEST_F(WidgetQueries, ScriptsReachTheWidgetRoutines)
{
    const auto parent = make(root(), "p");
    makeChildren(parent, "abc");
    expose("p", parent);
    expose("other", make(root(), "other"));
    struct Case
    {
        const char* expression;
        const char* value;
    };
    // Children can be read as fields under their ids, as in p.b. A widget that does not exist
    // arrives as nil, and the index of a widget that is not a child as -1.
    const std::vector<Case> cases = {
        {"p:getFirstChild():getId()", "a"},
        {"UIWidget.create():getFirstChild()", "nil"},
        {"p.b:getNextWidget():getId()", "c"},
        {"p.c:getNextWidget()", "nil"},
        {"p.b:getPrevWidget():getId()", "a"},
        {"p.a:getPrevWidget()", "nil"},
        {"UIWidget.create():getNextWidget()", "nil"},
        {"p:getReverseChildren()[1]:getId() .. p:getReverseChildren()[3]:getId()", "ca"},
        {"#UIWidget.create():getReverseChildren()", "0"},
        {"#p:getChildren()", "3"},
        {"p:getChildCount()", "3"},
        {"p:getChildIndex(p.a)", "1"},
        {"p:getChildIndex(p.c)", "3"},
        {"other:getChildIndex(p.c)", "-1"},
        {"p.b:getChildIndex()", "2"},
        {"UIWidget.create():getChildIndex()", "-1"},
        {"UIWidget.create():getParent()", "nil"},
        {"p:getChildById('b'):getId()", "b"},
        {"p:hasChild(p.b)", "true"},
        {"p:hasChild(other)", "false"},
        {"p:isHovered()", "false"},
        {"p:isClipping()", "false"},
        {"p:isEffectivelyVisible()", "true"},
        {"p:getClassName()", "UIWidget"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval(c.expression), c.value) << c.expression;

    run("w = UIWidget.create(); w:setRect({x = 0, y = 0, width = 10, height = 7}); w:setWidgetId('same')");
    // The edges are inclusive, so the corners are (0, 0) and (9, 6), and integer halving gives 4
    // and 3.
    EXPECT_EQ(eval("pointtostring(w:getCenter())"), "4 3");
    EXPECT_EQ(eval("w:getId()"), "same");
    // The order matters: the last value is not a number and is refused, so the opacity remains the
    // 0.25 stored by the case before it.
    const std::vector<std::pair<const char*, const char*>> opacities = {
        {"1.5", "1"}, {"-0.2", "0"}, {"0.25", "0.25"}, {"0/0", "0.25"}};
    for (const auto& [given, stored] : opacities) {
        run(fmt::format("w:setOpacity({})", given));
        const std::string opacity = eval("w:getOpacity()");
        EXPECT_TRUE(contains(opacity, stored)) << given << " -> " << opacity;
    }
    run("w:destroy()");
}

TEST_F(WidgetQueries, ScriptsTurnTheWidgetFurtherAndSetItsDisplay)
{
    const auto widget = make(root(), "w");
    expose("w", widget);
    run("w:setRotation(30) w:rotate(15) w:rotate(-50)");
    // The turns add up to 30 + 15 - 50 = -5, and the angle is not wrapped into the range from 0 to
    // 360.
    EXPECT_FLOAT_EQ(widget->getRotation(), -5.0f);

    // The display none hides the widget, and another display shows it again.
    run("w:setDisplay(0)");
    EXPECT_EQ(eval("w:getDisplay()"), "0");
    EXPECT_FALSE(widget->isVisible());
    run("w:setDisplay(2)");
    EXPECT_EQ(eval("w:getDisplay()"), "2");
    EXPECT_TRUE(widget->isVisible());
}

TEST_F(WidgetQueries, ClearingTheTextFiresOnTextChange)
{
    const auto widget = make(root());
    widget->setText("hello", true);
    expose("w", widget);
    run("function w.onTextChange(self, text, old) table.insert(trail, '[' .. text .. '|' .. old .. ']') end");
    run("w:clearText(); w:clearText()");
    // The entry shows the new empty text before the old one. The second clear finds the text
    // already empty and does not fire.
    EXPECT_EQ(trail(), "[|hello]");
    // Counted after the text changes, so that the increase below can come only from the font
    // scale.
    const int repaints = m_repaints;
    run("w:setFontScale(2)");
    EXPECT_EQ(widget->getFontScale(), 2.0f);
    EXPECT_GT(m_repaints, repaints);
}

} // namespace
