/*
 * Passes widget events on to Lua fields of the same name; the handlers that return a bool give
 * back the script's answer. Some do native work first: a geometry change wraps text again and
 * rebinds children, a visibility change rebinds the widget, left presses drive the double click
 * timer, and a click may look up the text under the mouse.
 */
#include "framework/luaengine/luacallfield.h"
#include "framework/ui/uiwidget.h"

namespace {
// Two left presses this close together make a double click.
constexpr int64_t kDoubleClickMillis = 200;
} // namespace

void UIWidget::onGeometryChange(const Rect& oldRect, const Rect& newRect)
{
    // Wrapping depends on the size alone, so a widget that merely moved keeps its text layout.
    if (hasProperty(PropTextWrap) && oldRect.size() != newRect.size()) updateText();
    // The loop runs over a copy, so it stays valid if rebinding a child leads to a change in
    // m_children.
    const UIWidgetList children = m_children;
    // Anchored children are left to their anchors. Hidden ones are skipped here and catch up in
    // onVisibilityChange.
    for (const auto& child : children)
        if (!child->isAnchored() && !child->hasState(Fw::HiddenState)) child->bindRectToParent();
    // The script gets the new rect first and the old one second, the reverse of this method's own
    // parameters.
    callLuaField("onGeometryChange", newRect, oldRect);
    repaint();
}

void UIWidget::onLayoutUpdate()
{
    callLuaField("onLayoutUpdate");
}

void UIWidget::onFocusChange(bool focused, Fw::FocusReason reason)
{
    callLuaField("onFocusChange", focused, reason);
}

void UIWidget::onChildFocusChange(const UIWidgetPtr& focusedChild, const UIWidgetPtr& unfocusedChild,
                                  Fw::FocusReason reason)
{
    callLuaField("onChildFocusChange", focusedChild, unfocusedChild, reason);
}

void UIWidget::onHoverChange(bool hovered)
{
    callLuaField("onHoverChange", hovered);
}

void UIWidget::onVisibilityChange(bool visible)
{
    if (!isAnchored()) bindRectToParent();
    callLuaField("onVisibilityChange", visible);
}

bool UIWidget::onDragEnter(const Point& mousePos)
{
    return callLuaField<bool>("onDragEnter", mousePos);
}

bool UIWidget::onDragLeave(const UIWidgetPtr& droppedWidget, const Point& mousePos)
{
    return callLuaField<bool>("onDragLeave", droppedWidget, mousePos);
}

bool UIWidget::onDragMove(const Point& mousePos, const Point& mouseMoved)
{
    return callLuaField<bool>("onDragMove", mousePos, mouseMoved);
}

bool UIWidget::onDrop(const UIWidgetPtr& draggedWidget, const Point& mousePos)
{
    return callLuaField<bool>("onDrop", draggedWidget, mousePos);
}

bool UIWidget::onKeyText(const std::string& keyText)
{
    return callLuaField<bool>("onKeyText", keyText);
}

bool UIWidget::onKeyDown(Fw::Key keyCode, int32_t keyboardModifiers)
{
    return callLuaField<bool>("onKeyDown", keyCode, keyboardModifiers);
}

bool UIWidget::onKeyPress(Fw::Key keyCode, int32_t keyboardModifiers, int32_t autoRepeatTicks)
{
    return callLuaField<bool>("onKeyPress", keyCode, keyboardModifiers, autoRepeatTicks);
}

bool UIWidget::onKeyUp(Fw::Key keyCode, int32_t keyboardModifiers)
{
    return callLuaField<bool>("onKeyUp", keyCode, keyboardModifiers);
}

bool UIWidget::onMousePress(const Point& mousePos, Fw::MouseButton button)
{
    if (button == Fw::MouseLeftButton) {
        // Only left presses touch the timer. A second press 200 ms after the first still counts as
        // a double click; at 201 ms it restarts the timer as a new first press.
        if (m_clickTimer.isStopped() || m_clickTimer.ticksElapsed() > kDoubleClickMillis) {
            m_clickTimer.restart();
        } else {
            // A double click the script handles ends here: onMousePress is not called for that
            // press and m_lastClickPosition keeps the earlier point.
            if (onDoubleClick(mousePos)) return true;
            // A third press starts over.
            m_clickTimer.stop();
        }
        m_lastClickPosition = mousePos;
    }
    return callLuaField<bool>("onMousePress", mousePos, button);
}

bool UIWidget::onMouseRelease(const Point& mousePos, Fw::MouseButton button)
{
    return callLuaField<bool>("onMouseRelease", mousePos, button);
}

bool UIWidget::onMouseMove(const Point& mousePos, const Point& mouseMoved)
{
    return callLuaField<bool>("onMouseMove", mousePos, mouseMoved);
}

bool UIWidget::onMouseWheel(const Point& mousePos, Fw::MouseWheelDirection direction)
{
    return callLuaField<bool>("onMouseWheel", mousePos, direction);
}

bool UIWidget::onClick(const Point& mousePos)
{
    // The text lookup is made only for widgets that listen for it, and an empty result means no
    // onTextClick. The answer of onTextClick is dropped, so onClick follows either way.
    if (m_eventListeners & EVENT_TEXT_CLICK) {
        if (const std::string text = getTextByPos(mousePos); !text.empty())
            callLuaField<bool>("onTextClick", text, mousePos);
    }
    return callLuaField<bool>("onClick", mousePos);
}

bool UIWidget::onDoubleClick(const Point& mousePos)
{
    return callLuaField<bool>("onDoubleClick", mousePos);
}

void UIWidget::onTextHoverChange(const std::string& text, bool hovered)
{
    callLuaField("onTextHoverChange", text, hovered);
}
