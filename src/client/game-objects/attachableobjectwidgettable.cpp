/*
 * Tracks the widgets hung on map objects and destroys them on removal. remove erases the entry
 * before it calls destroy, so a nested call for the same widget returns false and stops there.
 */
#include "client/game-objects/attachableobjectwidgettable.h"

#include "framework/ui/uiwidget.h"

#include <vector>

AttachedWidgetTable g_attachedWidgets;

bool AttachedWidgetTable::remove(const UIWidgetPtr& widget)
{
    if (m_widgets.erase(widget) == 0) return false;
    if (!widget->isDestroyed()) widget->destroy();
    return true;
}

void AttachedWidgetTable::destroyAll()
{
    // Destroying a widget detaches it, which changes the table.
    const std::vector<UIWidgetPtr> widgets(m_widgets.begin(), m_widgets.end());
    for (const UIWidgetPtr& widget : widgets)
        if (!widget->isDestroyed()) widget->destroy();
}
