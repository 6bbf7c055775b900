#include "framework/ui/uimanager.h"

#include "framework/app/eventdispatcher.h"
#include "framework/platform/platformwindow.h"
#include "framework/ui/uiwidget.h"

UIManager g_ui;

Point UIManager::windowMousePosition()
{
    return g_window.getMousePosition();
}

void UIManager::init()
{
    m_rootWidget = std::make_shared<UIWidget>();
    m_rootWidget->setId("root");
    m_mouseReceiver = m_rootWidget;
    m_keyboardReceiver = m_rootWidget;
}

void UIManager::resize(const Size& size)
{
    if (m_rootWidget) m_rootWidget->setRect(Rect(0, 0, size.width(), size.height()));
}

void UIManager::inputEvent(const InputEvent& /*event*/) {}

void UIManager::render(DrawPoolType /*type*/) {}

void UIManager::terminate()
{
    if (m_rootWidget) m_rootWidget->destroy();
    m_mouseReceiver = nullptr;
    m_keyboardReceiver = nullptr;
    m_rootWidget = nullptr;
    m_draggingWidget = nullptr;
    m_hoveredWidget = nullptr;
    m_pressedWidget = nullptr;
    m_destroyedWidgets.clear();
    m_referenceCheckEvent = nullptr;
    m_hoveredWidgets.clear();
    m_pressedWidgets.clear();
    m_hoveredText.clear();
    // Updates queued before now find no root and never run.
    m_hoverUpdatePending = false;
    m_textHoverUpdatePending = false;
}

void UIManager::updateHoveredWidget(bool now)
{
    if (!now) {
        if (m_hoverUpdatePending) return;
        m_hoverUpdatePending = true;
        g_dispatcher.deferEvent([this] { updateHoveredWidget(true); });
        return;
    }
    if (!m_rootWidget) return;
    m_hoverUpdatePending = false;

    UIWidgetPtr hovered = m_rootWidget->recursiveGetChildByPos(m_hooks.mousePosition(), true);
    if (hovered && hovered->hasState(Fw::DisabledState)) hovered = nullptr;
    if (hovered == m_hoveredWidget) return;

    // The manager's field changes first: Hover is computed from it.
    const UIWidgetPtr old = std::exchange(m_hoveredWidget, hovered);
    if (old) {
        old->updateState(Fw::HoverState);
        old->onHoverChange(false);
        if ((old->getEventListeners() & EVENT_TEXT_HOVER) && !m_hoveredText.empty()) {
            old->onTextHoverChange(m_hoveredText, false);
            m_hoveredText.clear();
        }
    }
    if (hovered) {
        hovered->updateState(Fw::HoverState);
        hovered->onHoverChange(true);
    }
}

void UIManager::updateHoveredText(bool now)
{
    if (!m_hoveredWidget) return;
    if (!now) {
        if (m_textHoverUpdatePending) return;
        m_textHoverUpdatePending = true;
        g_dispatcher.deferEvent([this] { updateHoveredText(true); });
        return;
    }
    if (!m_rootWidget) return;
    m_textHoverUpdatePending = false;
    const UIWidgetPtr hovered = m_hoveredWidget;
    if (!(hovered->getEventListeners() & EVENT_TEXT_HOVER)) return;

    std::string text = hovered->getTextByPos(m_hooks.mousePosition());
    if (text == m_hoveredText) return;
    const std::string old = std::exchange(m_hoveredText, std::move(text));
    if (!old.empty()) hovered->onTextHoverChange(old, false);
    if (!m_hoveredText.empty()) hovered->onTextHoverChange(m_hoveredText, true);
}

void UIManager::changePressedWidget(const UIWidgetPtr& widget, const Point& clickPos, bool fireClicks)
{
    const UIWidgetPtr old = std::exchange(m_pressedWidget, widget);
    if (fireClicks && old && !old->hasState(Fw::DisabledState) && old->containsPoint(clickPos)) old->onClick(clickPos);
    if (widget) widget->updateState(Fw::PressedState);
    if (old) old->updateState(Fw::PressedState);
}

bool UIManager::changeDraggingWidget(const UIWidgetPtr& widget, const Point& pos)
{
    const UIWidgetPtr old = std::exchange(m_draggingWidget, nullptr);
    bool handled = false;
    if (old) {
        UIWidgetPtr dropTarget;
        if (pos != Point(0, 0) && m_rootWidget) {
            for (const auto& candidate : m_rootWidget->recursiveGetChildrenByPos(pos)) {
                if (candidate->onDrop(old, pos)) {
                    dropTarget = candidate;
                    break;
                }
            }
        }
        handled = old->onDragLeave(dropTarget, pos);
        old->updateState(Fw::DraggingState);
    }
    if (widget && widget->onDragEnter(pos)) {
        m_draggingWidget = widget;
        widget->updateState(Fw::DraggingState);
        handled = true;
    }
    return handled;
}

void UIManager::onWidgetAppear(const UIWidgetPtr& widget)
{
    if (!widget->containsPoint(m_hooks.mousePosition())) return;
    updateHoveredWidget();
    updateHoveredText();
}

void UIManager::onWidgetDisappear(const UIWidgetPtr& widget)
{
    onWidgetAppear(widget);
}
