#pragma once

#include "framework/ui/layouts/uiboxlayout.h"

// Stacks the children rightward from the left of the parent's padding rect, or leftward from its right, the
// last child rightmost. Children stretch to the parent's height unless they have a fixed size.
class UIHorizontalLayout : public UIBoxLayout
{
public:
    using UIBoxLayout::UIBoxLayout;

    // The box keys, then "align-right".
    void applyStyle(const MWMLNodePtr& styleNode) override;
    bool isUIHorizontalLayout() override { return true; }

    void setAlignRight(bool alignRight);
    bool isAlignRight() const { return m_alignRight; }

protected:
    bool internalUpdate() override;

private:
    bool m_alignRight{false};
};
