/*
 * Resolves what an anchor hooks to and keeps the set of anchors of one widget. A lookup first
 * turns the hook name into a widget, and that widget then yields the coordinate of the hooked
 * edge. The group holds one anchor per anchored edge by searching for the edge before it adds,
 * which keeps the first anchoring order.
 */
#include "framework/ui/layouts/uianchor.h"

#include "framework/ui/uiwidget.h"

#include <algorithm>

UIAnchor::UIAnchor(Fw::AnchorEdge anchoredEdge, std::string hookedWidgetId, Fw::AnchorEdge hookedEdge)
    : m_anchoredEdge(anchoredEdge), m_hookedEdge(hookedEdge), m_hookedWidgetId(std::move(hookedWidgetId))
{}

UIWidgetPtr UIAnchor::getHookedWidget(const UIWidgetPtr& widget, const UIWidgetPtr& parentWidget)
{
    if (!parentWidget) return nullptr;
    // The reserved words are tested before ids, so a sibling whose id is "next" cannot be hooked
    // by that id.
    if (m_hookedWidgetId == "parent") return parentWidget;
    if (m_hookedWidgetId == "next") return parentWidget->getChildAfter(widget);
    if (m_hookedWidgetId == "prev") return parentWidget->getChildBefore(widget);
    return parentWidget->getChildById(m_hookedWidgetId);
}

// Reads the hooked widget's rect directly, so that widget must not be null and should already be
// placed.
int64_t UIAnchor::getHookedPoint(const UIWidgetPtr& hookedWidget, const UIWidgetPtr& parentWidget)
{
    const bool hooksParent = hookedWidget == parentWidget;
    const Rect& rect = hookedWidget->getRect();
    int64_t x1 = rect.x1, y1 = rect.y1, x2 = rect.x2, y2 = rect.y2;
    if (hooksParent) {
        // The padding rect, less the virtual offset.
        const Point& offset = parentWidget->getVirtualOffset();
        // Both sides move by the offset: x1 100 and x2 300 with paddings of 10 and an offset of 30
        // become 80 and 260.
        x1 += int64_t{parentWidget->getPaddingLeft()} - offset.x;
        x2 -= int64_t{parentWidget->getPaddingRight()} + offset.x;
        y1 += int64_t{parentWidget->getPaddingTop()} - offset.y;
        y2 -= int64_t{parentWidget->getPaddingBottom()} + offset.y;
    }
    switch (m_hookedEdge) {
    case Fw::AnchorTop:
        return y1;
    case Fw::AnchorBottom:
        return y2;
    case Fw::AnchorVerticalCenter:
        // Half the distance is added to the start and truncated: 10 and 21 give 10 + 5 = 15.
        return y1 + (y2 - y1) / 2;
    case Fw::AnchorLeft:
        return x1;
    case Fw::AnchorRight:
        return x2;
    case Fw::AnchorHorizontalCenter:
        return x1 + (x2 - x1) / 2;
    case Fw::AnchorNone:
        break;
    }
    return 0;
}

bool UIAnchorGroup::addAnchor(Fw::AnchorEdge anchoredEdge, const std::string& hookedWidgetId, Fw::AnchorEdge hookedEdge)
{
    if (const UIAnchorPtr anchor = getAnchor(anchoredEdge)) {
        // Reporting no change here spares the layout a needless update.
        if (anchor->getHookedWidgetId() == hookedWidgetId && anchor->getHookedEdge() == hookedEdge) return false;
        anchor->setHook(hookedWidgetId, hookedEdge);
        return true;
    }
    // Tested after the lookup, because "none" must still reach an existing anchor and re-hook it.
    if (hookedWidgetId == "none") return false;
    // Widgets anchor two to four edges: room for four at the first saves the growth steps.
    if (m_anchors.empty()) m_anchors.reserve(4);
    m_anchors.push_back(std::make_shared<UIAnchor>(anchoredEdge, hookedWidgetId, hookedEdge));
    return true;
}

void UIAnchorGroup::addAnchor(const UIAnchorPtr& anchor)
{
    const auto sameEdge = [&](const UIAnchorPtr& other) {
        return other->getAnchoredEdge() == anchor->getAnchoredEdge();
    };
    const auto it = std::find_if(m_anchors.begin(), m_anchors.end(), sameEdge);
    // Overwriting the slot keeps the edge's place in the order.
    if (it != m_anchors.end())
        *it = anchor;
    else
        m_anchors.push_back(anchor);
}

UIAnchorPtr UIAnchorGroup::getAnchor(Fw::AnchorEdge anchoredEdge) const
{
    for (const auto& anchor : m_anchors)
        if (anchor->getAnchoredEdge() == anchoredEdge) return anchor;
    return nullptr;
}
