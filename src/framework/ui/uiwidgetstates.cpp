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

bool UIWidget::inheritedState(Fw::WidgetState state, bool parentValue) const
{
    switch (state) {
    case Fw::ActiveState:
        // The root, having no parent, counts as focused.
        return hasProperty(PropEnabled) && (!m_parent || (m_parent->m_focusedChild.get() == this && parentValue));
    case Fw::DisabledState:
        return !hasProperty(PropEnabled) || (m_parent && parentValue);
    case Fw::HiddenState:
        return !hasProperty(PropVisible) || (m_parent && parentValue);
    default:
        return hasState(state);
    }
}

bool UIWidget::parentState(Fw::WidgetState state) const
{
    if (!m_parent) return false;
    // An attached parent's bit is kept current by the spreading; the top of a tree, never attached, may
    // still hold the bits it was made with, and has no ancestors to walk.
    if (m_parent->m_parent && !m_parent->isDestroyed()) return m_parent->hasState(state);
    return m_parent->inheritedState(state, false);
}

bool UIWidget::computeState(Fw::WidgetState state, bool htmlValue) const
{
    const auto childCount = [this] { return m_parent ? static_cast<int32_t>(m_parent->m_children.size()) : 0; };
    switch (state) {
    case Fw::ActiveState:
    case Fw::DisabledState:
    case Fw::HiddenState:
        return inheritedState(state, parentState(state));
    case Fw::FocusState:
        return m_parent && m_parent->m_focusedChild.get() == this;
    case Fw::HoverState:
        if (m_htmlNode) return htmlValue;
        return g_ui.getHoveredWidget().get() == this && !hasState(Fw::DisabledState);
    case Fw::PressedState:
        if (m_htmlNode) return htmlValue;
        return g_ui.getPressedWidget().get() == this;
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
    applyState(state, computeState(state, htmlValue));
}

void UIWidget::applyState(Fw::WidgetState state, bool value)
{
    const bool spreads = state == Fw::ActiveState || state == Fw::DisabledState || state == Fw::HiddenState;
    // Children take a new value only: an unchanged bit, or a widget without children, needs no walk (and no
    // stack of levels, which would cost an allocation per state a new widget computes).
    if (!spreads || value == hasState(state) || m_children.empty()) {
        storeState(state, value);
        return;
    }
    // An inherited state reaches every level of the subtree, children before their parent, and a script can
    // nest widgets as deep as it likes: the walk keeps its own stack so that the native one stays bounded.
    struct Level
    {
        UIWidget* widget;
        UIWidgetPtr keepAlive;
        bool value;
        UIWidgetList children;
        size_t next;
    };
    std::vector<Level> levels;
    const auto enter = [&levels, state](UIWidget* widget, UIWidgetPtr keepAlive, bool widgetValue) {
        // The children take the widget's new value before its bit is stored.
        UIWidgetList children = widgetValue != widget->hasState(state) ? widget->m_children : UIWidgetList{};
        levels.push_back({widget, std::move(keepAlive), widgetValue, std::move(children), 0});
    };
    enter(this, nullptr, value);
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.children.size()) {
            UIWidget* widget = level.widget;
            const bool widgetValue = level.value;
            const UIWidgetPtr keepAlive = std::move(level.keepAlive);
            levels.pop_back();
            widget->storeState(state, widgetValue);
            continue;
        }
        UIWidgetPtr child = level.children[level.next++];
        if (child->isDestroyed()) continue;
        if (child->m_parent.get() == level.widget) {
            const bool childValue = child->inheritedState(state, level.value);
            UIWidget* raw = child.get();
            enter(raw, std::move(child), childValue);
        } else {
            child->updateState(state);
        }
    }
}

void UIWidget::storeState(Fw::WidgetState state, bool value)
{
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
