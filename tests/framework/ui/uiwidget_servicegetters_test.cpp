/*
 * Checks widget getters from the script side: the fixture builds a few widgets and exposes them to
 * Lua by name, then one table of steps runs against them in order. A step holds a script to run,
 * an expression to evaluate and the text expected from it. The steps share one Lua state, so what
 * a row sets stays for the rows below it, and a row with an empty script reads what earlier rows
 * left behind. Moving or removing a row can therefore change the answers further down.
 */
#include "framework/ui/uitesting.h"
#include "support/scriptsteps.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

class WidgetGetters : public UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        const UIWidgetPtr parent = make(root(), "parent");
        const UIWidgetPtr child = make(parent, "child");
        // This widget has no parent, so its two states come from the calls below and not from a
        // focus chain or a position among siblings.
        const UIWidgetPtr stateful = make(nullptr, "stateful");
        stateful->setState(Fw::ActiveState, true);
        stateful->setState(Fw::AlternateState, true);
        expose("parent", parent);
        expose("child", child);
        expose("stateful", stateful);
        // Starts without parent, children or style, which the rows that expect nil, 0 or -1 rely
        // on.
        expose("lone", make(nullptr, "lone"));
    }
};

// Each getter that the statistics and the scripts read, from its initial value through its setter.
TEST_F(WidgetGetters, EachGetterAnswersAsScriptsExpect)
{
    // Negative indexes count from the end: with children a and b, -2 and 1 both give a, while 3
    // and -3 are out of range. A listener mask matches on a shared bit: after 4 is set, 6 matches
    // and 1 does not. A left margin of 3 moves the edge at x = 10 out to 7, so 7 hits and 6
    // misses; a padding of 2 moves it in to 12, so 11 misses.
    const std::vector<ScriptStep> cases = {
        {"", "lone:getLastChild()", "nil"},
        {"for _, id in ipairs({'a', 'b'}) do local w = UIWidget.create() w:setId(id) lone:addChild(w) end",
         "lone:getLastChild():getId()", "b"},
        {"", "lone:getChildByIndex(-2):getId() .. lone:getChildByIndex(1):getId()", "aa"},
        {"", "lone:getChildByIndex(3) == nil and lone:getChildByIndex(-3) == nil", "true"},
        {"", "lone:hasChildren() and not child:hasChildren()", "true"},
        {"", "lone:getLastClickPosition().x .. ',' .. lone:getLastClickPosition().y", "0,0"},
        {"", "lone:getLastFocusReason()", "2"},
        {"lone:setLastFocusReason(1)", "lone:getLastFocusReason()", "1"},
        {"", "lone:getMarginTop() + lone:getMarginRight() + lone:getMarginBottom() + lone:getMarginLeft()", "0"},
        {"lone:setMarginTop(1) lone:setMarginRight(2) lone:setMarginBottom(3) lone:setMarginLeft(4)",
         "lone:getMarginTop() .. lone:getMarginRight() .. lone:getMarginBottom() .. lone:getMarginLeft()", "1234"},
        {"", "lone:getMaxSize().width .. ',' .. lone:getMaxSize().height", "-1,-1"},
        {"", "lone:getMaxWidth() .. ',' .. lone:getMaxHeight()", "-1,-1"},
        {"lone:setMaxSize({width = 30, height = 40})", "lone:getMaxWidth() .. ',' .. lone:getMaxHeight()", "30,40"},
        {"", "lone:getStyle()", "nil"},
        {"", "lone:hasAnchoredLayout()", "false"},
        {"parent:setLayout(UIVerticalLayout.create(parent))", "child:hasAnchoredLayout()", "false"},
        {"parent:setLayout(UIAnchorLayout.create(parent))", "child:hasAnchoredLayout()", "true"},
        {"", "lone:hasEventListener(1) or lone:hasEventListener(255)", "false"},
        {"lone:setEventListener(4)", "lone:hasEventListener(6) and not lone:hasEventListener(1)", "true"},
        {"lone:removeEventListener(4)", "lone:hasEventListener(255)", "false"},
        // Edges are inclusive: a rectangle touching the last pixel overlaps, one past it does not.
        {"lone:setRect({x = 10, y = 10, width = 10, height = 10})",
         "lone:intersects({x = 19, y = 19, width = 5, height = 5})", "true"},
        {"", "lone:intersects({x = 20, y = 10, width = 5, height = 5})", "false"},
        {"", "lone:intersects({x = 0, y = 0, width = 10, height = 10})", "false"},
        {"lone:setMargin(0) lone:setMarginLeft(3)", "lone:intersectsMargin({x = 7, y = 10, width = 1, height = 1})",
         "true"},
        {"", "lone:intersectsMargin({x = 6, y = 10, width = 1, height = 1})", "false"},
        {"lone:setPadding(2)", "lone:intersectsPadding({x = 11, y = 11, width = 1, height = 1})", "false"},
        {"", "lone:intersectsPadding({x = 12, y = 12, width = 1, height = 1})", "true"},
        {"", "lone:isActive() or lone:isAlternate()", "false"},
        {"", "stateful:isActive() and stateful:isAlternate()", "true"},
        {"edit = UITextEdit.create()", "edit:getMaxLength()", "0"},
        {"edit:setMaxLength(5)", "edit:getMaxLength()", "5"},
        {"column = UIVerticalLayout.create(lone)", "column:isAlignBottom()", "false"},
        {"column:setAlignBottom(true)", "column:isAlignBottom()", "true"},
    };
    runScriptSteps(cases, run, eval);
    // The edit was created by a step and lives in a Lua global, so the test destroys it itself
    // once the last row has read it.
    run("edit:destroy()");
}

} // namespace
