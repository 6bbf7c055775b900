/*
 * Places children in a row by moving a position across the parent's padding rect. The pass works
 * on a copy of the child list, reversed for right alignment, and sums an extent that fittedSize
 * turns into the parent's width. Scrolling shifts only the rects, not the position or the extent.
 */
#include "framework/ui/layouts/uihorizontallayout.h"

#include "framework/core/markup/mwmlnode.h"
#include "framework/ui/uiwidget.h"

#include <algorithm>

void UIHorizontalLayout::applyStyle(const MWMLNodePtr& styleNode)
{
    // The box keys come first wherever "align-right" stands in the style.
    UIBoxLayout::applyStyle(styleNode);
    for (const auto& node : styleNode->children())
        if (node->tag() == "align-right") setAlignRight(node->value<bool>());
}

void UIHorizontalLayout::setAlignRight(bool alignRight)
{
    m_alignRight = alignRight;
    update();
}

bool UIHorizontalLayout::internalUpdate()
{
    if (!m_parentWidget) return false;
    const UIWidgetPtr parent = m_parentWidget;
    const Rect area = parent->getPaddingRect();
    const Point offset = parent->getVirtualOffset();
    // A child's own layout pass may run scripts that change the parent's children.
    UIWidgetList children = parent->getChildren();
    // Placement starts at the right edge, so the last child has to be handled first to end up
    // rightmost.
    if (m_alignRight) std::reverse(children.begin(), children.end());

    int32_t pos = m_alignRight ? area.x2 : area.x1;
    int32_t extent = 0;
    bool placedAny = false;
    bool changed = false;
    for (const auto& child : children) {
        // Hidden children take neither room nor spacing.
        if (!child->isExplicitlyVisible()) continue;
        const BoxEdges<int32_t>& margin = child->getMargin();
        const int32_t width = child->getWidth();
        if (m_alignRight)
            pos -= margin.right + width;
        else
            pos += margin.left;

        int32_t y = area.y1 + (margin.top + margin.bottom) / 2;
        int32_t height = area.height() - margin.top - margin.bottom;
        if (child->isFixedSize()) {
            height = child->getHeight();
            const Fw::AlignmentFlag align = child->getTextAlign();
            // Top is tested before bottom and wins if both flags are set; without either the child
            // is centred. The std::max calls keep a child taller than the area from starting above
            // it.
            if (align & Fw::AlignTop)
                y = area.y1 + margin.top;
            else if (align & Fw::AlignBottom)
                y = std::max(area.y1, area.y2 - margin.bottom - height);
            else
                y = std::max(area.y1, area.y1 + (area.height() - margin.top - margin.bottom - height) / 2);
        }
        changed |= child->setRect(Rect(pos - offset.x, y - offset.y, width, height));

        // Rightward, the width is read again after setRect, so the next child follows the width
        // this one really has. Leftward, the left edge was already fixed from the earlier width,
        // so that one counts.
        const int32_t advanced = m_alignRight ? width : child->getWidth();
        if (m_alignRight)
            pos -= margin.left + m_spacing;
        else
            pos += advanced + margin.right + m_spacing;
        // Includes a spacing after the last child, which fittedSize takes off again.
        extent += margin.left + advanced + margin.right + m_spacing;
        placedAny = true;
    }

    if (m_fitChildren) {
        const BoxEdges<int32_t>& padding = parent->getPadding();
        const int32_t size = fittedSize(padding.left + padding.right, extent, m_spacing, placedAny);
        if (size != parent->getWidth()) resizeParentLater(size, false);
    }
    return changed;
}
