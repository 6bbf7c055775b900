#pragma once

#include "framework/ui/layouts/uiboxlayout.h"

// Stacks the children downward from the top of the parent's padding rect, or upward from its bottom, the last
// child lowest. Children stretch to the parent's width unless they have a fixed size.
class UIVerticalLayout : public UIBoxLayout
{
public:
    using UIBoxLayout::UIBoxLayout;

    // The box keys, then "align-bottom".
    void applyStyle(const MWMLNodePtr& styleNode) override;
    bool isUIVerticalLayout() override { return true; }

    void setAlignBottom(bool alignBottom);
    bool isAlignBottom() const { return m_alignBottom; }

protected:
    bool internalUpdate() override;

private:
    bool m_alignBottom{false};
};
