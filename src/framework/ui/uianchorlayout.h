#pragma once

#include "framework/ui/uilayout.h"

// Places each child by anchoring its edges to the edges of its parent or of its siblings. A widget without a
// layout gets one when its first child arrives.
class UIAnchorLayout : public UILayout
{
public:
    using UILayout::UILayout;

    bool isUIAnchorLayout() override { return true; }
    // Whether the layout holds an anchor group for the widget.
    bool hasAnchors(const UIWidget* widget) const;
};
