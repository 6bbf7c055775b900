#pragma once

#include "framework/ui/layouts/uianchor.h"
#include "framework/ui/layouts/uilayout.h"

#include <absl/container/flat_hash_map.h>
#include <string>
#include <utility>
#include <vector>

// Places each child by anchoring its edges to the edges of its parent or of its siblings; a pass places hooked
// siblings before the widgets that hang on them. Widgets of an HTML document also follow the flow rules the
// HTML front end relies on: inline runs, collapsing vertical margins, floats and positioning offsets. A widget
// without a layout gets one when its first child arrives.
class UIAnchorLayout : public UILayout
{
public:
    using UILayout::UILayout;

    void addAnchor(const UIWidgetPtr& widget, Fw::AnchorEdge anchoredEdge, const std::string& hookedWidgetId,
                   Fw::AnchorEdge hookedEdge);
    void removeAnchors(const UIWidgetPtr& widget);
    // Empties the widget's anchors without a pass; the widget still counts as anchored.
    void resetAnchors(const UIWidgetPtr& widget);
    void centerIn(const UIWidgetPtr& widget, const std::string& hookedWidgetId);
    void fill(const UIWidgetPtr& widget, const std::string& hookedWidgetId);
    // Whether the layout holds an anchor group for the widget.
    bool hasAnchors(const UIWidget* widget) const { return m_anchorGroups.contains(widget); }
    // The widget's anchor group; empty when it has none.
    UIAnchorGroupPtr getAnchorGroup(const UIWidget* widget) const;

    void addWidget(const UIWidgetPtr& widget) override;
    void removeWidget(const UIWidgetPtr& widget) override;
    bool isUIAnchorLayout() override { return true; }

protected:
    // The widget's anchor group, made empty on first use.
    UIAnchorGroup& anchorGroupFor(const UIWidgetPtr& widget);
    bool internalUpdate() override;
    bool lastPassSettled() const override { return !m_passMetCycle; }
    // Places the widget after the widgets it hangs on; whether its rect changed. A widget reached again while
    // it is being placed closes an anchor cycle: it is reported and left where it is in that call.
    virtual bool updateWidget(const UIWidgetPtr& widget, const UIAnchorGroupPtr& group);

private:
    absl::flat_hash_map<UIWidgetPtr, UIAnchorGroupPtr> m_anchorGroups;
    // The groups of the running pass: scripts that a placement runs may change the map.
    std::vector<std::pair<UIWidgetPtr, UIAnchorGroupPtr>> m_passGroups;
    bool m_passMetCycle{false};
};
