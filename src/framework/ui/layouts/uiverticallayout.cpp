/*
 * Places a parent's children one below another along a running position and reports whether a
 * child's rect changed. A style or setter picks the side to fill from, and the next update pass
 * reads that choice. The pass walks a copy of the child list, moves the position past each visible
 * child and adds up the height used. That sum then decides whether the parent needs a new height.
 */
#include "framework/ui/layouts/uiverticallayout.h"

#include "framework/core/markup/mwmlnode.h"
#include "framework/ui/uiwidget.h"

#include <algorithm>

void UIVerticalLayout::applyStyle(const MWMLNodePtr& styleNode)
{
    UIBoxLayout::applyStyle(styleNode);
    // Nodes are read in order, so the last of several "align-bottom" entries wins.
    for (const auto& node : styleNode->children())
        if (node->tag() == "align-bottom") setAlignBottom(node->value<bool>());
}

void UIVerticalLayout::setAlignBottom(bool alignBottom)
{
    // Stored before update(), so a pass started there already sees the new side.
    m_alignBottom = alignBottom;
    update();
}

bool UIVerticalLayout::internalUpdate()
{
    if (!m_parentWidget) return false;
    const UIWidgetPtr parent = m_parentWidget;
    const Rect area = parent->getPaddingRect();
    const Point offset = parent->getVirtualOffset();
    // A child's own layout pass may run scripts that change the parent's children.
    UIWidgetList children = parent->getChildren();
    // Filling upward places the last child first. Only the copy is reversed, so the parent keeps
    // its order.
    if (m_alignBottom) std::reverse(children.begin(), children.end());

    int32_t pos = m_alignBottom ? area.y2 : area.y1;
    int32_t extent = 0;
    bool placedAny = false;
    bool changed = false;
    for (const auto& child : children) {
        // A hidden child takes no height, margin or spacing.
        if (!child->isExplicitlyVisible()) continue;
        const BoxEdges<int32_t>& margin = child->getMargin();
        const int32_t height = child->getHeight();
        if (m_alignBottom)
            pos -= margin.bottom + height;
        else
            pos += margin.top;

        int32_t x = area.x1 + (margin.left + margin.right) / 2;
        int32_t width = area.width() - margin.left - margin.right;
        // In an area 100 wide without margins, a centred child 40 wide starts 30 from the left.
        // One 140 wide would start at -20, so std::max holds it at the area's left edge.
        if (child->isFixedSize()) {
            width = child->getWidth();
            // Left-aligned children keep to the left; all others are centred.
            x = (child->getTextAlign() & Fw::AlignLeft)
                    ? area.x1 + margin.left
                    : std::max(area.x1, area.x1 + (area.width() - margin.left - margin.right - width) / 2);
        }
        // The operator |= does not short-circuit, so children after a changed one are still
        // placed. Subtracting the virtual offset scrolls the content.
        changed |= child->setRect(Rect(x - offset.x, pos - offset.y, width, height));

        // Filling downward reads the height again, because setRect() may have changed it: a child
        // that grows from 20 to 30 pushes the next one down by 30. Filling upward has already used
        // the earlier height for the position.
        const int32_t advanced = m_alignBottom ? height : child->getHeight();
        if (m_alignBottom)
            pos -= margin.top + m_spacing;
        else
            pos += advanced + margin.bottom + m_spacing;
        // The spacing is counted after the last child too: two children 20 high with spacing 5
        // give 50.
        extent += margin.top + advanced + margin.bottom + m_spacing;
        placedAny = true;
    }

    if (m_fitChildren) {
        const BoxEdges<int32_t>& padding = parent->getPadding();
        const int32_t size = fittedSize(padding.top + padding.bottom, extent, m_spacing, placedAny);
        // A parent that already has the fitted height gets no resize request.
        if (size != parent->getHeight()) resizeParentLater(size, true);
    }
    return changed;
}
