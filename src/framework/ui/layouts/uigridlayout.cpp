/*
 * Lays out children in a grid of equal cells. The setters store a value and ask for a pass through
 * update(); the pass first takes its column count from placementColumns, then turns a running
 * count of visible children into rows and columns. With flow, placementColumns also overwrites the
 * stored column and line counts, so it has to run before the line limit is worked out. The
 * parent's new height is only requested here and takes effect after the pass.
 */
#include "framework/ui/layouts/uigridlayout.h"

#include "framework/core/markup/mwmlnode.h"
#include "framework/geometry/coordinate.h"
#include "framework/ui/uiwidget.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

void UIGridLayout::applyStyle(const MWMLNodePtr& styleNode)
{
    // Keys apply in the order of the style, so a "cell-size" after a "cell-width" replaces that
    // width. The casts keep the low bits: a "num-columns" of 260 is stored as 4.
    for (const auto& node : styleNode->children()) {
        const std::string tag = node->tag();
        if (tag == "cell-size")
            setCellSize(node->value<Size>());
        else if (tag == "cell-width")
            setCellWidth(node->value<int>());
        else if (tag == "cell-height")
            setCellHeight(node->value<int>());
        else if (tag == "cell-spacing")
            setCellSpacing(static_cast<uint8_t>(node->value<int>()));
        else if (tag == "num-columns")
            setNumColumns(static_cast<uint8_t>(node->value<int>()));
        else if (tag == "num-lines")
            setNumLines(static_cast<uint16_t>(node->value<int>()));
        else if (tag == "fit-children")
            setFitChildren(node->value<bool>());
        else if (tag == "auto-spacing")
            setAutoSpacing(node->value<bool>());
        else if (tag == "flow")
            setFlow(node->value<bool>());
    }
}

void UIGridLayout::addWidget(const UIWidgetPtr&)
{
    update();
}

void UIGridLayout::removeWidget(const UIWidgetPtr&)
{
    update();
}

void UIGridLayout::setCellSize(const Size& size)
{
    m_cellSize = size;
    update();
}

void UIGridLayout::setCellWidth(int32_t width)
{
    m_cellSize.setWidth(width);
    update();
}

void UIGridLayout::setCellHeight(int32_t height)
{
    m_cellSize.setHeight(height);
    update();
}

void UIGridLayout::setCellSpacing(uint8_t spacing)
{
    m_cellSpacing = spacing;
    update();
}

void UIGridLayout::setNumColumns(uint8_t columns)
{
    m_numColumns = columns;
    update();
}

void UIGridLayout::setNumLines(uint16_t lines)
{
    m_numLines = lines;
    update();
}

void UIGridLayout::setAutoSpacing(bool autoSpacing)
{
    m_autoSpacing = autoSpacing;
    update();
}

void UIGridLayout::setFitChildren(bool fitChildren)
{
    m_fitChildren = fitChildren;
    update();
}

void UIGridLayout::setFlow(bool flow)
{
    m_flow = flow;
    update();
}

int32_t UIGridLayout::placementColumns(int32_t areaWidth)
{
    // The result is at least 1 on each path, because the pass divides by it. Flow with a cell
    // width of 0 or less falls back to the fixed count, which also keeps the divisor below
    // positive.
    if (!m_flow || m_cellSize.width() <= 0) return m_numColumns == 0 ? 1 : m_numColumns;
    // n cells need only n - 1 gaps, hence the one spacing added to the width: 100 wide with cells
    // of 16 and spacing 4 gives 104 / 20 = 5 columns, which take 96.
    const int64_t fitting = (int64_t{areaWidth} + m_cellSpacing) / (int64_t{m_cellSize.width()} + m_cellSpacing);
    // An area narrower than one cell still places one column and leaves the stored counts as they
    // were.
    if (fitting < 1) return 1;
    const auto columns = static_cast<int32_t>(std::min<int64_t>(fitting, std::numeric_limits<int32_t>::max()));
    m_numColumns = static_cast<uint8_t>(columns);
    const auto children = static_cast<float>(m_parentWidget->getChildCount());
    // Rounded up so that a partly filled last line counts: 11 children in 5 columns need 3 lines.
    m_numLines = static_cast<uint16_t>(std::ceil(children / static_cast<float>(columns)));
    return columns;
}

bool UIGridLayout::internalUpdate()
{
    if (!m_parentWidget) return false;
    const UIWidgetPtr parent = m_parentWidget;
    const Rect area = parent->getPaddingRect();
    const Point offset = parent->getVirtualOffset();
    const int32_t columns = placementColumns(area.width());
    // Cell sizes, spacings and margins may come from scripts at any size: the corners saturate.
    const int64_t cellWidth = m_cellSize.width();
    const int64_t cellHeight = m_cellSize.height();
    int64_t gap = m_cellSpacing;
    // The free width is shared among the gaps between columns and replaces the stored spacing, for
    // rows too: 100 wide with 4 cells of 16 gives 36 / 3 = 12. Cells wider than the area make the
    // gap negative and overlap. A single column has no gap to divide by.
    if (m_autoSpacing && columns > 1) gap = (area.width() - columns * cellWidth) / (columns - 1);

    // The limit counts the columns that place the children, not the stored count, which may be 0 or cut to
    // 8 bits: a grid of c x lines cells takes that many children.
    const int64_t limit = static_cast<int64_t>(columns) * m_numLines;
    int64_t placed = 0;
    int64_t bottom = 0;
    bool changed = false;
    // A child's own layout pass may run scripts that change the parent's children.
    const UIWidgetList children = parent->getChildren();
    for (const auto& child : children) {
        // A hidden child takes no cell and does not count towards the line limit.
        if (!child->isExplicitlyVisible()) continue;
        // With 3 columns, the child after 7 placed ones goes to row 2, column 1, both counted from
        // 0.
        const int64_t row = placed / columns;
        const int64_t column = placed % columns;
        const int64_t x = int64_t{area.x1} + column * (cellWidth + gap) - offset.x;
        const int64_t y = int64_t{area.y1} + row * (cellHeight + gap) - offset.y;
        // Lower edge of the current row, measured from the top of the area without scrolling or a
        // trailing gap. It stays 0 when nothing is placed, so the fitted height is then the
        // paddings alone.
        bottom = row * (cellHeight + gap) + cellHeight;

        // Margins shrink the child inside its cell; the neighbouring cells do not move.
        const BoxEdges<int32_t>& margin = child->getMargin();
        Rect cell;
        cell.x1 = saturatedCoordinate(x + margin.left);
        cell.y1 = saturatedCoordinate(y + margin.top);
        // The last coordinate belongs to the rect, hence the - 1: a cell of 16 starting at 10 ends
        // at 25.
        cell.x2 = saturatedCoordinate(x + cellWidth - margin.right - 1);
        cell.y2 = saturatedCoordinate(y + cellHeight - margin.bottom - 1);
        changed |= child->setRect(cell);

        ++placed;
        if (m_numLines != 0 && placed >= limit) break;
    }

    if (m_fitChildren) {
        const BoxEdges<int32_t>& padding = parent->getPadding();
        const int32_t size = saturatedCoordinate(bottom + padding.top + padding.bottom);
        if (size != parent->getHeight()) resizeParentLater(size, true);
    }
    return changed;
}
