#pragma once

#include "framework/ui/declarations.h"

#include <absl/container/flat_hash_set.h>

// The widgets hung on objects of the map, so that one widget hangs on one object only. Detaching
// through it destroys the widget. Logic thread only.
class AttachedWidgetTable
{
public:
    void add(const UIWidgetPtr& widget) { m_widgets.insert(widget); }
    bool isAttached(const UIWidgetPtr& widget) const { return m_widgets.contains(widget); }
    // Forgets the widget and destroys it unless it already is; false when it was not in the table.
    bool remove(const UIWidgetPtr& widget);
    // Destroys every widget still hung; their owners forget them as they go.
    void destroyAll();

private:
    absl::flat_hash_set<UIWidgetPtr> m_widgets;
};

extern AttachedWidgetTable g_attachedWidgets;
