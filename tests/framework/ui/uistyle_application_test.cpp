/*
 * Checks what happens between handing a widget a style node and reading the result back from it.
 * The tests style a widget from text or from a declared style, change its states and compare
 * colour, opacity, Lua fields and log with what the node asked for. Expressions are computed
 * first, then attributes apply in order, and "onStyleApply" hears the node's name at the end. A
 * state change in the middle of an application can leave a restyle queued, so tests that depend on
 * it call poll() before they look again.
 */
#include "uistyletesting.h"

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;

class StyleApplication : public StyleTest
{
protected:
    // Records the style name of every application through the widget's "onStyleApply" field.
    void recordApplications(const UIWidgetPtr& widget)
    {
        // The script reaches the widget only through a global name, so the widget is exposed
        // before the handler is assigned. State styles are recorded too, under names such as
        // "$checked".
        expose("recorded", widget);
        run("recorded.onStyleApply = function(self, name) table.insert(trail, name) end");
    }
};

TEST_F(StyleApplication, AnExpressionIsEvaluatedOnceAndRewritesTheStyle)
{
    // A global counter shows how often the expression ran, which the resulting opacity alone could
    // not tell.
    run("evaluations = 0 function counted(value) evaluations = evaluations + 1 return value end");
    // "!text: 1 + 2" ends up in the node as "text" with the value "3", and the "!" key is gone.
    // The "$on" block is there so that a state change later gives a reason to restyle.
    const UIWidgetPtr widget = styled("!text: 1 + 2\n!opacity: counted(1 / 4)\n$on:\n  color: red");
    ASSERT_TRUE(widget);
    const MWMLNodePtr style = widget->getStyle();
    EXPECT_EQ(style->valueAt<std::string>("text"), "3");
    EXPECT_FALSE(style->get("!text"));
    EXPECT_FLOAT_EQ(widget->getOpacity(), 0.25f);

    // Later applications of the style see the computed values.
    widget->setOn(true);
    // The node handed back is the one already rewritten: had "!opacity" stayed in it, the counter
    // would now be above 1.
    widget->setStyleFromNode(style);
    EXPECT_EQ(eval("evaluations"), "1");
    EXPECT_EQ(widget->getColor(), Color::red);
}

TEST_F(StyleApplication, AFailingAttributeEndsTheApplicationAndKeepsWhatWentBefore)
{
    const UIWidgetPtr widget = make(root(), "faulty");
    // A focusable widget may take the focus with its first style, and that state change would
    // restyle it and blur what the failing application did.
    widget->setFocusable(false);
    struct Case
    {
        std::string attributes;
        float opacity; // expressions are evaluated before any attribute applies
        std::string error;
    };
    for (const auto& [attributes, opacity, error] : std::vector<Case>{
             {"opacity: 0.5\n!text: 1 +\ncolor: red", 1.0f, "failed to apply style to widget 'faulty': "},
             {"opacity: 0.5\nx: left\ncolor: red", 0.5f,
              "failed to apply style to widget 'faulty': MWML error in '/styles/test.mwui:3': failed to cast node "
              "value 'left' to type 'int'"}}) {
        // One widget serves both rows, so the values of the previous row are put back first.
        widget->setOpacity(1.0f);
        widget->setColor(Color::white);
        std::string text = "Faulty < UIWidget\n";
        for (const std::string& line : stdext::split(attributes, "\n"))
            text += "  " + line + "\n";
        declare(text);
        const std::string log = capturingLog([&] { widget->setStyle("Faulty"); });
        EXPECT_THAT(log, HasSubstr(error)) << attributes;
        EXPECT_FLOAT_EQ(widget->getOpacity(), opacity) << attributes;
        EXPECT_EQ(widget->getColor(), Color::white) << attributes;
        // The first application did not complete.
        EXPECT_TRUE(widget->isFirstOnStyle()) << attributes;
        // PropUpdatingStyle has to be off again although the application ended early.
        EXPECT_FALSE(widget->hasProperty(PropUpdatingStyle)) << attributes;
    }
}

TEST_F(StyleApplication, StateStylesApplyWhileTheirConditionsHold)
{
    struct Case
    {
        // The words are separated by spaces and must hold together; "!" negates the one it
        // precedes. Case does not matter. An unknown word such as "sleeping" does not hold, so
        // "!sleeping" does, and an empty condition holds as well.
        std::string conditions;
        std::vector<Fw::WidgetState> states;
        bool applies;
    };
    using enum Fw::WidgetState;
    for (const auto& [conditions, states, applies] :
         std::vector<Case>{{"hover !disabled", {HoverState}, true},
                           {"hover !disabled", {HoverState, DisabledState}, false},
                           {"hover !disabled", {}, false},
                           {"!pressed", {}, true},
                           {"!pressed", {PressedState}, false},
                           {"HOVER", {HoverState}, true},
                           {"checked on", {CheckedState}, false},
                           {"checked on", {CheckedState, OnState}, true},
                           {"sleeping", {}, false},
                           {"!sleeping", {}, true},
                           {"", {}, true}}) {
        // The base colour is white, so a state style that does not apply, or no longer applies,
        // reads as white.
        const UIWidgetPtr widget = styled(fmt::format("color: white\n${}:\n  color: red", conditions));
        ASSERT_TRUE(widget);
        // States are set one by one on a widget that is already styled. With hover and then
        // disabled, "hover !disabled" holds after the first and no longer after the second, so the
        // row also covers leaving a state style.
        for (const auto state : states)
            widget->setState(state, true);
        EXPECT_EQ(widget->getColor(), applies ? Color::red : Color::white) << '"' << conditions << '"';
        widget->destroy();
    }
}

TEST_F(StyleApplication, OfTwoMatchingStateStylesTheLaterWins)
{
    for (const bool hoverFirst : {true, false}) {
        const std::string hover = "$hover:\n  color: red\n";
        const std::string enabled = "$!disabled:\n  color: blue\n";
        // Once the widget is hovered both conditions hold, and only the order in the text differs
        // between the two rounds: with "$hover" first, the later "$!disabled" paints it blue.
        const UIWidgetPtr widget = styled(hoverFirst ? hover + enabled : enabled + hover);
        widget->setState(Fw::HoverState, true);
        EXPECT_EQ(widget->getColor(), hoverFirst ? Color::blue : Color::red);
        widget->destroy();
    }
}

TEST_F(StyleApplication, LeavingAStateRestoresOnlyWhatTheStyleItselfDefines)
{
    const UIWidgetPtr widget = styled("rect: 0 0 10 10\ncolor: white\n$hover:\n  color: red\n  opacity: 0.5");
    // The point lies inside the 10 by 10 rectangle, while (50, 50) further down lies outside it.
    // Moving the mouse alone changes nothing: the hover state follows in updateHoveredWidget.
    m_mouse = {5, 5};
    g_ui.updateHoveredWidget(true);
    ASSERT_TRUE(widget->isHovered());
    EXPECT_EQ(widget->getColor(), Color::red);
    EXPECT_FLOAT_EQ(widget->getOpacity(), 0.5f);

    m_mouse = {50, 50};
    g_ui.updateHoveredWidget(true);
    ASSERT_FALSE(widget->isHovered());
    // The style has a "color" of its own to go back to, but no "opacity" outside "$hover", so the
    // 0.5 stays.
    EXPECT_EQ(widget->getColor(), Color::white);
    EXPECT_FLOAT_EQ(widget->getOpacity(), 0.5f);
}

TEST_F(StyleApplication, AStateChangedByAnAttributeRestylesOnceAfterTheApplication)
{
    const UIWidgetPtr widget = make(root(), "w");
    widget->setStyleFromNode(document("W\n  $on:\n    color: red\n  $checked:\n    opacity: 0.5\n")->at(0));
    // The focus that the first style gave has restyled the widget.
    poll();
    recordApplications(widget);

    // The first state change queues one update instead of a nested application; the second, while that one is
    // queued, updates at once, with both states.
    widget->applyStyle(document("Partial\n  checked: true\n  on: true\n")->at(0));
    EXPECT_TRUE(widget->hasProperty(PropStyleUpdatePending));
    // Both state styles arrive in one application recorded as "$checked": the red comes from
    // "$on", the opacity from "$checked". It precedes "Partial" because it ran while the attribute
    // "on" of that node was being applied.
    EXPECT_EQ(trail(), "$checked Partial");
    EXPECT_EQ(widget->getColor(), Color::red);
    EXPECT_FLOAT_EQ(widget->getOpacity(), 0.5f);

    // The queued update runs once.
    poll();
    EXPECT_FALSE(widget->hasProperty(PropStyleUpdatePending));
    // Reading the trail also empties it, so this is only what the queued update added.
    EXPECT_EQ(trail(), "$checked");
    poll();
    EXPECT_EQ(trail(), "");
}

TEST_F(StyleApplication, StateStylesThatFlipTheirOwnStatesStopInsteadOfRestylingForEver)
{
    const UIWidgetPtr widget = make(root(), "flipper");
    widget->setFocusable(false);
    std::string log = capturingLog([&] {
        // Each block makes the other one match: unchecked sets checked, checked clears it again.
        // Without a limit the restyling would not end.
        widget->setStyleFromNode(
            document("Flip\n  $!checked:\n    checked: true\n  $checked:\n    checked: false\n")->at(0));
        poll();
    });
    EXPECT_THAT(log, HasSubstr("stopped restyling widget 'flipper': its state styles keep changing its states"));

    // Later state changes restyle again; with a restyle queued they nest, and the nesting stops as well.
    widget->mergeStyle(document("Calm\n  $on:\n    opacity: 0.5\n")->at(0));
    log = capturingLog([&] {
        widget->applyStyle(document("Switch\n  on: true\n")->at(0));
        poll();
    });
    // The "$on" style took effect even though the restyling was cut short.
    EXPECT_FLOAT_EQ(widget->getOpacity(), 0.5f);
    EXPECT_THAT(log, HasSubstr("stopped restyling widget 'flipper'"));
}

TEST_F(StyleApplication, SettingAStyleByNameAppliesACopy)
{
    // The expression matters here: applying a style rewrites "!opacity" to "opacity" in its node.
    // If the widget used the declared node itself, widgets created later would find a computed
    // value instead of the expression.
    declare("Label < UIWidget\n  !opacity: 0.5\n");
    const UIWidgetPtr widget = make(root(), "w");
    widget->setStyle("Label");
    EXPECT_EQ(widget->getStyleName(), "Label");
    EXPECT_FLOAT_EQ(widget->getOpacity(), 0.5f);
    EXPECT_NE(widget->getStyle(), g_ui.getStyle("Label"));
    EXPECT_TRUE(g_ui.getStyle("Label")->get("!opacity"));

    const std::string log = capturingLog([&] { widget->setStyle("Nope"); });
    EXPECT_THAT(log, HasSubstr("unable to retrieve style 'Nope': not a defined style"));
    // An unknown name is logged and leaves the current style in place.
    EXPECT_EQ(widget->getStyleName(), "Label");
    widget->setStyle("UIButton");
    EXPECT_EQ(widget->getStyleName(), "UIButton");
}

TEST_F(StyleApplication, MergingKeepsTheStyleNameAndSource)
{
    declare("Label < UIWidget\n  color: red\n");
    const UIWidgetPtr widget = g_ui.createWidget("Label", root());
    // Taken before the merge, because the merged node comes from another document, "/other.mwui".
    const std::string source = widget->getStyle()->source();
    widget->mergeStyle(document("Extra\n  opacity: 0.5\n  color: blue\n", "/other.mwui")->at(0));
    EXPECT_EQ(widget->getStyleName(), "Label");
    EXPECT_EQ(widget->getStyle()->source(), source);
    // The merged value is written into the widget's style as well as applied, so a later restyle
    // keeps the blue.
    EXPECT_EQ(widget->getStyle()->valueAt<std::string>("color"), "blue");
    EXPECT_EQ(widget->getColor(), Color::blue);
    EXPECT_FLOAT_EQ(widget->getOpacity(), 0.5f);
}

TEST_F(StyleApplication, MergingIntoAWidgetWithoutAStyleStartsFromAnEmptyOne)
{
    const UIWidgetPtr widget = make(root(), "bare");
    widget->mergeStyle(document("Extra\n  opacity: 0.5\n  $on:\n    color: red\n")->at(0));
    ASSERT_TRUE(widget->getStyle());
    // The name "Extra" of the merged node is not taken over.
    EXPECT_EQ(widget->getStyleName(), "");
    EXPECT_FLOAT_EQ(widget->getOpacity(), 0.5f);
    // The red shows that the "$on" block was stored in the new style, not merely looked at during
    // the merge.
    widget->setOn(true);
    EXPECT_EQ(widget->getColor(), Color::red);
}

TEST_F(StyleApplication, ANodeWithoutChildrenIsNotApplied)
{
    const UIWidgetPtr widget = make(root(), "w");
    recordApplications(widget);
    widget->applyStyle(MWMLNode::create("Empty"));
    EXPECT_EQ(trail(), "");
    // An empty node does not use up the first application, which also decides about focus and Lua
    // functions.
    EXPECT_TRUE(widget->isFirstOnStyle());
    widget->applyStyle(document("Full\n  opacity: 1\n")->at(0));
    EXPECT_EQ(trail(), "Full");
    EXPECT_FALSE(widget->isFirstOnStyle());
}

TEST_F(StyleApplication, TheFirstStyleFocusesAWidgetAsItsParentsPolicyAsks)
{
    struct Case
    {
        Fw::AutoFocusPolicy policy;
        std::string focusedAfterEach; // the focused child after each of a, b and c took its first style
    };
    // With the "first" policy a takes the focus and keeps it. With "last" a has it, then b takes
    // it over, and c cannot, which gives "abb".
    for (const auto& [policy, focusedAfterEach] :
         std::vector<Case>{{Fw::AutoFocusNone, "---"}, {Fw::AutoFocusFirst, "aaa"}, {Fw::AutoFocusLast, "abb"}}) {
        const UIWidgetPtr parent = make(root(), "parent");
        parent->setAutoFocusPolicy(policy);
        std::string focused;
        for (const auto& child : makeChildren(parent, "abc")) {
            // c cannot take the focus.
            if (child->getId() == "c") child->setFocusable(false);
            child->applyStyle(document("First\n  opacity: 1\n")->at(0));
            // Only the first style focuses.
            child->applyStyle(document("Second\n  opacity: 1\n")->at(0));
            focused += parent->getFocusedChild() ? parent->getFocusedChild()->getId() : "-";
        }
        EXPECT_EQ(focused, focusedAfterEach) << static_cast<int>(policy);
        parent->destroy();
    }
}

TEST_F(StyleApplication, LuaFunctionsAreSetByTheFirstStyleAndLuaValuesByEveryApplication)
{
    run("level = 1");
    // "@" takes a function body and "&" an expression. "#ff0000" is no Lua expression and arrives
    // as that very string.
    const UIWidgetPtr widget = styled(R"(@onAnswer: return 40 + 2
&level: level * 10
&tint: #ff0000
$on:
  @onAnswer: return 0
  &level: level * 100)");
    ASSERT_TRUE(widget);
    expose("w", widget);
    EXPECT_EQ(eval("w:onAnswer()"), "42");
    EXPECT_EQ(eval("w.level"), "10");
    EXPECT_EQ(eval("w.tint"), "#ff0000");

    run("level = 2");
    // The "$on" block now applies with level 2, so "&level" gives 2 * 100 = 200. Its "@onAnswer"
    // is passed over, since this is not the first style, and the function still answers 42.
    widget->setOn(true);
    EXPECT_EQ(eval("w:onAnswer()"), "42");
    EXPECT_EQ(eval("w.level"), "200");
}

TEST_F(StyleApplication, ScriptsApplyAndMergeStyles)
{
    // mergeStyle stores its values in the widget's style and applyStyle does not: the opacity can
    // be read from getStyle() while the colour is nil there, although the widget is red. Widths
    // and heights are taken as text with a unit or as plain numbers.
    run(R"(
        local widget = UIWidget.create()
        g_ui.getRootWidget():addChild(widget)
        widget:setStyle('UIButton')
        widget:mergeStyle({ opacity = 0.5 })
        widget:applyStyle({ color = 'red' })
        table.insert(trail, widget:getStyleName())
        table.insert(trail, widget:getOpacity())
        table.insert(trail, widget:getStyle().opacity)
        table.insert(trail, tostring(widget:getStyle().color))
        widget:setWidth('120px')
        widget:setHeight(30)
        table.insert(trail, widget:getWidth() .. 'x' .. widget:getHeight())
    )");
    EXPECT_EQ(trail(), "UIButton 0.5 0.5 nil 120x30");
    EXPECT_EQ(root()->getLastChild()->getColor(), Color::red);
}

} // namespace
