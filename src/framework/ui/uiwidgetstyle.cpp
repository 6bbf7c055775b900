#include "framework/core/markup/mwmlnode.h"
#include "framework/ui/uiwidget.h"

// Styles are applied by the style code, which fills in these operations; until a widget has a style there
// is nothing to apply.

void UIWidget::updateStyle() {}

void UIWidget::onStyleApply(const std::string&, const MWMLNodePtr&) {}

void UIWidget::parseCustomStyle(const MWMLNodePtr&) {}

std::string UIWidget::getStyleName() const
{
    return m_style ? m_style->tag() : std::string();
}
