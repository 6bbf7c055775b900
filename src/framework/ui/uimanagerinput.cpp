#include "framework/ui/uimanager.h"
#include "framework/ui/uiwidget.h"

#include <algorithm>
#include <cmath>

namespace {
// How far the mouse must move from the press point, in pixels, before a draggable widget starts dragging.
constexpr float kDragThreshold = 4.0f;

bool reachesDragThreshold(const Point& from, const Point& to)
{
    const auto dx = static_cast<float>(to.x - from.x);
    const auto dy = static_cast<float>(to.y - from.y);
    return std::sqrt(dx * dx + dy * dy) >= kDragThreshold;
}

// Offers the event to each target in turn until one handles it.
template <class Offer> bool offerInOrder(const UIWidgetList& targets, Offer offer)
{
    return std::any_of(targets.begin(), targets.end(), offer);
}
} // namespace

void UIManager::inputEvent(const InputEvent& event)
{
    if (!m_rootWidget) return;
    // Handlers may grab or release the keyboard while the event travels.
    const UIWidgetPtr keyboardReceiver = m_keyboardReceiver;
    switch (event.type) {
    case Fw::KeyTextInputEvent:
        keyboardReceiver->routeKeyText(event.keyText);
        break;
    case Fw::KeyDownInputEvent:
        keyboardReceiver->routeKeyDown(event.keyCode, event.keyboardModifiers);
        break;
    case Fw::KeyPressInputEvent:
        keyboardReceiver->routeKeyPress(event.keyCode, event.keyboardModifiers, event.autoRepeatTicks);
        break;
    case Fw::KeyUpInputEvent:
        keyboardReceiver->routeKeyUp(event.keyCode, event.keyboardModifiers);
        break;
    case Fw::MousePressInputEvent:
        onMousePress(event);
        break;
    case Fw::MouseReleaseInputEvent:
        onMouseRelease(event);
        break;
    case Fw::MouseMoveInputEvent:
        onMouseMove(event);
        break;
    case Fw::MouseWheelInputEvent:
        onMouseWheel(event);
        break;
    default:
        break;
    }
}

void UIManager::onMousePress(const InputEvent& event)
{
    const UIWidgetPtr receiver = m_mouseReceiver;
    UIWidgetList targets;
    receiver->collectMouseTargets(event.mousePos, targets, false);

    if (event.mouseButton == Fw::MouseLeftButton && !receiver->isHidden()) {
        UIWidgetPtr pressed = receiver->recursiveGetChildByPos(event.mousePos, true);
        if (pressed && pressed->isDisabled()) pressed = nullptr;
        if (!pressed || !pressed->isOnHtml())
            changePressedWidget(pressed, event.mousePos, true);
        else
            changePressedWidgets(targets, event.mousePos, true);
    }

    // A disabled widget is pressed by nothing, but the widgets under the point still hear the press.
    offerInOrder(targets, [&](const UIWidgetPtr& target) {
        target->focusUpwards(Fw::MouseFocusReason);
        return target->onMousePress(event.mousePos, event.mouseButton);
    });
}

void UIManager::onMouseRelease(const InputEvent& event)
{
    const bool leftButton = event.mouseButton == Fw::MouseLeftButton;
    bool handled = false;
    if (m_draggingWidget && leftButton) handled = changeDraggingWidget(nullptr, event.mousePos);

    if (!handled) {
        UIWidgetList targets;
        m_mouseReceiver->collectMouseTargets(event.mousePos, targets, false);
        // The pressed widget hears its release first, even when the mouse has left it.
        if (const UIWidgetPtr pressed = m_pressedWidget) {
            targets.erase(std::remove(targets.begin(), targets.end(), pressed), targets.end());
            targets.insert(targets.begin(), pressed);
        }
        offerInOrder(targets, [&](const UIWidgetPtr& target) {
            return target->onMouseRelease(event.mousePos, event.mouseButton);
        });
    }

    // A drop takes the place of the click.
    if (m_pressedWidget && leftButton) {
        if (!m_pressedWidget->isOnHtml())
            changePressedWidget(nullptr, event.mousePos, !handled);
        else
            changePressedWidgets({}, event.mousePos, !handled);
    }
}

void UIManager::onMouseMove(const InputEvent& event)
{
    const Point& mousePos = event.mousePos;
    if (m_pressedWidget && m_pressedWidget->isDraggable() && m_draggingWidget != m_pressedWidget &&
        reachesDragThreshold(m_pressedWidget->getLastClickPosition(), mousePos)) {
        // The drag starts where the mouse was before this move.
        changeDraggingWidget(m_pressedWidget, mousePos - event.mouseMoved);
    }

    updateHoveredWidget(true);
    updateHoveredText(true);

    if (const UIWidgetPtr dragging = m_draggingWidget; dragging && dragging->onDragMove(mousePos, event.mouseMoved))
        return;
    if (const UIWidgetPtr pressed = m_pressedWidget; pressed && pressed->onMouseMove(mousePos, event.mouseMoved))
        return;

    UIWidgetList targets;
    m_mouseReceiver->collectMoveTargets(mousePos, targets);
    offerInOrder(targets, [&](const UIWidgetPtr& target) { return target->onMouseMove(mousePos, event.mouseMoved); });
}

void UIManager::onMouseWheel(const InputEvent& event)
{
    // The wheel scrolls what lies under the mouse, even while another widget holds the mouse.
    UIWidgetList targets;
    m_rootWidget->collectMouseTargets(event.mousePos, targets, false);
    offerInOrder(targets,
                 [&](const UIWidgetPtr& target) { return target->onMouseWheel(event.mousePos, event.wheelDirection); });
}
