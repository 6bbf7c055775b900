#pragma once

#include "framework/ui/layouts/uilayout.h"

// Stacks the visible children one after the other along one axis, with a fixed gap between neighbours;
// optionally the parent then takes the size of its content along that axis.
class UIBoxLayout : public UILayout
{
public:
    using UILayout::UILayout;

    // "spacing" and "fit-children", each applied with a pass of its own.
    void applyStyle(const MWMLNodePtr& styleNode) override;
    void addWidget(const UIWidgetPtr& widget) override;
    void removeWidget(const UIWidgetPtr& widget) override;
    bool isUIBoxLayout() override { return true; }

    // Negative spacing overlaps the neighbours.
    void setSpacing(int8_t spacing);
    void setFitChildren(bool fitChildren);
    int8_t getSpacing() const { return m_spacing; }
    bool isFitChildren() const { return m_fitChildren; }

protected:
    // The parent's fitted size along the stacking axis: its two paddings and the placed children's extent,
    // never less than the paddings, so that overlapping or missing children cannot invert its rect.
    static int32_t fittedSize(int32_t paddings, int32_t extent, int32_t spacing, bool placedAny);

    bool m_fitChildren{false};
    int8_t m_spacing{0};
};
