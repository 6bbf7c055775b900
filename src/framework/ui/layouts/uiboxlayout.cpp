/*
 * Holds the settings that the box layouts share. Both setters and each child added or removed ask
 * for a pass through update(), and a derived pass hands its totals to fittedSize.
 */
#include "framework/ui/layouts/uiboxlayout.h"

#include "framework/core/markup/mwmlnode.h"

#include <algorithm>

void UIBoxLayout::applyStyle(const MWMLNodePtr& styleNode)
{
    for (const auto& node : styleNode->children()) {
        if (node->tag() == "spacing")
            setSpacing(static_cast<int8_t>(node->value<int>()));
        else if (node->tag() == "fit-children")
            setFitChildren(node->value<bool>());
    }
}

void UIBoxLayout::addWidget(const UIWidgetPtr&)
{
    update();
}

void UIBoxLayout::removeWidget(const UIWidgetPtr&)
{
    update();
}

void UIBoxLayout::setSpacing(int8_t spacing)
{
    m_spacing = spacing;
    update();
}

void UIBoxLayout::setFitChildren(bool fitChildren)
{
    m_fitChildren = fitChildren;
    update();
}

int32_t UIBoxLayout::fittedSize(int32_t paddings, int32_t extent, int32_t spacing, bool placedAny)
{
    if (!placedAny) return paddings;
    // The extent ends with one spacing too many: children of 20 and 30 with spacing 5 make 60, so
    // paddings of 4 give 4 + 60 - 5 = 59.
    return std::max(paddings + extent - spacing, paddings);
}
