/*
 * Maintains the anchor groups of a layout's widgets and runs the pass that places them. Edits that
 * change something ask for an update, while emptying a group does not. A pass works on a snapshot
 * of the groups and uses their updated flags to place widgets that are still waiting.
 */
#include "framework/ui/layouts/uianchorlayout.h"

#include "framework/ui/uiwidget.h"

void UIAnchorLayout::addAnchor(const UIWidgetPtr& widget, Fw::AnchorEdge anchoredEdge,
                               const std::string& hookedWidgetId, Fw::AnchorEdge hookedEdge)
{
    if (!widget) return;
    if (anchorGroupFor(widget).addAnchor(anchoredEdge, hookedWidgetId, hookedEdge)) update();
}

UIAnchorGroup& UIAnchorLayout::anchorGroupFor(const UIWidgetPtr& widget)
{
    UIAnchorGroupPtr& group = m_anchorGroups[widget];
    if (!group) group = std::make_shared<UIAnchorGroup>();
    // The reference is to the shared group, not to the map slot, so a rehash of the map does not
    // invalidate it.
    return *group;
}

void UIAnchorLayout::removeAnchors(const UIWidgetPtr& widget)
{
    if (m_anchorGroups.erase(widget) != 0) update();
}

void UIAnchorLayout::resetAnchors(const UIWidgetPtr& widget)
{
    if (const UIAnchorGroupPtr group = getAnchorGroup(widget.get())) group->clear();
}

void UIAnchorLayout::centerIn(const UIWidgetPtr& widget, const std::string& hookedWidgetId)
{
    // Each axis is a separate anchor and may ask for its own update.
    addAnchor(widget, Fw::AnchorHorizontalCenter, hookedWidgetId, Fw::AnchorHorizontalCenter);
    addAnchor(widget, Fw::AnchorVerticalCenter, hookedWidgetId, Fw::AnchorVerticalCenter);
}

void UIAnchorLayout::fill(const UIWidgetPtr& widget, const std::string& hookedWidgetId)
{
    addAnchor(widget, Fw::AnchorLeft, hookedWidgetId, Fw::AnchorLeft);
    addAnchor(widget, Fw::AnchorRight, hookedWidgetId, Fw::AnchorRight);
    addAnchor(widget, Fw::AnchorTop, hookedWidgetId, Fw::AnchorTop);
    addAnchor(widget, Fw::AnchorBottom, hookedWidgetId, Fw::AnchorBottom);
}

UIAnchorGroupPtr UIAnchorLayout::getAnchorGroup(const UIWidget* widget) const
{
    const auto it = m_anchorGroups.find(widget);
    return it == m_anchorGroups.end() ? nullptr : it->second;
}

void UIAnchorLayout::addWidget(const UIWidgetPtr&)
{
    update();
}

void UIAnchorLayout::removeWidget(const UIWidgetPtr& widget)
{
    // A widget without a group causes no update.
    removeAnchors(widget);
}

bool UIAnchorLayout::internalUpdate()
{
    m_passMetCycle = false;
    m_passGroups.assign(m_anchorGroups.begin(), m_anchorGroups.end());
    // All flags are cleared before the first placement, because placing one widget may place
    // others it hangs on; the next loop then skips those.
    for (const auto& [widget, group] : m_passGroups)
        group->setUpdated(false);
    bool changed = false;
    for (const auto& [widget, group] : m_passGroups)
        if (!group->isUpdated()) changed |= updateWidget(widget, group);
    // Releases the widgets and groups the snapshot kept alive during the pass.
    m_passGroups.clear();
    return changed;
}
