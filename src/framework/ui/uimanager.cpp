/*
 * Owns the root widget and tracks which widgets are hovered, pressed and dragged. Mouse and
 * visibility changes lead to the update and change methods, which store the new widget in the
 * manager, then refresh state bits and call the widgets' handlers. Hover updates can be deferred
 * through g_dispatcher, with a pending flag that merges repeated requests. Document widgets are
 * tracked as whole chains under the mouse, others one at a time. The static functions at the top
 * forward to the window, texture and shader managers.
 */
#include "framework/ui/uimanager.h"

#include "framework/app/eventdispatcher.h"
#include "framework/graphics/shaders/shadermanager.h"
#include "framework/graphics/textures/texture.h"
#include "framework/graphics/textures/texturemanager.h"
#include "framework/platform/platformwindow.h"
#include "framework/ui/uiwidget.h"

#include <algorithm>

UIManager g_ui;

namespace {
// Compares pointers, so it looks for the same widget object and not for an equal one.
bool listHolds(const UIWidgetList& list, const UIWidgetPtr& widget)
{
    return std::find(list.begin(), list.end(), widget) != list.end();
}
} // namespace

Point UIManager::windowMousePosition()
{
    return g_window.getMousePosition();
}

std::string UIManager::windowClipboardText()
{
    return g_window.getClipboardText();
}

void UIManager::setWindowClipboardText(const std::string& text)
{
    g_window.setClipboardText(text);
}

int32_t UIManager::windowKeyboardModifiers()
{
    return g_window.getKeyboardModifiers();
}

TexturePtr UIManager::textureManagerTexture(const std::string& file)
{
    return g_textures.getTexture(file);
}

Size UIManager::textureSize(const TexturePtr& texture)
{
    // A null texture counts as 0 by 0, so callers need no check of their own.
    return texture ? texture->getSize() : Size(0, 0);
}

PainterShaderProgramPtr UIManager::shaderManagerShader(const std::string& name)
{
    return g_shaders.getShader(name);
}

void UIManager::init()
{
    m_rootWidget = std::make_shared<UIWidget>();
    m_rootWidget->setPositionType(PositionRelative);
    m_rootWidget->setId("root");
    m_mouseReceiver = m_rootWidget;
    m_keyboardReceiver = m_rootWidget;
}

void UIManager::terminate()
{
    // Destroyed while the manager's fields are still set; the references are dropped only
    // afterwards.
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

void UIManager::resize(const Size& size)
{
    // Only the size changes; the root keeps its position.
    if (m_rootWidget) m_rootWidget->setRect(Rect(m_rootWidget->getPosition(), size));
}

void UIManager::updateHoveredWidget(bool now)
{
    if (!now) {
        // Several requests before the deferred run queue a single event, which reads the mouse
        // position when it runs and not when it was asked for.
        if (m_hoverUpdatePending) return;
        m_hoverUpdatePending = true;
        g_dispatcher.deferEvent([this] { updateHoveredWidget(true); });
        return;
    }
    if (!m_rootWidget) return;
    m_hoverUpdatePending = false;

    const Point mousePos = m_hooks.mousePosition();
    UIWidgetPtr hovered = m_rootWidget->recursiveGetChildByPos(mousePos, true);
    if (hovered && hovered->isOnHtml()) {
        UIWidgetList chain;
        m_mouseReceiver->collectMouseTargets(mousePos, chain, false);
        changeHoveredWidgets(chain);
    } else if (!m_hoveredWidgets.empty()) {
        // Leaving the document unhovers its chain, which would otherwise keep its Hover states.
        changeHoveredWidgets({});
    }
    // A disabled widget counts as no hovered widget. This comes after the chain update, which does
    // its own check for disabled widgets.
    if (hovered && hovered->hasState(Fw::DisabledState)) hovered = nullptr;
    if (hovered == m_hoveredWidget) return;

    // The manager's field changes first: Hover is computed from it. A document widget's hover follows the
    // chain under the mouse, which has told it already.
    const UIWidgetPtr old = std::exchange(m_hoveredWidget, hovered);
    if (old) {
        if (!old->isOnHtml()) {
            old->updateState(Fw::HoverState);
            old->onHoverChange(false);
        }
        if ((old->getEventListeners() & EVENT_TEXT_HOVER) && !m_hoveredText.empty()) {
            old->onTextHoverChange(m_hoveredText, false);
            m_hoveredText.clear();
        }
    }
    if (hovered && !hovered->isOnHtml()) {
        hovered->updateState(Fw::HoverState);
        hovered->onHoverChange(true);
    }
}

// Tells only the difference between the two chains: going from A, B to B, C, A is unhovered, C is
// hovered and B hears nothing. Widgets leave in reverse chain order, before the new ones enter in
// chain order.
void UIManager::changeHoveredWidgets(const UIWidgetList& chain)
{
    // The old list is moved out into a local, which keeps its widgets alive and the loop valid
    // even if a handler changes the member.
    const UIWidgetList old = std::exchange(m_hoveredWidgets, chain);
    for (auto it = old.rbegin(); it != old.rend(); ++it) {
        if (listHolds(chain, *it)) continue;
        (*it)->updateState(Fw::HoverState, false);
        (*it)->onHoverChange(false);
    }
    for (const auto& widget : chain) {
        if (widget->isDisabled() || listHolds(old, widget)) continue;
        widget->updateState(Fw::HoverState, true);
        widget->onHoverChange(true);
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
    // A local reference keeps the widget alive and the same for both calls below, even if a
    // handler changes the hovered widget.
    const UIWidgetPtr hovered = m_hoveredWidget;
    if (!(hovered->getEventListeners() & EVENT_TEXT_HOVER)) return;

    std::string text = hovered->getTextByPos(m_hooks.mousePosition());
    if (text == m_hoveredText) return;
    // The member holds the new text before either call. Moving from "a" to "b" reports "a" with
    // false, then "b" with true; an empty text is not reported.
    const std::string old = std::exchange(m_hoveredText, std::move(text));
    if (!old.empty()) hovered->onTextHoverChange(old, false);
    if (!m_hoveredText.empty()) hovered->onTextHoverChange(m_hoveredText, true);
}

void UIManager::changePressedWidget(const UIWidgetPtr& widget, const Point& clickPos, bool fireClicks)
{
    // Swapped first because the Pressed state is computed from this field. The click handler of
    // the old widget therefore already sees the new one as pressed.
    const UIWidgetPtr old = std::exchange(m_pressedWidget, widget);
    // A click needs the release to fall inside the widget that was pressed, and that widget to be
    // enabled still.
    if (fireClicks && old && !old->hasState(Fw::DisabledState) && old->containsPoint(clickPos)) old->onClick(clickPos);
    if (widget) widget->updateState(Fw::PressedState);
    if (old) old->updateState(Fw::PressedState);
}

void UIManager::changePressedWidgets(const UIWidgetList& widgets, const Point& clickPos, bool fireClicks)
{
    const UIWidgetList old = std::exchange(m_pressedWidgets, widgets);
    // The first widget of the list also stands as the single pressed widget; an empty list clears
    // it.
    m_pressedWidget = widgets.empty() ? nullptr : widgets.front();
    for (const auto& widget : widgets)
        if (!widget->isDisabled()) widget->updateState(Fw::PressedState, true);
    for (auto it = old.rbegin(); it != old.rend(); ++it) {
        const UIWidgetPtr& widget = *it;
        if (fireClicks && !widget->isDisabled() && widget->containsPoint(clickPos)) widget->onClick(clickPos);
        widget->updateState(Fw::PressedState, false);
    }
}

bool UIManager::changeDraggingWidget(const UIWidgetPtr& widget, const Point& pos)
{
    // The field is empty while the drop and leave handlers run, and the old drag ends completely
    // before a new one may start.
    const UIWidgetPtr old = std::exchange(m_draggingWidget, nullptr);
    bool handled = false;
    if (old) {
        UIWidgetPtr dropTarget;
        // Point (0, 0) means that there is no drop position: no widget is offered the drop, and
        // onDragLeave gets a null target.
        if (pos != Point(0, 0) && m_rootWidget) {
            for (const auto& candidate : m_rootWidget->recursiveGetChildrenByPos(pos)) {
                // The first widget that accepts ends the search, so those after it are not asked.
                if (candidate->onDrop(old, pos)) {
                    dropTarget = candidate;
                    break;
                }
            }
        }
        handled = old->onDragLeave(dropTarget, pos);
        old->updateState(Fw::DraggingState);
    }
    // The widget can refuse the drag by returning false, and then nothing is being dragged.
    if (widget && widget->onDragEnter(pos)) {
        m_draggingWidget = widget;
        widget->updateState(Fw::DraggingState);
        handled = true;
    }
    return handled;
}

void UIManager::onWidgetAppear(const UIWidgetPtr& widget)
{
    // A widget that is not under the mouse cannot change what is hovered, so the tree search is
    // spared.
    if (!widget->containsPoint(m_hooks.mousePosition())) return;
    updateHoveredWidget();
    updateHoveredText();
}

void UIManager::onWidgetDisappear(const UIWidgetPtr& widget)
{
    // The test is the same for both: the mouse lies over the place the widget took up.
    onWidgetAppear(widget);
}
