/*
 * Feeds hand-made input events straight into the UI manager and checks which widgets hear them, in
 * which order, and what state is left behind. Script handlers write each event into the trail and
 * return the answer a test has chosen, and an answer of true is how a widget takes an event for
 * itself. Tests place widgets, attach listeners, send events and then read the trail, which gives
 * back what was heard since the last reading. The helpers remember the mouse position, because a
 * move event also carries its distance from the previous one.
 */
#include "framework/html/htmlnode.h"
#include "uitesting.h"

#include <initializer_list>

namespace {

// A 200x200 root; widgets report the events they hear into the trail as "<id>.<event>" and answer what the
// test set in `answers` (false by default). Input arrives as the window's input events.
class UIInput : public UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        g_ui.resize({200, 200});
        // The tables are made anew for each test, so an answer does not carry over to the next.
        // The handler records the event before it answers, and a key without an answer is nil,
        // which the comparison with true turns into false.
        run(R"(
            answers = {}
            function listen(widget, event)
                widget[event] = function(self, ...)
                    local key = self:getId() .. '.' .. event
                    table.insert(trail, key)
                    return answers[key] == true
                end
            end)");
    }

    UIWidgetPtr place(const UIWidgetPtr& parent, const std::string& id, const Rect& rect)
    {
        const auto widget = make(parent, id);
        widget->setRect(rect);
        return widget;
    }
    static void listen(const UIWidgetPtr& widget, std::initializer_list<std::string_view> events)
    {
        // The global w is overwritten by each call. That does no harm to earlier listeners, as a
        // handler uses self and its own event name and never reads w again.
        expose("w", widget);
        for (const auto event : events)
            run(fmt::format("listen(w, '{}')", event));
    }
    static void answer(std::string_view key, bool value) { run(fmt::format("answers['{}'] = {}", key, value)); }

    static void send(InputEvent event) { g_ui.inputEvent(event); }
    static InputEvent mouseEvent(Fw::InputEventType type, const Point& pos, Fw::MouseButton button)
    {
        InputEvent event;
        event.reset(type);
        event.mousePos = pos;
        event.mouseButton = button;
        return event;
    }
    void press(const Point& pos, Fw::MouseButton button = Fw::MouseLeftButton)
    {
        m_mouse = pos;
        send(mouseEvent(Fw::MousePressInputEvent, pos, button));
    }
    void release(const Point& pos, Fw::MouseButton button = Fw::MouseLeftButton)
    {
        m_mouse = pos;
        send(mouseEvent(Fw::MouseReleaseInputEvent, pos, button));
    }
    void moveTo(const Point& pos)
    {
        InputEvent event = mouseEvent(Fw::MouseMoveInputEvent, pos, Fw::MouseNoButton);
        // The distance has to be taken before m_mouse is overwritten. After a press at 50,50 a
        // move to 50,51 carries 0,1. Press, release and wheel store their position too, so the
        // distance is right after them as well.
        event.mouseMoved = pos - m_mouse;
        m_mouse = pos;
        send(event);
    }
    void wheel(const Point& pos)
    {
        InputEvent event = mouseEvent(Fw::MouseWheelInputEvent, pos, Fw::MouseNoButton);
        event.wheelDirection = Fw::MouseWheelUp;
        m_mouse = pos;
        send(event);
    }
    // Ticks of 0 stand for the first press of the key; a larger value is the time the key has been
    // held.
    static void key(Fw::InputEventType type, int32_t autoRepeatTicks = 0)
    {
        InputEvent event;
        event.reset(type);
        event.keyCode = Fw::KeyA;
        event.keyText = "a";
        event.autoRepeatTicks = autoRepeatTicks;
        send(event);
    }
};

TEST_F(UIInput, KeysTravelFromTheDeepestFocusedWidgetUpToTheReceiver)
{
    const auto panel = place(root(), "panel", {0, 0, 100, 100});
    const auto edit = place(panel, "edit", {0, 0, 50, 20});
    const auto other = place(panel, "other", {0, 30, 50, 20});
    // Focus is kept per parent: edit is the focused child of panel, and panel that of the root.
    // The two calls together make the chain the keys climb, and other stays outside it until edit
    // is hidden.
    edit->focus();
    panel->focus();
    for (const auto& widget : {root(), panel, edit, other})
        listen(widget, {"onKeyText", "onKeyDown", "onKeyPress", "onKeyUp"});

    key(Fw::KeyDownInputEvent);
    key(Fw::KeyPressInputEvent);
    key(Fw::KeyTextInputEvent);
    key(Fw::KeyUpInputEvent);
    EXPECT_EQ(trail(), "edit.onKeyDown panel.onKeyDown root.onKeyDown edit.onKeyPress panel.onKeyPress "
                       "root.onKeyPress edit.onKeyText panel.onKeyText root.onKeyText edit.onKeyUp panel.onKeyUp "
                       "root.onKeyUp");

    // Once edit answers true the key stops there, so neither panel nor root hears it.
    answer("edit.onKeyPress", true);
    key(Fw::KeyPressInputEvent);
    EXPECT_EQ(trail(), "edit.onKeyPress");

    // A widget that grabs the keyboard hears the keys in place of the root; a hidden child, which passes the
    // focus on, hears none.
    panel->grabKeyboard();
    edit->setVisible(false);
    key(Fw::KeyDownInputEvent);
    EXPECT_EQ(trail(), "other.onKeyDown panel.onKeyDown");
    panel->ungrabKeyboard();
}

TEST_F(UIInput, AHeldKeyRepeatsFromTheAutoRepeatDelayOn)
{
    const auto edit = place(root(), "edit", {0, 0, 50, 20});
    edit->focus();
    edit->setAutoRepeatDelay(500);
    listen(edit, {"onKeyPress"});
    struct Case
    {
        int32_t ticks;
        bool heard;
    };
    // The delay itself counts as reached: with 500 set, 499 is silent and 500 is heard. The first
    // press, at 0, is heard although it lies below the delay.
    for (const Case& c : {Case{0, true}, Case{30, false}, Case{499, false}, Case{500, true}, Case{530, true}}) {
        key(Fw::KeyPressInputEvent, c.ticks);
        EXPECT_EQ(trail(), c.heard ? "edit.onKeyPress" : "") << "ticks " << c.ticks;
    }
}

TEST_F(UIInput, APressOnADisabledWidgetPressesNothingButTheWidgetsUnderItHearIt)
{
    const auto panel = place(root(), "panel", {0, 0, 100, 100});
    const auto button = place(panel, "button", {10, 10, 50, 20});
    // Gives the panel a focused child other than the button, so the check further down shows that
    // the press moved the focus to the button.
    place(panel, "first", {0, 80, 10, 10})->focus();
    listen(button, {"onMousePress", "onClick"});
    listen(panel, {"onMousePress", "onClick"});
    listen(root(), {"onMousePress"});
    button->setEnabled(false);

    press({20, 20});
    EXPECT_EQ(trail(), "panel.onMousePress root.onMousePress");
    // The panel heard the press but did not become the pressed widget in place of the button, so
    // the release that follows gives it no click.
    EXPECT_EQ(g_ui.getPressedWidget(), nullptr);
    EXPECT_TRUE(panel->isFocused());
    release({20, 20});
    EXPECT_EQ(trail(), "");

    button->setEnabled(true);
    press({20, 20});
    EXPECT_EQ(g_ui.getPressedWidget(), button);
    EXPECT_TRUE(button->isPressed());
    EXPECT_TRUE(button->isFocused());
    EXPECT_EQ(trail(), "button.onMousePress panel.onMousePress root.onMousePress");
    answer("button.onMousePress", true);
    // The right press is taken by the button, which now answers true, so panel and root miss it.
    // The left press is still pending, and its release below clicks the button.
    press({21, 20}, Fw::MouseRightButton);
    EXPECT_EQ(trail(), "button.onMousePress");
    release({20, 20});
    EXPECT_EQ(trail(), "button.onClick");
    EXPECT_FALSE(button->isPressed());
}

TEST_F(UIInput, TheRightButtonNeverChangesThePressedWidget)
{
    const auto a = place(root(), "a", {0, 0, 50, 50});
    const auto b = place(root(), "b", {100, 0, 50, 50});
    press({10, 10});
    // The right button goes down and up over b while the left one still holds a: a has to stay
    // pressed, and b must not become so.
    press({110, 10}, Fw::MouseRightButton);
    release({110, 10}, Fw::MouseRightButton);
    EXPECT_EQ(g_ui.getPressedWidget(), a);
    EXPECT_FALSE(b->isPressed());
}

TEST_F(UIInput, TheReleaseGoesToThePressedWidgetFirstAndClicksOnlyInsideIt)
{
    const auto button = place(root(), "button", {10, 10, 50, 20});
    const auto other = place(root(), "other", {100, 10, 50, 20});
    for (const auto& widget : {button, other})
        listen(widget, {"onMouseRelease", "onClick"});
    struct Case
    {
        Point releaseAt;
        const char* expected;
    };
    // The button covers x 10 to 59 and y 10 to 29. A release at 20,20 lies inside and clicks. At
    // 110,20 the button still hears the release first, then other, which lies under the mouse, and
    // neither is clicked. At 180,180 only the pressed button is left to hear it.
    for (const Case& c :
         {Case{{20, 20}, "button.onMouseRelease button.onClick"},
          Case{{110, 20}, "button.onMouseRelease other.onMouseRelease"}, Case{{180, 180}, "button.onMouseRelease"}}) {
        press({20, 20});
        trail();
        moveTo(c.releaseAt);
        release(c.releaseAt);
        EXPECT_EQ(trail(), c.expected) << c.releaseAt;
        EXPECT_EQ(g_ui.getPressedWidget(), nullptr);
    }
}

TEST_F(UIInput, ADraggableWidgetStartsDraggingFourPixelsFromThePressPoint)
{
    const auto item = place(root(), "item", {0, 0, 100, 100});
    item->setDraggable(true);
    expose("item", item);
    run("function item.onDragEnter(self, pos) table.insert(trail, 'enter ' .. pos.x .. ',' .. pos.y) return true end");
    struct Case
    {
        Point offset;
        bool drags;
    };
    // The offsets tell the straight-line distance from other measures. 3,2 is about 3.6 pixels and
    // starts nothing, though its parts add up to 5; 3,3 is about 4.2 and starts a drag, though
    // neither part reaches 4. Exactly 4 is enough, in either direction.
    for (const Case& c :
         {Case{{3, 2}, false}, Case{{-2, 3}, false}, Case{{4, 0}, true}, Case{{0, -4}, true}, Case{{3, 3}, true}}) {
        press({50, 50});
        // This single pixel is below the threshold and makes the previous position differ from the
        // press point. For the offset 4,0 the next move goes to 54,50 with a distance of 4,-1,
        // which leads back to 50,51, the point the drag has to report.
        moveTo({50, 51});
        moveTo(Point(50, 50) + c.offset);
        EXPECT_EQ(g_ui.getDraggingWidget() == item, c.drags) << c.offset;
        EXPECT_EQ(item->isDragging(), c.drags);
        // The drag starts where the mouse was before the move that crossed the threshold.
        EXPECT_EQ(trail(), c.drags ? "enter 50,51" : "") << c.offset;
        // Ends the press and any drag, so the next case starts from nothing.
        release({50, 50});
        EXPECT_EQ(g_ui.getDraggingWidget(), nullptr);
    }
}

TEST_F(UIInput, ADropSuppressesTheReleaseAndTheClickOnlyWhenTheDragLeaveTakesIt)
{
    const auto item = place(root(), "item", {0, 0, 50, 50});
    const auto slot = place(root(), "slot", {100, 0, 50, 50});
    item->setDraggable(true);
    listen(item, {"onMouseRelease", "onClick"});
    expose("item", item);
    expose("slot", slot);
    run(R"(
        function item.onDragEnter() return true end
        function item.onDragLeave(self, target) table.insert(trail, 'leave ' .. (target and target:getId() or 'none')) return answers.leave == true end
        function slot.onDrop(self, dragged) table.insert(trail, 'drop ' .. dragged:getId()) return true end)");

    // The first move goes 10 pixels, past the threshold of 4, so the drag is under way before the
    // mouse reaches the target.
    const auto dragTo = [&](const Point& to) {
        press({10, 10});
        moveTo({20, 10});
        moveTo(to);
        release(to);
        return trail();
    };
    // The slot hears the drop before the item hears that its drag ended. The item still gets its
    // release as the pressed widget, but no click, because 110,10 lies outside it.
    EXPECT_EQ(dragTo({110, 10}), "drop item leave slot item.onMouseRelease");
    // The drop target is no reason to drop the release: only the dragged widget's answer is.
    answer("leave", true);
    EXPECT_EQ(dragTo({110, 10}), "drop item leave slot");
    // Here the item is let go over itself, and the target is none: a dragged widget is not its own
    // drop target. With leave answering true, both the release and the click are held back.
    EXPECT_EQ(dragTo({20, 20}), "leave none");
    answer("leave", false);
    // The same path with leave answering false brings back the release, and the click too, as
    // 20,20 lies inside the item.
    EXPECT_EQ(dragTo({20, 20}), "leave none item.onMouseRelease item.onClick");
}

TEST_F(UIInput, APhantomOnTopLetsThePressThroughUnlessItIsDraggable)
{
    const auto button = place(root(), "button", {10, 10, 50, 20});
    const auto overlay = place(root(), "overlay", {0, 0, 100, 100});
    overlay->setPhantom(true);
    listen(button, {"onMousePress"});
    listen(overlay, {"onMousePress"});

    press({20, 20});
    // The overlay hears the press first, and the button beneath still hears it.
    EXPECT_EQ(trail(), "overlay.onMousePress button.onMousePress");
    release({20, 20});
    // Being draggable makes the overlay stop the press, although it still answers false.
    overlay->setDraggable(true);
    press({20, 20});
    EXPECT_EQ(trail(), "overlay.onMousePress");
}

TEST_F(UIInput, TheWheelGoesToWhatLiesUnderTheMouseEvenWhileAnotherWidgetGrabsIt)
{
    const auto list = place(root(), "list", {0, 0, 100, 100});
    const auto menu = place(root(), "menu", {150, 150, 40, 40});
    listen(list, {"onMouseWheel", "onMousePress"});
    listen(menu, {"onMouseWheel", "onMousePress"});
    menu->grabMouse();
    EXPECT_EQ(eval("g_ui.isMouseGrabbed()"), "true");

    wheel({50, 50});
    press({50, 50});
    // The point 50,50 lies over list and far from menu. The wheel goes by position and reaches
    // list, while the press follows the grab to menu.
    EXPECT_EQ(trail(), "list.onMouseWheel menu.onMousePress");
    menu->ungrabMouse();
    EXPECT_EQ(eval("g_ui.isMouseGrabbed()"), "false");
}

TEST_F(UIInput, AMoveHoversAndReachesThePressedWidgetBeforeTheWidgetsUnderTheMouse)
{
    const auto panel = place(root(), "panel", {0, 0, 100, 100});
    const auto button = place(panel, "button", {10, 10, 30, 30});
    const auto label = place(panel, "label", {60, 10, 30, 30});
    for (const auto& widget : {panel, button, label})
        listen(widget, {"onMouseMove", "onHoverChange"});

    moveTo({20, 20});
    // Among plain widgets the hover belongs to the deepest one, so the panel hears the move but no
    // hover change. Still, isHovered(true) holds for the panel while its child is hovered.
    EXPECT_EQ(trail(), "button.onHoverChange button.onMouseMove panel.onMouseMove");
    EXPECT_TRUE(button->isHovered());
    EXPECT_TRUE(panel->isHovered(true));

    press({20, 20});
    moveTo({70, 20});
    // Both hover changes come before the move itself. The button hears the move first because it
    // is pressed, though the mouse is over the label by now.
    EXPECT_EQ(trail(), "button.onHoverChange label.onHoverChange button.onMouseMove label.onMouseMove "
                       "panel.onMouseMove");
    answer("button.onMouseMove", true);
    moveTo({71, 20});
    // The pressed button takes the move, so label and panel miss it, yet the label keeps its
    // hover: a taken move does not give the hover back to the button.
    EXPECT_EQ(trail(), "button.onMouseMove");
    EXPECT_TRUE(label->isHovered());
    EXPECT_FALSE(button->isHovered());
}

TEST_F(UIInput, DocumentWidgetsAreHoveredAsTheChainUnderTheMouseAndLetItGoWhenTheMouseLeaves)
{
    const auto body = place(root(), "body", {0, 0, 100, 100});
    const auto div = place(body, "div", {10, 10, 50, 50});
    const auto plain = place(root(), "plain", {120, 0, 50, 50});
    // The node is what makes body and div document widgets, which are hovered together as a chain;
    // plain has none and is hovered alone.
    for (const auto& widget : {body, div})
        widget->setHtmlNode(std::make_shared<HtmlNode>());
    for (const auto& widget : {body, div, plain})
        listen(widget, {"onHoverChange"});

    // Each widget hears every change of its hover once, deepest first as the mouse enters.
    moveTo({20, 20});
    EXPECT_TRUE(div->isHovered());
    EXPECT_TRUE(body->isHovered());
    EXPECT_EQ(trail(), "div.onHoverChange body.onHoverChange");
    // At 5,5 the mouse has left div but is still in body, whose hover does not change, so body
    // hears nothing.
    moveTo({5, 5});
    EXPECT_FALSE(div->isHovered());
    EXPECT_TRUE(body->isHovered());
    EXPECT_EQ(trail(), "div.onHoverChange");
    moveTo({130, 10});
    EXPECT_TRUE(plain->isHovered());
    EXPECT_FALSE(div->isHovered());
    EXPECT_FALSE(body->isHovered());
    // The widget that loses the hover hears of it before the one that gains it.
    EXPECT_EQ(trail(), "body.onHoverChange plain.onHoverChange");
}

TEST_F(UIInput, DebugBoxesAreSwitchedFromScripts)
{
    run("g_ui.setDebugBoxesDrawing(true)");
    EXPECT_TRUE(g_ui.isDrawingDebugBoxes());
    EXPECT_EQ(eval("g_ui.isDrawingDebugBoxes()"), "true");
    // The flag belongs to the shared g_ui, so it is switched off again through the same script
    // call.
    run("g_ui.setDebugBoxesDrawing(false)");
    EXPECT_FALSE(g_ui.isDrawingDebugBoxes());
}

} // namespace
