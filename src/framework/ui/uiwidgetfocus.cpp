/*
 * Tracks which child of a widget has the focus and lets a widget claim mouse or keyboard input.
 * The parent holds the focus: focus, focusNextChild and focusPreviousChild all end in focusChild,
 * which swaps the pointer, refreshes the states and then notifies the new child, the old child and
 * itself, in that order. Grabs are registered with g_ui.
 */
#include "framework/core/logger.h"
#include "framework/ui/uimanager.h"
#include "framework/ui/uiwidget.h"

#include <algorithm>

bool UIWidget::canTakeFocus(const UIWidgetPtr& child)
{
    return child->hasProperty(PropFocusable) && child->hasProperty(PropEnabled) && !child->hasState(Fw::HiddenState);
}

void UIWidget::focus()
{
    if (!isFocusable() || isDestroyed()) return;
    if (m_parent) m_parent->focusChild(self(), Fw::ActiveFocusReason);
}

void UIWidget::focusChild(const UIWidgetPtr& child, Fw::FocusReason reason)
{
    // A null child is allowed and takes the focus away from the current one. Focusing the child
    // that already has it raises no events.
    if (isDestroyed() || child == m_focusedChild) return;
    if (child && !hasChild(child)) {
        g_logger.error("attempt to focus an unknown child in a UIWidget");
        return;
    }

    // The swap comes before the state updates and handlers, so they already find the new child in
    // m_focusedChild. The local pointer keeps the old one at hand for its own notice.
    const UIWidgetPtr oldFocused = std::exchange(m_focusedChild, child);
    if (child) {
        child->setLastFocusReason(reason);
        child->updateState(Fw::FocusState);
        child->updateState(Fw::ActiveState);
        child->onFocusChange(true, reason);
    }
    if (oldFocused) {
        oldFocused->setLastFocusReason(reason);
        oldFocused->updateState(Fw::FocusState);
        oldFocused->updateState(Fw::ActiveState);
        oldFocused->onFocusChange(false, reason);
    }
    // At least one of the two is set here, since equal pointers were turned away at the top.
    onChildFocusChange(child, oldFocused, reason);
}

namespace {
// The children after the focused one, then those before it, without the focused one; all of them in order
// when nothing is focused.
UIWidgetList turnedAround(UIWidgetList children, const UIWidgetPtr& focused)
{
    const auto it = std::find(children.begin(), children.end(), focused);
    if (!focused || it == children.end()) return children;
    // With children A, B, C, D and B focused this yields C, D, A. The list came in by value, so
    // m_children keeps its order.
    UIWidgetList turned(std::next(it), children.end());
    turned.insert(turned.end(), children.begin(), it);
    return turned;
}
} // namespace

void UIWidget::focusNextChild(Fw::FocusReason reason, bool rotate)
{
    if (isDestroyed()) return;
    UIWidgetPtr candidate;
    if (rotate) {
        for (const auto& child : turnedAround(m_children, m_focusedChild)) {
            if (canTakeFocus(child)) {
                candidate = child;
                break;
            }
        }
    } else {
        // Without rotate the search ends at the last child, so when that one has the focus nothing
        // changes. With nothing focused it starts at the first child.
        auto it = std::find(m_children.begin(), m_children.end(), m_focusedChild);
        it = (m_focusedChild && it != m_children.end()) ? std::next(it) : m_children.begin();
        for (; it != m_children.end(); ++it) {
            if (canTakeFocus(*it) && *it != m_focusedChild) {
                candidate = *it;
                break;
            }
        }
    }
    // When no child qualifies, the focus stays where it is instead of being cleared.
    if (candidate && candidate != m_focusedChild) focusChild(candidate, reason);
}

void UIWidget::focusPreviousChild(Fw::FocusReason reason, bool rotate)
{
    if (isDestroyed()) return;
    UIWidgetPtr candidate;
    if (rotate) {
        // The reversed list makes the same helper walk backwards: from B in A, B, C, D it tries A,
        // then D, then C.
        for (const auto& child : turnedAround(getReverseChildren(), m_focusedChild)) {
            if (canTakeFocus(child)) {
                candidate = child;
                break;
            }
        }
    } else {
        auto it = std::find(m_children.rbegin(), m_children.rend(), m_focusedChild);
        it = (m_focusedChild && it != m_children.rend()) ? std::next(it) : m_children.rbegin();
        for (; it != m_children.rend(); ++it) {
            if (canTakeFocus(*it) && *it != m_focusedChild) {
                candidate = *it;
                break;
            }
        }
    }
    if (candidate && candidate != m_focusedChild) focusChild(candidate, reason);
}

void UIWidget::grabMouse()
{
    if (!isDestroyed()) g_ui.setMouseReceiver(self());
}

void UIWidget::ungrabMouse()
{
    // Checking the current receiver first keeps a widget from ending a grab that another one has
    // taken since.
    if (g_ui.getMouseReceiver().get() == this) g_ui.resetMouseReceiver();
}

void UIWidget::grabKeyboard()
{
    if (!isDestroyed()) g_ui.setKeyboardReceiver(self());
}

void UIWidget::ungrabKeyboard()
{
    // The keyboard receiver is separate from the mouse receiver, so releasing one leaves the other
    // in place.
    if (g_ui.getKeyboardReceiver().get() == this) g_ui.resetKeyboardReceiver();
}
