#include "framework/core/logger.h"
#include "framework/geometry/coordinate.h"
#include "framework/ui/layouts/uianchorlayout.h"
#include "framework/ui/uiwidget.h"

#include <algorithm>

// How one widget of an anchor layout is placed: its anchors in order, each edge at the hooked point plus a
// distance. Outside HTML documents the distance is the widget's margin; inside, the flow rules of the HTML
// front end add to it.

namespace {
bool isInline(const UIWidget& widget)
{
    return widget.getDisplay() == DisplayInline || widget.getDisplay() == DisplayInlineBlock;
}

bool isPositioned(const UIWidget& widget)
{
    return widget.getPositionType() == PositionAbsolute || widget.getPositionType() == PositionRelative;
}

bool isSet(const HtmlSize& offset)
{
    return offset.unit != SizeUnit::Auto;
}

// Where the line of an inline widget starts and, for a centred run of inline widgets, the run's width.
struct InlineFlow
{
    int64_t lineTop{0};
    int64_t runWidth{0};
};

InlineFlow inlineFlowOf(const UIWidget& widget, const UIWidget& parent)
{
    InlineFlow flow;
    if (!isInline(widget)) return flow;
    const UIWidgetPtr previous = widget.getPrevWidget();
    const bool startsLine = !previous || previous->getDisplay() == DisplayBlock;
    const bool centred = parent.getTextAlign() == Fw::AlignCenter || parent.getJustifyItems() == 1;
    const bool startsRun = centred && (!previous || !isInline(*previous));
    if (startsLine && widget.getDisplay() == DisplayInlineBlock) flow.lineTop = widget.getMargin().top;
    if (startsRun) flow.runWidth = (int64_t{widget.getPadding().left} + widget.getPadding().right) / 2;
    if (!startsLine && !startsRun) return flow;

    for (UIWidgetPtr sibling = widget.getNextWidget(); sibling; sibling = sibling->getNextWidget()) {
        if (!sibling->isInHtmlFlow() || sibling->getPositionType() == PositionAbsolute || !isInline(*sibling)) break;
        if (startsRun)
            flow.runWidth += int64_t{sibling->getWidth()} + sibling->getMargin().left + sibling->getPadding().left +
                             sibling->getPadding().right;
        if (startsLine && sibling->getDisplay() == DisplayInlineBlock)
            flow.lineTop = std::max<int64_t>(flow.lineTop, sibling->getMargin().top);
    }
    return flow;
}

// The distance of each anchored edge from its hooked point. `hooked` is the hooked widget, `reference` the
// widget whose children the anchor names (the parent, or an absolute widget's containing block).
struct EdgeContext
{
    const UIWidget& widget;
    const UIWidget& hooked;
    bool hookedIsReference;
    Fw::AnchorEdge hookedEdge;
    const InlineFlow& flow;
};

int64_t leftDistance(const EdgeContext& c)
{
    const UIWidget& w = c.widget;
    int64_t distance = w.getMargin().left;
    if (!w.isOnHtml()) return distance;
    if (!c.hookedIsReference && isInline(c.hooked)) distance += c.hooked.getMargin().right;
    if (isPositioned(w)) {
        if (isSet(w.getPositionOffsets().left)) distance -= c.hooked.getPadding().left;
        distance += w.getPositionOffsets().left.value;
    }
    if (c.hookedEdge != Fw::AnchorLeft) distance += 1;
    return distance;
}

int64_t rightDistance(const EdgeContext& c)
{
    const UIWidget& w = c.widget;
    int64_t distance = w.getMargin().right;
    if (!w.isOnHtml()) return distance;
    const BoxEdges<HtmlSize>& offsets = w.getPositionOffsets();
    if (w.getPositionType() == PositionAbsolute && isSet(offsets.right)) distance -= c.hooked.getPadding().right;
    if (!isSet(offsets.left) && isPositioned(w)) distance += offsets.right.value;
    return distance;
}

// Vertical margins of two blocks collapse into the larger one when both are positive.
int64_t collapsed(int64_t own, int64_t neighbour)
{
    return own > 0 && neighbour > 0 ? std::max(own, neighbour) : own + neighbour;
}

int64_t topDistance(const EdgeContext& c)
{
    const UIWidget& w = c.widget;
    const UIWidget& h = c.hooked;
    int64_t distance = w.getMargin().top;
    if (!w.isOnHtml()) return distance;
    if (!c.hookedIsReference) {
        if (isInline(w))
            distance = c.flow.lineTop;
        else if (w.getFloatType() != 0)
            distance = int64_t{w.getMargin().top} - h.getMargin().top;
        else if (h.getDisplay() == DisplayBlock)
            distance = collapsed(w.getMargin().top, h.getMargin().bottom);
        if (h.getPositionType() == PositionRelative) distance -= h.getPositionOffsets().top.value;
    } else if (isInline(w)) {
        distance = c.flow.lineTop;
    }
    if (isInline(w)) distance += int64_t{w.getLineHeight().value} - h.getLineHeight().value;
    if (isPositioned(w)) {
        if (isSet(w.getPositionOffsets().top)) distance -= h.getPadding().top;
        distance += w.getPositionOffsets().top.value;
    }
    if (c.hookedEdge != Fw::AnchorTop) distance += 1;
    return distance;
}

int64_t bottomDistance(const EdgeContext& c)
{
    const UIWidget& w = c.widget;
    const UIWidget& h = c.hooked;
    int64_t distance = w.getMargin().bottom;
    if (!w.isOnHtml()) return distance;
    const BoxEdges<HtmlSize>& offsets = w.getPositionOffsets();
    if (!c.hookedIsReference) {
        if (w.getFloatType() != 0)
            distance = int64_t{w.getMargin().bottom} - h.getMargin().bottom;
        else if (w.getDisplay() == DisplayInline)
            distance = 0;
        else if (h.getDisplay() == DisplayBlock)
            distance = collapsed(w.getMargin().bottom, h.getMargin().top);
        if (h.getPositionType() == PositionRelative) distance += h.getPositionOffsets().bottom.value;
    }
    if (w.getPositionType() == PositionAbsolute && isSet(offsets.bottom)) distance -= h.getPadding().bottom;
    if (isPositioned(w) && !isSet(offsets.top)) distance += offsets.bottom.value;
    return distance;
}

// The containing block serves an absolutely positioned widget's edges whose offsets are set.
bool usesContainingBlock(const UIWidget& widget, Fw::AnchorEdge anchoredEdge)
{
    const BoxEdges<HtmlSize>& offsets = widget.getPositionOffsets();
    switch (anchoredEdge) {
    case Fw::AnchorTop:
        return isSet(offsets.top);
    case Fw::AnchorBottom:
        return isSet(offsets.bottom);
    case Fw::AnchorLeft:
        return isSet(offsets.left);
    case Fw::AnchorRight:
        return isSet(offsets.right);
    default:
        return false;
    }
}

// The rect moved along one axis so that its first (or last) coordinate lands on `at`, its extent kept. Margins and
// offsets may be of any size: the coordinates saturate instead of wrapping.
void moveFirstTo(int32_t& first, int32_t& last, int64_t at)
{
    const int64_t extent = int64_t{last} - first;
    first = saturatedCoordinate(at);
    last = saturatedCoordinate(first + extent);
}

void moveLastTo(int32_t& first, int32_t& last, int64_t at)
{
    const int64_t extent = int64_t{last} - first;
    last = saturatedCoordinate(at);
    first = saturatedCoordinate(last - extent);
}

// Centred on `at`, the extent kept.
void centreOn(int32_t& first, int32_t& last, int64_t at)
{
    const int64_t extent = int64_t{last} - first;
    first = saturatedCoordinate(at - extent / 2);
    last = saturatedCoordinate(first + extent);
}

// Marks the group as being placed for as long as the placement runs, also when a script throws.
class ResolvingScope
{
public:
    explicit ResolvingScope(UIAnchorGroup& group) : m_group(group) { m_group.setResolving(true); }
    ~ResolvingScope() { m_group.setResolving(false); }
    ResolvingScope(const ResolvingScope&) = delete;
    ResolvingScope& operator=(const ResolvingScope&) = delete;

private:
    UIAnchorGroup& m_group;
};
} // namespace

bool UIAnchorLayout::updateWidget(const UIWidgetPtr& widget, const UIAnchorGroupPtr& group)
{
    const UIWidgetPtr parent = m_parentWidget;
    if (!parent) return false;
    if (group->isResolving()) {
        m_passMetCycle = true;
        g_logger.error("child '{}' of parent widget '{}' is recursively anchored to itself, please fix this",
                       widget->getId(), parent->getId());
        return false;
    }
    const ResolvingScope resolving(*group);

    Rect rect = widget->getRect();
    bool horizontalPlaced = false;
    bool verticalPlaced = false;
    const InlineFlow flow = widget->isOnHtml() ? inlineFlowOf(*widget, *parent) : InlineFlow{};
    const bool absolute = widget->getPositionType() == PositionAbsolute;
    const UIWidgetPtr containingBlock = absolute ? widget->getPositionedAncestor() : nullptr;

    // Placing a hooked widget runs scripts, which may change this widget's anchors: each is read afresh.
    for (size_t i = 0; i < group->getAnchors().size(); ++i) {
        const UIAnchorPtr anchor = group->getAnchors()[i];
        const Fw::AnchorEdge hookedEdge = anchor->getHookedEdge();
        if (hookedEdge == Fw::AnchorNone) continue;
        const Fw::AnchorEdge edge = anchor->getAnchoredEdge();
        const UIWidgetPtr& reference =
            absolute && containingBlock && usesContainingBlock(*widget, edge) ? containingBlock : parent;
        const UIWidgetPtr hooked = anchor->getHookedWidget(widget, reference);
        if (!hooked) continue;
        if (hooked != parent) {
            const UIAnchorGroupPtr hookedGroup = getAnchorGroup(hooked.get());
            if (hookedGroup && !hookedGroup->isUpdated()) updateWidget(hooked, hookedGroup);
        }

        const int64_t point = anchor->getHookedPoint(hooked, reference);
        const EdgeContext context{*widget, *hooked, hooked == reference, hookedEdge, flow};
        // The first edge placed on an axis moves the widget, a second one stretches it.
        switch (edge) {
        case Fw::AnchorLeft: {
            const int64_t x = point + leftDistance(context);
            if (horizontalPlaced)
                rect.x1 = saturatedCoordinate(x);
            else
                moveFirstTo(rect.x1, rect.x2, x);
            horizontalPlaced = true;
            break;
        }
        case Fw::AnchorRight: {
            const int64_t x = point - rightDistance(context);
            if (horizontalPlaced)
                rect.x2 = saturatedCoordinate(x);
            else
                moveLastTo(rect.x1, rect.x2, x);
            horizontalPlaced = true;
            break;
        }
        case Fw::AnchorHorizontalCenter: {
            int64_t distance = int64_t{widget->getMargin().left} - widget->getMargin().right;
            if (widget->isOnHtml() && flow.runWidth > 0) distance = -(flow.runWidth / 2);
            centreOn(rect.x1, rect.x2, point + distance);
            horizontalPlaced = true;
            break;
        }
        case Fw::AnchorTop: {
            const int64_t y = point + topDistance(context);
            if (verticalPlaced)
                rect.y1 = saturatedCoordinate(y);
            else
                moveFirstTo(rect.y1, rect.y2, y);
            verticalPlaced = true;
            break;
        }
        case Fw::AnchorBottom: {
            const int64_t y = point - bottomDistance(context);
            if (verticalPlaced)
                rect.y2 = saturatedCoordinate(y);
            else
                moveLastTo(rect.y1, rect.y2, y);
            verticalPlaced = true;
            break;
        }
        case Fw::AnchorVerticalCenter: {
            centreOn(rect.y1, rect.y2, point + int64_t{widget->getMargin().top} - widget->getMargin().bottom);
            verticalPlaced = true;
            break;
        }
        case Fw::AnchorNone:
            break;
        }
    }

    group->setUpdated(true);
    return widget->setRect(rect);
}
