/*
 * Connects a widget with two layouts: its own, which places its children, and its parent's, which
 * places the widget itself. setLayout exchanges the first and moves the children over, and
 * updateLayout runs it and schedules the second. The anchor methods go through getAnchoredLayout
 * to the parent's layout, where the anchors are kept. Without an anchor layout there, adding or
 * removing a single anchor logs an error, while breaking, resetting and reading do nothing or
 * answer with an empty result.
 */
#include "framework/core/logger.h"
#include "framework/stdext/exception.h"
#include "framework/ui/layouts/uianchorlayout.h"
#include "framework/ui/uiwidget.h"

void UIWidget::setLayout(const UILayoutPtr& layout)
{
    if (!layout) throw stdext::exception("attempt to set a nil layout to a widget");
    // Setting the layout again would detach it from this widget and drop the children's anchors.
    if (layout == m_layout) return;

    const UILayoutPtr oldLayout = m_layout;
    // Updates of both layouts are held while the children change over, so that neither runs on
    // half of them.
    if (oldLayout) oldLayout->disableUpdates();
    layout->setParent(self());
    layout->disableUpdates();
    // The loop walks a copy, so it stays valid even if m_children changes meanwhile.
    const UIWidgetList children = m_children;
    for (const auto& child : children) {
        if (oldLayout) oldLayout->removeWidget(child);
        layout->addWidget(child);
    }
    if (oldLayout) {
        oldLayout->enableUpdates();
        oldLayout->setParent(nullptr);
        oldLayout->update();
    }
    layout->enableUpdates();
    // Switched last: whoever reads m_layout during the loop still finds the old one.
    m_layout = layout;
}

void UIWidget::updateLayout()
{
    if (isDestroyed()) return;
    if (m_layout) m_layout->update();
    // The parent places this widget by its size: its pass follows at the end of the poll. A flex pass of the
    // parent places the children itself.
    if (m_parent && !m_parent->m_inFlexLayout && m_parent->m_layout) m_parent->m_layout->updateLater();
}

void UIWidget::updateParentLayout()
{
    if (isDestroyed()) return;
    // Going through the parent runs its layout within this call and leaves the grandparent's for
    // later. A widget without a parent updates itself instead.
    if (m_parent)
        m_parent->updateLayout();
    else
        updateLayout();
}

UIAnchorLayoutPtr UIWidget::getAnchoredLayout() const
{
    if (!m_parent || !m_parent->m_layout || !m_parent->m_layout->isUIAnchorLayout()) return nullptr;
    // The cast relies on the isUIAnchorLayout test above.
    return std::static_pointer_cast<UIAnchorLayout>(m_parent->m_layout);
}

bool UIWidget::isAnchored() const
{
    const UIAnchorLayoutPtr layout = getAnchoredLayout();
    return layout && layout->hasAnchors(this);
}

namespace {
void logNoAnchorLayout(const std::string& id)
{
    g_logger.traceError("cannot add anchors to widget '{}': the parent doesn't use anchors layout", id);
}
} // namespace

void UIWidget::addAnchor(Fw::AnchorEdge anchoredEdge, const std::string& hookedWidgetId, Fw::AnchorEdge hookedEdge)
{
    if (isDestroyed()) return;
    if (const UIAnchorLayoutPtr layout = getAnchoredLayout())
        layout->addAnchor(self(), anchoredEdge, hookedWidgetId, hookedEdge);
    else
        logNoAnchorLayout(m_id);
}

void UIWidget::removeAnchor(Fw::AnchorEdge anchoredEdge)
{
    // Removal is an anchor to "none", so it shares addAnchor's check for destroyed widgets and its
    // error log.
    addAnchor(anchoredEdge, "none", Fw::AnchorNone);
}

void UIWidget::centerIn(const std::string& hookedWidgetId)
{
    if (isDestroyed()) return;
    if (const UIAnchorLayoutPtr layout = getAnchoredLayout())
        layout->centerIn(self(), hookedWidgetId);
    else
        logNoAnchorLayout(m_id);
}

void UIWidget::fill(const std::string& hookedWidgetId)
{
    if (isDestroyed()) return;
    if (const UIAnchorLayoutPtr layout = getAnchoredLayout())
        layout->fill(self(), hookedWidgetId);
    else
        logNoAnchorLayout(m_id);
}

void UIWidget::breakAnchors()
{
    if (const UIAnchorLayoutPtr layout = getAnchoredLayout()) layout->removeAnchors(self());
}

void UIWidget::resetAnchors()
{
    if (const UIAnchorLayoutPtr layout = getAnchoredLayout()) layout->resetAnchors(self());
}

std::vector<Fw::AnchorEdge> UIWidget::getAnchors() const
{
    std::vector<Fw::AnchorEdge> edges;
    const UIAnchorLayoutPtr layout = getAnchoredLayout();
    // A missing layout or group leaves the list empty.
    if (const UIAnchorGroupPtr group = layout ? layout->getAnchorGroup(this) : nullptr)
        for (const auto& anchor : group->getAnchors())
            edges.push_back(anchor->getAnchoredEdge());
    return edges;
}

Fw::AnchorEdge UIWidget::getAnchorType(Fw::AnchorEdge anchoredEdge) const
{
    const UIAnchorLayoutPtr layout = getAnchoredLayout();
    const UIAnchorGroupPtr group = layout ? layout->getAnchorGroup(this) : nullptr;
    const UIAnchorPtr anchor = group ? group->getAnchor(anchoredEdge) : nullptr;
    // The answer is the edge on the other widget: if this left edge is tied to a neighbour's right
    // one, asking for left gives right. AnchorNone stands for a missing layout, group or anchor
    // alike.
    return anchor ? anchor->getHookedEdge() : Fw::AnchorNone;
}
