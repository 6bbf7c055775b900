/*
 * Answers the anchor query with false for every widget, null included.
 */
#include "framework/ui/uianchorlayout.h"

bool UIAnchorLayout::hasAnchors(const UIWidget*) const
{
    return false;
}
