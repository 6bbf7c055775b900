/*
 * Decides when a layout pass runs: at once through update(), or from a deferred event when one is
 * asked for during a pass. The derived class's internalUpdate does the placing.
 */
#include "framework/ui/layouts/uilayout.h"

#include "framework/app/eventdispatcher.h"
#include "framework/ui/uiwidget.h"

#include <utility>

UILayout::~UILayout() = default;

void UILayout::update()
{
    if (!m_parentWidget || m_updateDisabled != 0) return;
    if (m_updating) {
        updateLater();
        return;
    }
    // The widget may let go of its layout while the pass calls into Lua.
    const auto keepAlive = static_self_cast<UILayout>();
    const UIWidgetPtr parent = m_parentWidget;
    const bool scheduledBefore = m_updateScheduled;
    m_updating = true;
    internalUpdate();
    // Only a pass requested during this unsettled one is dropped; one scheduled earlier still
    // runs.
    if (!lastPassSettled() && !scheduledBefore && m_updateScheduled) m_dropScheduledPass = true;
    // The updating flag is still set here, so a pass requested by this call is postponed too.
    parent->onLayoutUpdate();
    m_updating = false;
}

void UILayout::updateLater()
{
    if (m_updateDisabled != 0 || !m_parentWidget) return;
    if (m_updateScheduled) {
        // A request from outside a pass still wants the pass that an unsettled pass asked for.
        if (!m_updating) m_dropScheduledPass = false;
        return;
    }
    g_dispatcher.deferEvent([self = static_self_cast<UILayout>()] {
        // Cleared before the pass, so that requests made during it can schedule another.
        self->m_updateScheduled = false;
        if (std::exchange(self->m_dropScheduledPass, false)) return;
        self->update();
    });
    m_updateScheduled = true;
}

void UILayout::resizeParentLater(int32_t size, bool height)
{
    g_dispatcher.deferEvent([parent = m_parentWidget, size, height] {
        if (parent->isDestroyed()) return;
        Rect rect = parent->getRect();
        // The last coordinate is inclusive: from y1 = 10, a size of 20 gives y2 = 29.
        if (height)
            rect.y2 = rect.y1 + size - 1;
        else
            rect.x2 = rect.x1 + size - 1;
        parent->setRect(rect);
    });
}

void UILayout::applyStyle(const MWMLNodePtr&) {}

void UILayout::addWidget(const UIWidgetPtr&) {}

void UILayout::removeWidget(const UIWidgetPtr&) {}
