/*
 * Checks how focus moves among the children of a widget, and how presses, keys, drops and grabs
 * are answered. Most event tests expose() a widget to Lua as "w", let run() give it handler
 * functions that append words to a trail, and then call the C++ side directly. Reading trail()
 * joins the words with spaces and empties it, so each comparison covers what happened since the
 * last reading. Time comes from a fake clock that moves with advance(), which makes the
 * double-click limits exact.
 */
#include "uitesting.h"

namespace {

using WidgetFocus = UITest;

// Answers "-" when no child is focused, so a lost focus shows up as a readable mismatch instead of
// a null dereference.
std::string focusedId(const UIWidgetPtr& widget)
{
    return widget->getFocusedChild() ? widget->getFocusedChild()->getId() : "-";
}

// From A, B (focused), C: each row's moves in turn, and where the focus ends after each.
TEST_F(WidgetFocus, FocusMovesForwardAndBackwardWithOrWithoutRotation)
{
    struct Case
    {
        bool forward;
        bool rotate;
        std::vector<std::string> focusAfterEachMove;
    };
    // With rotation the move past C goes on at A, and the one before A at C. Without it the focus
    // stays at the end it has reached, so the second move of those rows changes nothing.
    const std::vector<Case> cases = {
        {true, true, {"C", "A", "B"}},
        {true, false, {"C", "C"}},
        {false, true, {"A", "C", "B"}},
        {false, false, {"A", "A"}},
    };
    for (const auto& c : cases) {
        // Every row gets its own parent and children, so the focus left by one row cannot shift
        // the start of the next.
        const auto parent = make(root());
        const auto children = makeChildren(parent, "ABC");
        parent->focusChild(children[1], Fw::MouseFocusReason);
        for (const auto& expected : c.focusAfterEachMove) {
            if (c.forward)
                parent->focusNextChild(Fw::KeyboardFocusReason, c.rotate);
            else
                parent->focusPreviousChild(Fw::KeyboardFocusReason, c.rotate);
            EXPECT_EQ(focusedId(parent), expected) << c.forward << c.rotate;
        }
    }
}

TEST_F(WidgetFocus, SearchesSkipChildrenThatCannotTakeFocus)
{
    const auto parent = make(root());
    const auto children = makeChildren(parent, "ABCDE");
    // Disabled, hidden and not focusable are three separate reasons to be passed over. Between A
    // and E no child is left that can take the focus.
    children[1]->setEnabled(false);
    children[2]->hide();
    children[3]->setFocusable(false);
    // No child has the focus yet, so the forward search begins with the first one.
    parent->focusNextChild(Fw::KeyboardFocusReason, false);
    EXPECT_EQ(focusedId(parent), "A");
    parent->focusNextChild(Fw::KeyboardFocusReason, false);
    EXPECT_EQ(focusedId(parent), "E");
    // With A out as well, a search that rotates comes all the way round to E, and the focus must
    // stay there instead of being cleared.
    children[0]->setFocusable(false);
    // The only eligible child is the focused one.
    parent->focusNextChild(Fw::KeyboardFocusReason, true);
    parent->focusPreviousChild(Fw::KeyboardFocusReason, true);
    EXPECT_EQ(focusedId(parent), "E");
}

TEST_F(WidgetFocus, FocusEventsNameBothChildrenAndTheReason)
{
    const auto parent = make(root(), "p");
    const auto children = makeChildren(parent, "ab");
    for (const auto& widget : {parent, children[0], children[1]}) {
        // The global is pointed at each widget in turn and the functions are stored on the widget
        // itself, so one script serves all three.
        expose("w", widget);
        run(R"(
            function w.onFocusChange(self, focused, reason)
                table.insert(trail, self:getId() .. ':' .. tostring(focused) .. reason)
            end
            function w.onChildFocusChange(self, focused, unfocused, reason)
                table.insert(trail, 'child:' .. (focused and focused:getId() or 'nil') .. ','
                                    .. (unfocused and unfocused:getId() or 'nil') .. reason)
            end
        )");
    }
    // The number after each word is the reason: 0 for the mouse, 1 for the keyboard and 2 for the
    // one that focus() gives.
    parent->focusChild(children[0], Fw::MouseFocusReason);
    EXPECT_EQ(trail(), "a:true0 child:a,nil0");
    // Focusing the child that already has the focus raises no event.
    parent->focusChild(children[0], Fw::MouseFocusReason);
    EXPECT_EQ(trail(), "");
    // The order matters to handlers: the new child hears of its gain first, then the old one of
    // its loss, and the parent's event with both children comes last.
    children[1]->focus();
    EXPECT_EQ(trail(), "b:true2 a:false2 child:b,a2");
    // A null child clears the focus. The parent's event then carries nil as the focused child, and
    // the child that lost the focus keeps the reason of the loss.
    parent->focusChild(nullptr, Fw::KeyboardFocusReason);
    EXPECT_EQ(trail(), "b:false1 child:nil,b1");
    EXPECT_EQ(children[1]->getLastFocusReason(), Fw::KeyboardFocusReason);
}

TEST_F(WidgetFocus, FocusMovesByItselfWhenTheFocusedChildGoesAway)
{
    const auto parent = make(root());
    const auto children = makeChildren(parent, "ABC");
    parent->focusChild(children[2], Fw::MouseFocusReason);
    // Hiding C hands the focus back to B, the child before it. Taking B's focusability away has
    // the same effect and leads to A.
    children[2]->hide();
    EXPECT_EQ(focusedId(parent), "B");
    children[1]->setFocusable(false);
    EXPECT_EQ(focusedId(parent), "A");

    // A widget that becomes focusable takes the focus of a parent that has none.
    parent->focusChild(nullptr, Fw::MouseFocusReason);
    children[1]->setFocusable(true);
    EXPECT_EQ(focusedId(parent), "B");
    // Under this policy the change that gave B the focus above leaves the parent without a focused
    // child. B is switched off first so that it really becomes focusable again.
    parent->setAutoFocusPolicy(Fw::AutoFocusNone);
    parent->focusChild(nullptr, Fw::MouseFocusReason);
    children[1]->setFocusable(false);
    children[1]->setFocusable(true);
    EXPECT_EQ(focusedId(parent), "-");
}

// Left presses with the fake clock: each row's gaps between presses, in milliseconds.
TEST_F(WidgetFocus, TwoLeftPressesWithin200MillisecondsMakeADoubleClick)
{
    struct Case
    {
        std::vector<int64_t> gaps;
        const char* heard;
    };
    // The limit is inclusive: a gap of 200 pairs and 201 does not. A double click uses the pair
    // up, so in the row 150, 100 the third press is a plain one although it follows the second
    // closely, and with three gaps of 100 the fourth press pairs with the third. When it is not
    // handled, the double click is followed by the ordinary press event.
    const std::vector<Case> cases = {
        {{}, "press"},
        {{150}, "press double press"},
        {{150, 100}, "press double press press"},
        {{250}, "press press"},
        {{200}, "press double press"},
        {{201}, "press press"},
        {{100, 100, 100}, "press double press press double press"},
    };
    for (const auto& c : cases) {
        const auto widget = make(root());
        expose("w", widget);
        run(R"(
            function w.onMousePress(self, pos, button) table.insert(trail, 'press') end
            function w.onDoubleClick(self, pos) table.insert(trail, 'double') end
        )");
        widget->onMousePress({1, 1}, Fw::MouseLeftButton);
        for (const int64_t gap : c.gaps) {
            advance(gap);
            widget->onMousePress({1, 1}, Fw::MouseLeftButton);
        }
        EXPECT_EQ(trail(), c.heard) << c.gaps.size();
        // The clock runs on from row to row. A second in between puts the last press of a row well
        // outside the limit for the first press of the next.
        advance(1000);
    }
}

TEST_F(WidgetFocus, AHandledDoubleClickEndsThePress)
{
    const auto widget = make(root());
    expose("w", widget);
    // The press handler accepts positions with x == 1 alone, so the return values below tell which
    // handler decided.
    run(R"(
        function w.onMousePress(self, pos, button) table.insert(trail, 'press' .. button); return pos.x == 1 end
        function w.onDoubleClick(self, pos) table.insert(trail, 'double'); return true end
    )");
    EXPECT_TRUE(widget->onMousePress({1, 1}, Fw::MouseLeftButton));
    advance(100);
    // A right press touches neither the double-click timer nor the last click position.
    EXPECT_FALSE(widget->onMousePress({9, 9}, Fw::MouseRightButton));
    EXPECT_EQ(widget->getLastClickPosition(), Point(1, 1));
    advance(50);
    // This comes 150 ms after the first left press, so it is a double click in spite of the right
    // press between them. As its handler returns true, onMousePress is not called and the last
    // click position stays at 1, 1.
    EXPECT_TRUE(widget->onMousePress({5, 5}, Fw::MouseLeftButton));
    EXPECT_EQ(trail(), "press1 press2 double");
    EXPECT_EQ(widget->getLastClickPosition(), Point(1, 1));
}

TEST_F(WidgetFocus, EventSlotsAnswerWhatTheirLuaFieldAnswers)
{
    const auto widget = make(root());
    const auto other = make(root(), "other");
    expose("w", widget);
    // Each handler returns true just for the arguments expected of it, so a true answer proves
    // both that the values reached Lua and that the result came back.
    run(R"(
        function w.onKeyDown(self, key, modifiers) return key == 65 and modifiers == 1 end
        function w.onKeyPress(self, key, modifiers, ticks) return ticks == 30 end
        function w.onKeyText(self, text) return text == 'a' end
        function w.onMouseWheel(self, pos, direction) return direction == 2 end
        function w.onDrop(self, dragged, pos) return dragged:getId() == 'other' end
        function w.onClick(self, pos) table.insert(trail, 'click ' .. pos.x) return true end
    )");
    EXPECT_TRUE(widget->onKeyDown(Fw::KeyA, Fw::KeyboardCtrlModifier));
    EXPECT_FALSE(widget->onKeyDown(Fw::KeyA, Fw::KeyboardAltModifier));
    EXPECT_TRUE(widget->onKeyPress(Fw::KeyA, 0, 30));
    EXPECT_TRUE(widget->onKeyText("a"));
    // Neither this event nor onDragEnter has a handler on the widget, and without one the answer
    // is false.
    EXPECT_FALSE(widget->onKeyUp(Fw::KeyA, 0));
    EXPECT_TRUE(widget->onMouseWheel({}, Fw::MouseWheelDown));
    EXPECT_TRUE(widget->onDrop(other, {}));
    EXPECT_FALSE(widget->onDragEnter({}));
    // Outside every text span, only "onClick" hears the click.
    EXPECT_TRUE(widget->onClick({7, 0}));
    EXPECT_EQ(trail(), "click 7");
}

TEST_F(WidgetFocus, GrabsPassTheReceiversAndUngrabsOnlyReturnTheirOwn)
{
    const auto a = make(root());
    const auto b = make(root());
    a->grabMouse();
    b->grabKeyboard();
    EXPECT_EQ(g_ui.getMouseReceiver(), a);
    EXPECT_EQ(g_ui.getKeyboardReceiver(), b);
    // Each widget tries to release what the other one holds. Neither call may have an effect, or a
    // widget could cut off another's grab.
    b->ungrabMouse();
    a->ungrabKeyboard();
    EXPECT_EQ(g_ui.getMouseReceiver(), a);
    EXPECT_EQ(g_ui.getKeyboardReceiver(), b);
    a->ungrabMouse();
    b->ungrabKeyboard();
    EXPECT_FALSE(g_ui.isMouseGrabbed());
    EXPECT_FALSE(g_ui.isKeyboardGrabbed());
}

} // namespace
