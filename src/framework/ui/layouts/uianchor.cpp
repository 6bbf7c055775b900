#include "framework/ui/layouts/uianchor.h"

#include "framework/ui/uiwidget.h"

#include <algorithm>

UIAnchor::UIAnchor(Fw::AnchorEdge anchoredEdge, std::string hookedWidgetId, Fw::AnchorEdge hookedEdge)
    : m_anchoredEdge(anchoredEdge), m_hookedEdge(hookedEdge), m_hookedWidgetId(std::move(hookedWidgetId))
{}

UIWidgetPtr UIAnchor::getHookedWidget(const UIWidgetPtr& widget, const UIWidgetPtr& parentWidget)
{
    if (!parentWidget) return nullptr;
    if (m_hookedWidgetId == "parent") return parentWidget;
    if (m_hookedWidgetId == "next") return parentWidget->getChildAfter(widget);
    if (m_hookedWidgetId == "prev") return parentWidget->getChildBefore(widget);
    return parentWidget->getChildById(m_hookedWidgetId);
}

int32_t UIAnchor::getHookedPoint(const UIWidgetPtr& hookedWidget, const UIWidgetPtr& parentWidget)
{
    const bool hooksParent = hookedWidget == parentWidget;
    const Rect rect = hooksParent ? parentWidget->getPaddingRect() : hookedWidget->getRect();
    const Point offset = hooksParent ? parentWidget->getVirtualOffset() : Point();
    switch (m_hookedEdge) {
    case Fw::AnchorTop:
        return rect.y1 - offset.y;
    case Fw::AnchorBottom:
        return rect.y2 - offset.y;
    case Fw::AnchorVerticalCenter:
        return rect.y1 + (rect.y2 - rect.y1) / 2 - offset.y;
    case Fw::AnchorLeft:
        return rect.x1 - offset.x;
    case Fw::AnchorRight:
        return rect.x2 - offset.x;
    case Fw::AnchorHorizontalCenter:
        return rect.x1 + (rect.x2 - rect.x1) / 2 - offset.x;
    case Fw::AnchorNone:
        break;
    }
    return 0;
}

bool UIAnchorGroup::addAnchor(Fw::AnchorEdge anchoredEdge, const std::string& hookedWidgetId, Fw::AnchorEdge hookedEdge)
{
    if (const UIAnchorPtr anchor = getAnchor(anchoredEdge)) {
        if (anchor->getHookedWidgetId() == hookedWidgetId && anchor->getHookedEdge() == hookedEdge) return false;
        anchor->setHook(hookedWidgetId, hookedEdge);
        return true;
    }
    if (hookedWidgetId == "none") return false;
    m_anchors.push_back(std::make_shared<UIAnchor>(anchoredEdge, hookedWidgetId, hookedEdge));
    return true;
}

void UIAnchorGroup::addAnchor(const UIAnchorPtr& anchor)
{
    const auto sameEdge = [&](const UIAnchorPtr& other) {
        return other->getAnchoredEdge() == anchor->getAnchoredEdge();
    };
    const auto it = std::find_if(m_anchors.begin(), m_anchors.end(), sameEdge);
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
