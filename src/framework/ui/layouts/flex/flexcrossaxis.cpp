/*
 * Settles the cross axis once the items have their final main sizes and positions. In a row, items
 * with an automatic height are laid out again at their final width, then their heights are read
 * back and the lines sized from them. Afterwards the lines are spread over the cross space and
 * each item gets its size and position within its line. The steps share m_items, m_lines and
 * m_innerCross, and alignment relies on the line sizes that measuring leaves behind.
 */
#include "framework/ui/layouts/flex/flexaxis.h"
#include "framework/ui/layouts/flex/flexdistribution.h"
#include "framework/ui/layouts/flex/flexlayout.h"
#include "framework/ui/layouts/flex/flexpass.h"
#include "framework/ui/layouts/flex/flexqueue.h"

#include <algorithm>

using namespace flexaxis;

namespace {
// The lines share the cross space that is left as the items of a line share its main space.
JustifyContent lineDistributionOf(AlignContent align)
{
    switch (align) {
    case AlignContent::FlexEnd:
        return JustifyContent::FlexEnd;
    case AlignContent::Center:
        return JustifyContent::Center;
    case AlignContent::SpaceBetween:
        return JustifyContent::SpaceBetween;
    case AlignContent::SpaceAround:
        return JustifyContent::SpaceAround;
    case AlignContent::SpaceEvenly:
        return JustifyContent::SpaceEvenly;
    // alignCrossAxis widens the lines itself for Stretch, so that case does not reach this switch
    // from there.
    case AlignContent::Stretch:
    case AlignContent::FlexStart:
        break;
    }
    return JustifyContent::FlexStart;
}
} // namespace

void FlexPass::measureRowCrosses()
{
    // A column settles its widths earlier, in measureColumnItemWidth.
    if (!m_horizontal) return;
    // Every width first, so that each item's text wraps once, at its final width.
    for (FlexItem& item : m_items) {
        item.widthChanged = false;
        if (!item.crossAuto) continue;
        UIWidget& child = *item.widget();
        // mainSize includes the borders and the rect does not: 100.5 with borders of 2 rounds to
        // 101 and gives a width of 99.
        const int32_t width = std::max(roundLength(item.mainSize) - borders(child, true), 0);
        if (child.getWidth() == width) continue;
        // Already where the placement puts it along the row (its main position is known by now): its content,
        // laid out below, then need not be moved child by child once it is placed.
        Rect rect = withExtent(child.getRect(), true, width);
        rect.moveTo(placedCoordinate(m_container.getRect().x1 + m_container.getPaddingLeft(), item.mainPos), rect.y1);
        child.setRect(rect);
        queueFlexLayout(item.widget());
        item.widthChanged = true;
    }
    flushFlexLayoutQueue();

    for (const FlexItem& item : m_items) {
        // An item that kept its width also keeps its measured height, unless that height was never
        // bounded.
        if (!item.crossAuto || (!item.widthChanged && !isUnbounded(*item.widget(), false))) continue;
        UIWidget& child = *item.widget();
        if (isFlexBox(child)) {
            HtmlSize width = child.getCssWidth();
            // The width was decided by this pass, so the nested one must not find it marked for
            // resolving.
            width.needsResolve = false;
            child.setCssSizeRecord(true, width);
            layoutFlex(item.widget());
        } else {
            child.updateText();
            // A copy, because scripts run by a layout may change the child's own list.
            const UIWidgetList grandchildren = child.getChildren();
            for (const auto& grandchild : grandchildren)
                grandchild->updateHtmlLayout();
        }
    }

    for (FlexItem& item : m_items) {
        if (!item.crossAuto) continue;
        item.contentCross = double(item.widget()->getHeight()) + borders(*item.widget(), false);
        item.usedCross = clampedLength(item.contentCross, item.minCross, item.maxCross);
    }
    // usedCross is new for the automatic items, so the line sizes must follow before the container
    // is fitted to them.
    sizeLineCrosses();
    // The heights may have changed with the widths: a container that follows them fits them again.
    if (m_crossAuto)
        m_innerCross = fittedInnerCross();
    else if (m_lines.size() == 1)
        m_lines.front().crossSize = m_innerCross;
}

void FlexPass::alignCrossAxis()
{
    const size_t n = m_lines.size();
    m_linesTotal = 0.0;
    for (const FlexLine& line : m_lines)
        m_linesTotal += line.crossSize;
    if (n > 1) m_linesTotal += m_crossGap * double(n - 1);

    const AlignContent alignContent = m_container.getAlignContent();
    FlexSpacing spacing{0.0, m_crossGap};
    // Lines of 80 and 100 with a gap of 20 in an inner 300 leave 100 spare, so they grow to 130
    // and 150. Without spare space they keep their sizes and may overflow.
    if (alignContent == AlignContent::Stretch) {
        const double spare = m_innerCross - m_linesTotal;
        if (spare > 0.0 && n > 0)
            for (FlexLine& line : m_lines)
                line.crossSize += spare / static_cast<double>(n);
    } else {
        // The space may be negative: centred lines that are 40 too large start at −20 and overflow
        // both sides alike.
        spacing = justifyFlexLine(lineDistributionOf(alignContent), m_innerCross - m_linesTotal, n, m_crossGap);
    }

    double offset = spacing.offset;
    const bool reversed = m_container.getFlexWrap() == FlexWrap::WrapReverse;
    for (size_t k = 0; k < n; ++k) {
        // Wrap-reverse places the last line first; the items within a line keep their order.
        const FlexLine& line = m_lines[reversed ? n - 1 - k : k];
        const double start = offset;
        offset += line.crossSize + spacing.step;
        for (const size_t i : line.items) {
            FlexItem& item = m_items[i];
            const AlignSelf alignment = alignmentOf(*item.widget());
            const double available = std::max(line.crossSize - item.crossMargins(), 0.0);
            // In a line of 100 with margins of 10, a stretched item gets 90, or 60 if that is its
            // maximum. Its minimum may still carry it past the line, whereas the other items are
            // cut to the 90.
            if (alignment == AlignSelf::Stretch && item.crossAuto)
                item.usedCross = clampedLength(available, item.minCross, item.maxCross);
            else
                item.usedCross = std::min(available, clampedLength(item.usedCross, item.minCross, item.maxCross));
            // Baseline has no case of its own and is placed at the start, as are FlexStart and
            // Stretch.
            if (alignment == AlignSelf::FlexEnd)
                item.crossPos = start + line.crossSize - item.marginCrossEnd - item.usedCross;
            else if (alignment == AlignSelf::Center)
                item.crossPos =
                    start + item.marginCrossStart + (line.crossSize - item.usedCross - item.crossMargins()) / 2.0;
            else
                item.crossPos = start + item.marginCrossStart;
        }
    }
}
