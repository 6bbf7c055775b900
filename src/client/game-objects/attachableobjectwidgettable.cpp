#include "client/game-objects/attachableobjectwidgettable.h"

#include "framework/ui/uiwidget.h"

AttachedWidgetTable g_attachedWidgets;

bool AttachedWidgetTable::remove(const UIWidgetPtr& widget)
{
    if (m_widgets.erase(widget) == 0) return false;
    if (!widget->isDestroyed()) widget->destroy();
    return true;
}
