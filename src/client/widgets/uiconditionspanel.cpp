#include "client/widgets/uiconditionspanel.h"

#include "framework/core/markup/mwmlnode.h"

UIConditionsPanel::~UIConditionsPanel() = default;

void UIConditionsPanel::onStyleApply(const std::string& styleName, const MWMLNodePtr& styleNode)
{
    // After the base keys, so "fill-color" wins over "background-color" wherever the two stand.
    UIWidget::onStyleApply(styleName, styleNode);
    for (const MWMLNodePtr& node : styleNode->children()) {
        if (!node || node->tag() != "fill-color") continue;
        setBackgroundColor(node->value<Color>());
    }
}
