/*
 * Lets go of a destroyed widget in the manager's input state, and reports widgets that something
 * still holds afterwards. Teardown enters through onWidgetDestroy, which clears the roles the
 * widget had and, with live reload on, queues it in m_destroyedWidgets. One timer serves the whole
 * queue: checkDestroyedWidgets takes it over after a garbage collection, and a second step
 * collects again before it counts references.
 */
#include "framework/app/eventdispatcher.h"
#include "framework/core/logger.h"
#include "framework/core/modules/modulemanager.h"
#include "framework/luaengine/luainterface.h"
#include "framework/ui/uimanager.h"
#include "framework/ui/uiwidget.h"

#include <algorithm>

namespace {
void eraseWidget(UIWidgetList& list, const UIWidgetPtr& widget)
{
    list.erase(std::remove(list.begin(), list.end(), widget), list.end());
}
} // namespace

void UIManager::onWidgetDestroy(const UIWidgetPtr& widget)
{
    // Both receivers fall back to the root, which ends a grab the widget still held.
    if (widget == m_keyboardReceiver) m_keyboardReceiver = m_rootWidget;
    if (widget == m_mouseReceiver) m_mouseReceiver = m_rootWidget;
    // Deferred: the destroyed widget stays hovered until the update runs.
    if (widget == m_hoveredWidget) {
        updateHoveredWidget();
        updateHoveredText();
    }
    if (widget == m_pressedWidget) changePressedWidget(nullptr, {}, true);
    if (widget == m_draggingWidget) changeDraggingWidget(nullptr, {});
    if (widget->isOnHtml()) {
        eraseWidget(m_hoveredWidgets, widget);
        eraseWidget(m_pressedWidgets, widget);
    }

    // With live reload, a widget that scripts still hold after their module went away is reported.
    if (!g_modules.isAutoReloadEnabled() || widget == m_rootWidget || !m_rootWidget) return;
    m_destroyedWidgets.push_back(widget);
    // A pending check also covers this widget, because the check takes the whole queue when it
    // runs: a widget added 900 ms into the wait is looked at 100 ms later.
    if (m_referenceCheckEvent && !m_referenceCheckEvent->isExecuted()) return;
    m_referenceCheckEvent = g_dispatcher.scheduleEvent([this] { checkDestroyedWidgets(); }, 1000);
}

void UIManager::checkDestroyedWidgets()
{
    g_lua.collectGarbage();
    // Emptying the member here makes later destructions start a batch of their own.
    UIWidgetList widgets = std::exchange(m_destroyedWidgets, {});
    g_dispatcher.scheduleEvent([widgets = std::move(widgets)] { reportDestroyedWidgetReferences(widgets); }, 1);
}

void UIManager::reportDestroyedWidgetReferences(const UIWidgetList& widgets)
{
    g_lua.collectGarbage();
    for (const auto& widget : widgets) {
        const long owners = widget.use_count();
        // The list accounts for one reference itself, so a count of 3 is logged as 2 left.
        if (owners != 1)
            g_logger.warning("widget '{}' destroyed but still have {} reference(s) left", widget->getId(), owners - 1);
    }
}
