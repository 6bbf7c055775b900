#pragma once

#include "framework/ui/declarations.h"
#include "framework/ui/uiconstants.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class UIAnchor;
using UIAnchorPtr = std::shared_ptr<UIAnchor>;

// Ties one edge of a widget to an edge of its parent, of its previous or next sibling, or of a sibling named
// by id. A hooked edge of none makes the anchor inert. The map widgets derive from it to hook map positions.
class UIAnchor : public std::enable_shared_from_this<UIAnchor>
{
public:
    UIAnchor(Fw::AnchorEdge anchoredEdge, std::string hookedWidgetId, Fw::AnchorEdge hookedEdge);
    virtual ~UIAnchor() = default;

    // "parent", "next", "prev" or an id, resolved against `parentWidget`; empty when nothing answers.
    virtual UIWidgetPtr getHookedWidget(const UIWidgetPtr& widget, const UIWidgetPtr& parentWidget);
    // The coordinate of the hooked edge: of the parent's padding rect less its virtual offset when the hooked
    // widget is the parent, else of the hooked widget's rect. Wider than a coordinate: paddings and offsets
    // may be of any size.
    virtual int64_t getHookedPoint(const UIWidgetPtr& hookedWidget, const UIWidgetPtr& parentWidget);

    Fw::AnchorEdge getAnchoredEdge() const { return m_anchoredEdge; }
    Fw::AnchorEdge getHookedEdge() const { return m_hookedEdge; }
    const std::string& getHookedWidgetId() const { return m_hookedWidgetId; }
    void setHook(std::string hookedWidgetId, Fw::AnchorEdge hookedEdge)
    {
        m_hookedWidgetId = std::move(hookedWidgetId);
        m_hookedEdge = hookedEdge;
    }

private:
    Fw::AnchorEdge m_anchoredEdge;
    Fw::AnchorEdge m_hookedEdge;
    std::string m_hookedWidgetId;
};

// The anchors of one widget, at most one per anchored edge, in the order the edges were first anchored.
class UIAnchorGroup
{
public:
    // Whether anything changed: an existing edge is re-hooked in place (also to "none"); a new edge hooked to
    // "none" is not added.
    bool addAnchor(Fw::AnchorEdge anchoredEdge, const std::string& hookedWidgetId, Fw::AnchorEdge hookedEdge);
    // Replaces the anchor of the same anchored edge in place, or appends.
    void addAnchor(const UIAnchorPtr& anchor);
    void clear() { m_anchors.clear(); }
    const std::vector<UIAnchorPtr>& getAnchors() const { return m_anchors; }
    // The anchor of that anchored edge; empty when there is none.
    UIAnchorPtr getAnchor(Fw::AnchorEdge anchoredEdge) const;

    // Placed in the running pass.
    bool isUpdated() const { return m_updated; }
    void setUpdated(bool updated) { m_updated = updated; }
    // Being placed: reaching it again is an anchor cycle.
    bool isResolving() const { return m_resolving; }
    void setResolving(bool resolving) { m_resolving = resolving; }

private:
    std::vector<UIAnchorPtr> m_anchors;
    bool m_updated{true};
    bool m_resolving{false};
};
using UIAnchorGroupPtr = std::shared_ptr<UIAnchorGroup>;
