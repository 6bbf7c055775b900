/*
 * Routes input through the widget tree by recursion. Key events go down the focused children
 * first, and a widget's own handler runs only when none of them returned true. The two collect
 * methods call no handler here: they append to a shared list, descendants before their ancestors.
 * Focus travels the other way, from a widget up to the root.
 */
#include "framework/ui/uiwidget.h"

namespace {
bool takesInput(const UIWidgetPtr& child)
{
    return child->isExplicitlyEnabled() && child->isExplicitlyVisible();
}

// Offers a key event to the focused children that take input, in child order, until one handles it. The
// children are gathered first: a handler may change the tree.
template <class Offer> bool offerToFocusedChildren(const UIWidgetList& children, Offer offer)
{
    UIWidgetList focused;
    for (const auto& child : children)
        if (takesInput(child) && child->isFocused()) focused.push_back(child);
    for (const auto& child : focused)
        if (offer(child)) return true;
    return false;
}
} // namespace

bool UIWidget::routeKeyText(const std::string& keyText)
{
    if (offerToFocusedChildren(m_children, [&](const UIWidgetPtr& child) { return child->routeKeyText(keyText); }))
        return true;
    return onKeyText(keyText);
}

bool UIWidget::routeKeyDown(Fw::Key keyCode, int32_t keyboardModifiers)
{
    if (offerToFocusedChildren(
            m_children, [&](const UIWidgetPtr& child) { return child->routeKeyDown(keyCode, keyboardModifiers); }))
        return true;
    return onKeyDown(keyCode, keyboardModifiers);
}

bool UIWidget::routeKeyPress(Fw::Key keyCode, int32_t keyboardModifiers, int32_t autoRepeatTicks)
{
    if (offerToFocusedChildren(m_children, [&](const UIWidgetPtr& child) {
            return child->routeKeyPress(keyCode, keyboardModifiers, autoRepeatTicks);
        }))
        return true;
    // Each widget applies its own delay, after its children declined: with a delay of 500, ticks
    // of 0 and 500 reach the handler, 1 to 499 do not.
    if (autoRepeatTicks != 0 && autoRepeatTicks < m_autoRepeatDelay) return false;
    return onKeyPress(keyCode, keyboardModifiers, autoRepeatTicks);
}

bool UIWidget::routeKeyUp(Fw::Key keyCode, int32_t keyboardModifiers)
{
    if (offerToFocusedChildren(m_children,
                               [&](const UIWidgetPtr& child) { return child->routeKeyUp(keyCode, keyboardModifiers); }))
        return true;
    return onKeyUp(keyCode, keyboardModifiers);
}

bool UIWidget::collectMouseTargets(const Point& point, UIWidgetList& targets, bool checkContainsPoint)
{
    if (isClipping() && !containsPaddingPoint(point)) return false;
    bool childTookPoint = false;
    // Last child first; the first to return true hides the siblings before it from the point.
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        if (!takesInput(*it)) continue;
        if ((*it)->collectMouseTargets(point, targets, true)) {
            childTookPoint = true;
            break;
        }
    }
    // Without clipping a child can take a point outside this widget, which then stays unlisted but
    // passes the answer on.
    if (checkContainsPoint && !containsPoint(point)) return childTookPoint;
    targets.push_back(self());
    // A phantom, non-draggable widget is listed yet may return false, so the search continues
    // among its siblings.
    return childTookPoint || isDraggable() || (!isPhantom() && !isOnHtml());
}

void UIWidget::collectMoveTargets(const Point& point, UIWidgetList& targets)
{
    if (containsPaddingPoint(point)) {
        for (const auto& child : m_children)
            if (takesInput(child) && child->containsPoint(point)) child->collectMoveTargets(point, targets);
    }
    // Added untested: the caller checks containment for children only.
    targets.push_back(self());
}

void UIWidget::focusUpwards(Fw::FocusReason reason)
{
    if (isDestroyed() || !m_parent) return;
    // Held locally, so the climb continues from this parent even if focusChild changes m_parent.
    const UIWidgetPtr parent = m_parent;
    if (isFocusable()) parent->focusChild(self(), reason);
    parent->focusUpwards(reason);
}
