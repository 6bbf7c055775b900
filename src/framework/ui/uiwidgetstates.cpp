#include "framework/app/eventdispatcher.h"
#include "framework/platform/platform.h"
#include "framework/ui/uimanager.h"
#include "framework/ui/uiwidget.h"

bool UIWidget::setState(Fw::WidgetState state, bool on)
{
    if (state == Fw::InvalidState) return false;
    const uint32_t oldStates = m_states;
    if (on)
        m_states |= static_cast<uint32_t>(state);
    else
        m_states &= ~static_cast<uint32_t>(state);
    if (m_states == oldStates) return false;
    updateStyle();
    return true;
}

bool UIWidget::computeState(Fw::WidgetState state, bool htmlValue) const
{
    const auto childCount = [this] { return m_parent ? static_cast<int32_t>(m_parent->m_children.size()) : 0; };
    switch (state) {
    case Fw::ActiveState:
        // The root, having no parent, counts as focused.
        for (const UIWidget* widget = this; widget; widget = widget->m_parent.get()) {
            if (!widget->hasProperty(PropEnabled)) return false;
            if (widget->m_parent && widget->m_parent->m_focusedChild.get() != widget) return false;
        }
        return true;
    case Fw::FocusState:
        return m_parent && m_parent->m_focusedChild.get() == this;
    case Fw::HoverState:
        if (m_htmlNode) return htmlValue;
        return g_ui.getHoveredWidget().get() == this && !hasState(Fw::DisabledState);
    case Fw::PressedState:
        if (m_htmlNode) return htmlValue;
        return g_ui.getPressedWidget().get() == this;
    case Fw::DisabledState:
        for (const UIWidget* widget = this; widget; widget = widget->m_parent.get())
            if (!widget->hasProperty(PropEnabled)) return true;
        return false;
    case Fw::FirstState:
        return m_parent && m_childIndex == 1;
    case Fw::MiddleState:
        return !m_parent || (m_childIndex != 1 && m_childIndex != childCount());
    case Fw::LastState:
        return m_parent && m_childIndex == childCount();
    case Fw::AlternateState:
        return m_parent && m_parent->listsChild(this) && m_childIndex % 2 == 1;
    case Fw::DraggingState:
        return g_ui.getDraggingWidget().get() == this;
    case Fw::HiddenState:
        for (const UIWidget* widget = this; widget; widget = widget->m_parent.get())
            if (!widget->hasProperty(PropVisible)) return true;
        return false;
    case Fw::MobileState:
        return g_platform.isMobile();
    default:
        return hasState(state);
    }
}

void UIWidget::updateState(Fw::WidgetState state, bool htmlValue)
{
    if (isDestroyed()) return;
    // Checked and On are the widget's own: setChecked and setOn keep them.
    if (state == Fw::CheckedState || state == Fw::OnState) return;

    const bool value = computeState(state, htmlValue);
    const bool spreads = state == Fw::ActiveState || state == Fw::DisabledState || state == Fw::HiddenState;
    if (spreads && value != hasState(state)) {
        const UIWidgetList children = m_children;
        for (const auto& child : children)
            child->updateState(state);
    }
    if (!setState(state, value)) return;
    if (state == Fw::DisabledState && !value && hasState(Fw::HoverState))
        g_ui.updateHoveredWidget();
    else if (state == Fw::HiddenState)
        onVisibilityChange(!value);
}

void UIWidget::updateStates()
{
    if (isDestroyed()) return;
    for (int32_t state = Fw::ActiveState; state < Fw::LastWidgetState; state <<= 1)
        updateState(static_cast<Fw::WidgetState>(state));
}

void UIWidget::updateChildrenIndexStates()
{
    if (isDestroyed() || hasProperty(PropIndexStatesPending)) return;
    setProperty(PropIndexStatesPending, true);
    g_dispatcher.deferEvent([widget = self()] {
        const UIWidgetList children = widget->m_children;
        for (const auto& child : children) {
            child->updateState(Fw::FirstState);
            child->updateState(Fw::MiddleState);
            child->updateState(Fw::LastState);
            child->updateState(Fw::AlternateState);
        }
        widget->setProperty(PropIndexStatesPending, false);
    });
}

bool UIWidget::isHovered(bool includeChildren) const
{
    return hasState(Fw::HoverState) || (includeChildren && isChildHovered());
}
