#include "framework/ui/uiwidget.h"

// The HTML layout fills in these operations; they concern only widgets of a document.

void UIWidget::refreshAncestorAutoSize(bool) {}

void UIWidget::scheduleHtmlUpdate(WidgetProperty) {}

bool UIWidget::isClipping() const
{
    if (hasProperty(PropClipping)) return true;
    return m_htmlNode && (m_overflow == OverflowScroll || m_overflow == OverflowClip);
}
