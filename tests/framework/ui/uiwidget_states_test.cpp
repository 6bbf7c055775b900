/*
 * Checks how widget states such as disabled, hidden, active and first or last arise and spread
 * through the widget tree. The tests build small trees, flip a switch on one widget and compare
 * the ids of the widgets that then have a state. Lua handlers append to a shared trail, which
 * shows which callbacks ran and in what order; reading the trail also empties it, so an
 * expectation covers the calls since the previous read. Two tests use very deep chains, where work
 * per level or nested calls would show.
 */
#include "framework/platform/platform.h"
#include "uitesting.h"

namespace {

using WidgetStates = UITest;

// The ids of the widgets that have the state.
std::string withState(const std::vector<UIWidgetPtr>& widgets, Fw::WidgetState state)
{
    // The ids are joined in the order of the list, not of the tree, so an expected string such as
    // "pcg" depends on how the caller ordered its widgets.
    std::string ids;
    for (const auto& widget : widgets)
        if (widget->hasState(state)) ids += widget->getId();
    return ids;
}

TEST_F(WidgetStates, DisablingSpreadsDownTheTree)
{
    const auto p = make(root(), "p");
    const auto c = make(p, "c");
    const auto g = make(c, "g");
    const std::vector<UIWidgetPtr> tree = {p, c, g};
    expose("p", p);
    run("function p.onEnabled(self, enabled) table.insert(trail, tostring(enabled)) end");

    p->setEnabled(false);
    // The repeated call changes nothing, so the trail below holds a single "false".
    p->setEnabled(false);
    EXPECT_EQ(trail(), "false");
    EXPECT_EQ(withState(tree, Fw::DisabledState), "pcg");
    EXPECT_EQ(withState(tree, Fw::ActiveState), "");

    // A child's own switch cannot enable it under a disabled parent.
    c->setEnabled(false);
    c->setEnabled(true);
    EXPECT_EQ(withState(tree, Fw::DisabledState), "pcg");
    // Switches g off by itself. Enabling p afterwards frees c, whose own switch is on again, but
    // leaves g disabled.
    g->setEnabled(false);
    p->setEnabled(true);
    EXPECT_EQ(trail(), "true");
    EXPECT_EQ(withState(tree, Fw::DisabledState), "g");
    EXPECT_TRUE(c->isExplicitlyEnabled());
    EXPECT_FALSE(g->isExplicitlyEnabled());
}

TEST_F(WidgetStates, HidingCallsOnVisibilityChangeWhereTheStateChanged)
{
    const auto p = make(root(), "p");
    const auto shown = make(p, "s");
    const auto hidden = make(p, "h");
    // Hidden before the handlers are installed, so this change leaves no entry in the trail.
    hidden->setVisible(false);
    // The global w is rebound in each round; the handlers still log the right widget because they
    // take the id from self.
    for (const auto& widget : {p, shown, hidden}) {
        expose("w", widget);
        run("function w.onVisibilityChange(self, visible) table.insert(trail, self:getId() .. tostring(visible)) end");
    }
    p->hide();
    // The child reports before its parent. h reports nothing, since it was hidden already and its
    // state did not change.
    EXPECT_EQ(trail(), "sfalse pfalse");
    EXPECT_EQ(withState({p, shown, hidden}, Fw::HiddenState), "psh");
    EXPECT_FALSE(p->isVisible());
    p->show();
    EXPECT_EQ(trail(), "strue ptrue");
    EXPECT_EQ(withState({p, shown, hidden}, Fw::HiddenState), "h");
    // True although h still has the hidden state from its own switch: its parent is shown again.
    EXPECT_TRUE(hidden->isEffectivelyVisible());
}

TEST_F(WidgetStates, IndexStatesFollowThePositionInTheParent)
{
    const auto parent = make(root());
    const auto children = makeChildren(parent, "abcd");
    EXPECT_EQ(withState(children, Fw::FirstState), "a");
    EXPECT_EQ(withState(children, Fw::MiddleState), "bc");
    EXPECT_EQ(withState(children, Fw::LastState), "d");
    // Alternate marks the first, third and further odd places, here a and c.
    EXPECT_EQ(withState(children, Fw::AlternateState), "ac");

    // The removed child gets its new states at once: without a parent it counts as middle, and as
    // neither first, last nor alternate.
    parent->removeChild(children[0]);
    EXPECT_TRUE(children[0]->isMiddle());
    EXPECT_FALSE(children[0]->isFirst() || children[0]->isLast() || children[0]->isAlternate());
    // The siblings follow at the end of the poll.
    EXPECT_EQ(withState(children, Fw::AlternateState), "c");
    poll();
    // With b, c and d left, b moves to the first place, so the alternate places pass from a and c
    // to b and d.
    EXPECT_EQ(withState(children, Fw::FirstState), "b");
    EXPECT_EQ(withState(children, Fw::AlternateState), "bd");
}

TEST_F(WidgetStates, ActiveFollowsTheFocusChainFromTheRoot)
{
    const auto panel = make(root(), "p");
    const auto other = make(root(), "o");
    const auto field = make(panel, "f");
    const std::vector<UIWidgetPtr> widgets = {panel, other, field};
    // Both links are needed: root focuses the panel and the panel focuses the field, which makes p
    // and f active.
    root()->focusChild(panel, Fw::MouseFocusReason);
    panel->focusChild(field, Fw::KeyboardFocusReason);
    EXPECT_EQ(withState(widgets, Fw::ActiveState), "pf");
    EXPECT_EQ(withState(widgets, Fw::FocusState), "pf");
    EXPECT_EQ(field->getLastFocusReason(), Fw::KeyboardFocusReason);
    root()->focusChild(other, Fw::MouseFocusReason);
    // Active needs an unbroken chain from the root, so p and f lose it. Focus is kept per parent:
    // f is still the focused child of its panel and keeps that state.
    EXPECT_EQ(withState(widgets, Fw::ActiveState), "o");
    EXPECT_EQ(withState(widgets, Fw::FocusState), "of");
}

// A widget takes the states that spread down the tree from its parent's, without walking up to the root: each
// link of a script's long chain costs a few steps instead of a walk up the whole chain, and the chain still
// answers as a short one does.
TEST_F(WidgetStates, ALongChainTakesItsInheritedStatesFromEachParent)
{
    // The script reaches the chain through two globals, top at its upper end and deepest at its
    // lower end.
    expose("top", make(root(), "top"));
    run(R"(
        local parent = top
        for i = 1, 20000 do
            local widget = UIWidget.create()
            parent:addChild(widget)
            parent = widget
        end
        deepest = parent
        deepest:setFocusable(false)
    )");
    EXPECT_EQ(eval("deepest:isDisabled() or deepest:isHidden() or deepest:isActive()"), "false");
    EXPECT_EQ(eval("deepest:isMiddle() or deepest:isLast()"), "true");

    // The switches of the deepest two widgets spread to nothing below them.
    run("deepest:getParent():disable() deepest:hide()");
    // Disabling the parent reaches its child, but hiding the child does not reach the parent:
    // these states spread downwards.
    EXPECT_EQ(eval("deepest:isDisabled() and deepest:isHidden() and not deepest:getParent():isHidden()"), "true");
    run("deepest:getParent():enable() deepest:show()");
    EXPECT_EQ(eval("deepest:isDisabled() or deepest:isHidden()"), "false");

    // Taken down from the bottom, so that no teardown walks the whole chain at once.
    run(R"(
        local widget = deepest
        while widget ~= top do
            local parent = widget:getParent()
            widget:destroy()
            widget = parent
        end
    )");
    // The loop stops at top without destroying it, so top must still be found under the root, now
    // childless.
    EXPECT_FALSE(root()->getChildById("top")->hasChildren());
}

TEST_F(WidgetStates, InheritedStatesSpreadDownAChainOfAHundredThousandLevels)
{
    const auto top = make(root(), "top");
    UIWidgetPtr bottom = top;
    // Adds 99,999 widgets below top, which makes a hundred thousand levels with top itself. A
    // spread that called itself once per level would need as many nested calls.
    for (int level = 1; level < 100'000; ++level) {
        auto next = std::make_shared<UIWidget>();
        bottom->addChild(next);
        // Only the newest widget is kept in a local; the ones in between stay reachable through
        // their parents.
        bottom = std::move(next);
    }
    top->setEnabled(false);
    top->hide();
    EXPECT_TRUE(bottom->hasState(Fw::DisabledState));
    EXPECT_TRUE(bottom->hasState(Fw::HiddenState));
    top->setEnabled(true);
    top->show();
    EXPECT_FALSE(bottom->hasState(Fw::DisabledState));
    EXPECT_FALSE(bottom->hasState(Fw::HiddenState));
    // Takes the whole chain down in one call from the top, unlike the script test above, which
    // goes from the bottom up.
    top->destroy();
}

TEST_F(WidgetStates, CheckedAndOnAreTheWidgetsOwn)
{
    const auto widget = make(root());
    expose("w", widget);
    run("function w.onCheckChange(self, checked) table.insert(trail, tostring(checked)) end");
    widget->setChecked(true);
    widget->setChecked(true);
    widget->setOn(true);
    // Recomputing the states must leave checked and on as they were set, and must not call the
    // handler again.
    widget->updateStates();
    EXPECT_EQ(trail(), "true");
    EXPECT_TRUE(widget->isChecked() && widget->isOn());
    // The invalid state is refused: setState answers false and nothing is stored.
    EXPECT_FALSE(widget->setState(Fw::InvalidState, true));
    EXPECT_FALSE(widget->hasState(Fw::InvalidState));
}

TEST_F(WidgetStates, SetIdRenamesTheChildInItsParent)
{
    const auto parent = make(root());
    const auto child = make(parent, "old");
    expose("parent", parent);
    expose("child", child);
    run("function child.onIdChange(self, id) table.insert(trail, id) end");
    // Setting the same id again is no change, so the handler stays silent.
    child->setId("old");
    EXPECT_EQ(trail(), "");
    child->setId("new");
    EXPECT_EQ(trail(), "new");
    EXPECT_EQ(parent->getChildById("new"), child);
    EXPECT_FALSE(parent->getChildById("old"));
    // The parent's script fields follow the rename as its lookup by id does: the new name gives
    // the child and the old one gives nil.
    EXPECT_EQ(eval("parent.new == child"), "true");
    EXPECT_EQ(eval("parent.old"), "nil");
}

TEST_F(WidgetStates, HoverPressAndMobileComeFromOutside)
{
    root()->setRect({0, 0, 100, 100});
    const auto widget = make(root());
    widget->setRect({0, 0, 10, 10});
    // The position has to be in place before the hover update, which looks for the widget under
    // it.
    m_mouse = {5, 5};
    g_ui.updateHoveredWidget(true);
    EXPECT_TRUE(widget->isHovered());
    widget->setEnabled(false);
    // The mouse has not moved; the disabled widget loses its hover when the state is worked out
    // again.
    widget->updateState(Fw::HoverState);
    EXPECT_FALSE(widget->isHovered());

    g_ui.changePressedWidget(widget, {}, false);
    EXPECT_TRUE(widget->isPressed());

    // The device belongs to the global platform object, so it is saved here and put back at the
    // end for the tests that follow.
    const Device desktop = g_platform.getDevice();
    g_platform.setDevice({DeviceType::Mobile, OperatingSystem::Linux});
    widget->updateStates();
    EXPECT_TRUE(widget->hasState(Fw::MobileState));
    g_platform.setDevice(desktop);
}

} // namespace
