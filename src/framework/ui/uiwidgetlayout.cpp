#include "framework/ui/uianchorlayout.h"
#include "framework/ui/uiwidget.h"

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
    if (m_parent)
        m_parent->updateLayout();
    else
        updateLayout();
}

UIAnchorLayoutPtr UIWidget::getAnchoredLayout() const
{
    if (!m_parent || !m_parent->m_layout || !m_parent->m_layout->isUIAnchorLayout()) return nullptr;
    return std::static_pointer_cast<UIAnchorLayout>(m_parent->m_layout);
}

bool UIWidget::isAnchored() const
{
    const UIAnchorLayoutPtr layout = getAnchoredLayout();
    return layout && layout->hasAnchors(this);
}
