/*
 * Turns a container's children into flex items, groups these into lines and derives the cross
 * sizes of the lines and the container. collectItems lays out and measures the children that take
 * part, then sorts them by their order value. breakLines works on the resulting main sizes,
 * sizeLineCrosses needs its lines, and sizeContainerCross needs the sizes of those lines.
 * Measuring changes a child's size records for a while and puts the units back, so that later
 * steps still see which lengths are automatic.
 */
#include "framework/ui/layouts/flex/flexaxis.h"
#include "framework/ui/layouts/flex/flexpass.h"
#include "framework/ui/layouts/flex/flexqueue.h"

#include <algorithm>

using namespace flexaxis;

namespace {
// A CSS length in pixels: a percentage of `inner` (none while that is not positive), or `measured` for the
// lengths the content decides.
double resolvedCssLength(const HtmlSize& size, double inner, double measured)
{
    if (size.unit == SizeUnit::Px) return size.value;
    if (size.unit == SizeUnit::Percent) return inner > 0.0 ? size.value * inner / 100.0 : 0.0;
    return measured;
}
} // namespace

AlignSelf FlexPass::alignmentOf(const UIWidget& child) const
{
    // The child's own alignment wins over the container's.
    if (child.getAlignSelf() != AlignSelf::Auto) return child.getAlignSelf();
    switch (m_container.getAlignItems()) {
    case AlignItems::FlexStart:
        return AlignSelf::FlexStart;
    case AlignItems::FlexEnd:
        return AlignSelf::FlexEnd;
    case AlignItems::Center:
        return AlignSelf::Center;
    case AlignItems::Baseline:
        return AlignSelf::Baseline;
    case AlignItems::Stretch:
        break;
    }
    return AlignSelf::Stretch;
}

bool FlexPass::takesPart(const UIWidget& child)
{
    return !child.isDestroyed() && child.getDisplay() != DisplayNone && child.getPositionType() != PositionAbsolute;
}

bool FlexPass::collectItems()
{
    m_children = m_container.getChildren();
    // Taken by reference, since measureItem stores the address of this entry in the item's owner:
    // a copy would leave it dangling, and so would a change to m_children while the items are in
    // use.
    for (const auto& child : m_children) {
        if (!takesPart(*child)) continue;
        // measureItem falls back on the child's current extent, so its layout has to be up to date
        // first.
        child->updateHtmlLayout();
        m_items.push_back(measureItem(child));
    }
    // Without items there is nothing to flex, but children that take no part, such as absolute
    // ones, still get their layout updated.
    if (m_items.empty()) {
        for (const auto& child : m_children)
            child->updateHtmlLayout();
        return false;
    }
    const auto byOrder = [](const FlexItem& a, const FlexItem& b) { return a.order < b.order; };
    // Most containers never reorder: the stable sort and its buffer only when some order differs.
    if (!std::is_sorted(m_items.begin(), m_items.end(), byOrder))
        std::stable_sort(m_items.begin(), m_items.end(), byOrder);
    return true;
}

FlexItem FlexPass::measureItem(const UIWidgetPtr& child)
{
    const bool h = m_horizontal;
    // The height of a column item depends on its width, so the width is settled before any height
    // is read.
    if (!h) measureColumnItemWidth(child);
    FlexItem item;
    item.owner = &child;
    item.order = child->getOrder();
    item.grow = std::max(double(child->getFlexGrow()), 0.0);
    item.shrink = std::max(double(child->getFlexShrink()), 0.0);

    const FlexBasis basis = child->getFlexBasis();
    const bool basisFromContent = basis.unit == FlexBasisUnit::Auto || basis.unit == FlexBasisUnit::Content;
    // A basis in pixels or percent decides the main size by itself, so the fit-content layout is
    // spared.
    if (basisFromContent && isContentSized(cssSize(*child, h).unit)) measureAtFitContent(child, h);

    // With an inner main size of 400, 25 percent gives 100; an automatic length takes the measured
    // extent with its borders.
    item.contentMain = resolvedCssLength(cssSize(*child, h), m_innerMain, outerSize(*child, h));
    item.contentCross = resolvedCssLength(cssSize(*child, !h), m_innerCross, outerSize(*child, !h));
    if (basis.unit == FlexBasisUnit::Px)
        item.flexBase = basis.value;
    else if (basis.unit == FlexBasisUnit::Percent)
        item.flexBase = m_innerMain > 0.0 ? basis.value * m_innerMain / 100.0 : 0.0;
    else
        item.flexBase = item.contentMain;
    item.minMain = minimumLength(*child, h);
    item.maxMain = maximumLength(*child, h);
    // Only mainSize is clamped. A base of 300 with a maximum of 200 starts at 200, while shrinking
    // still weighs the item by 300.
    item.mainSize = clampedLength(item.flexBase, item.minMain, item.maxMain);

    // A cross size in pixels that no document style set still counts as automatic, so stretching
    // may replace it.
    item.crossAuto = isContentSized(cssSize(*child, !h).unit) || !setsCssLength(*child, !h);
    item.minCross = minimumLength(*child, !h);
    item.maxCross = maximumLength(*child, !h);
    item.usedCross = clampedLength(item.contentCross, item.minCross, item.maxCross);

    const BoxEdges<int32_t>& margin = child->getMargin();
    const BoxEdges<bool>& automatic = child->getMarginAuto();
    item.marginMainStart = h ? margin.left : margin.top;
    item.marginMainEnd = h ? margin.right : margin.bottom;
    item.marginCrossStart = h ? margin.top : margin.left;
    item.marginCrossEnd = h ? margin.bottom : margin.right;
    item.marginMainStartAuto = h ? automatic.left : automatic.top;
    item.marginMainEndAuto = h ? automatic.right : automatic.bottom;
    // In a reversed flow the main start is the right or bottom side: a row item with margins of 5
    // left and 10 right gets 10 as its start. The automatic flags must move along with the
    // lengths.
    if (m_reverse) {
        std::swap(item.marginMainStart, item.marginMainEnd);
        std::swap(item.marginMainStartAuto, item.marginMainEndAuto);
    }
    return item;
}

void FlexPass::measureColumnItemWidth(const UIWidgetPtr& child)
{
    if (!isContentSized(child->getCssWidth().unit)) return;
    // A wrapping column has no line widths yet to stretch to, so its items are measured at the
    // width of their content.
    if (m_wrap) {
        measureAtFitContent(child, true);
        return;
    }
    if (m_innerCross <= 0.0 || alignmentOf(*child) != AlignSelf::Stretch) return;

    // Stretched across the column: the child lays out its content at that width.
    const double available = std::max(m_innerCross - child->getMarginLeft() - child->getMarginRight(), 0.0);
    // An inner width of 300 less margins of 10 on both sides is 280; borders of 2 in total leave
    // 278 for the rect.
    const int32_t width = std::max(roundLength(available) - borders(*child, true), 0);
    // Laid out where a stretched item stands across the column: when the placement puts it there, as it mostly
    // does, its content is already in place and need not be moved child by child.
    Rect stretched = withExtent(child->getRect(), true, width);
    const int64_t crossStart = int64_t{m_container.getRect().x1} + m_container.getPaddingLeft() + child->getMarginLeft();
    stretched.moveTo(saturatedCoordinate(crossStart), stretched.y1);
    child->setRect(stretched);
    const HtmlSize savedWidth = child->getCssWidth();
    // The record holds a pixel width while the content is laid out, so that the child is not sized
    // by its content again.
    child->setCssSizeRecord(true, {SizeUnit::Px, width, width, savedWidth.stamp, false});
    if (isContentSized(child->getCssHeight().unit)) {
        HtmlSize height = child->getCssHeight();
        // Text may wrap differently at the new width, so an automatic height has to be resolved
        // anew.
        height.needsResolve = true;
        child->setCssSizeRecord(false, height);
    }
    queueFlexLayout(child);
    flushFlexLayoutQueue();
    child->updateHtmlLayout();
    // Restored only after the layout has run. If the pixel unit stayed, measureItem could take the
    // width for a fixed one and alignCrossAxis would no longer stretch the item.
    child->setCssSizeRecord(true, savedWidth);
}

void FlexPass::measureAtFitContent(const UIWidgetPtr& child, bool horizontal)
{
    const SizeUnit savedUnit = cssSize(*child, horizontal).unit;
    HtmlSize fit = cssSize(*child, horizontal);
    fit.unit = SizeUnit::FitContent;
    fit.needsResolve = true;
    child->setCssSizeRecord(horizontal, fit);
    child->updateHtmlLayout();
    // Read again after the layout, so that the lengths it resolved stay in the record and only the
    // unit goes back.
    HtmlSize measured = cssSize(*child, horizontal);
    measured.unit = savedUnit;
    child->setCssSizeRecord(horizontal, measured);
}

// With an inner size of 100 and a gap of 10, items of 45, 45 and 30 give two lines: the second
// item ends at exactly 100 and stays, the third would reach 140 and starts a new line. Without
// wrapping all items share one line.
void FlexPass::breakLines()
{
    m_lines.clear();
    size_t first = 0;
    double sum = 0.0;
    for (size_t k = 0; k < m_items.size(); ++k) {
        const double outer = m_items[k].outerMain();
        // An item wider than the container still gets a line of its own: the first item of a line
        // is never tested, so no line is left empty.
        if (m_wrap && k > first && m_innerMain > 0.0) {
            sum += m_mainGap;
            // Half a pixel of slack, so that rounding never pushes an item that fits onto the next line.
            if (sum + outer - 0.5 > m_innerMain) {
                m_lines.push_back({{first, k}});
                first = k;
                // This also drops the gap just added, as no gap precedes the first item of a line.
                sum = 0.0;
            }
        }
        sum += outer;
    }
    m_lines.push_back({{first, m_items.size()}});
}

void FlexPass::sizeLineCrosses()
{
    for (FlexLine& line : m_lines) {
        // Starting from 0 keeps negative margins from giving a line a negative size.
        line.crossSize = 0.0;
        for (const size_t i : line.items)
            line.crossSize = std::max(line.crossSize, m_items[i].usedCross + m_items[i].crossMargins());
    }
}

void FlexPass::sizeContainerCross()
{
    const UIWidget& c = m_container;
    const SizeUnit crossUnit = cssSize(c, !m_horizontal).unit;
    // An automatic height follows the lines of a row, but an automatic width follows those of a
    // column only in an inline flex box.
    m_crossAuto = crossUnit == SizeUnit::FitContent ||
                  (crossUnit == SizeUnit::Auto && (m_horizontal || c.getDisplay() == DisplayInlineFlex));
    // The parent's pass already gave this container its cross size.
    if (m_isItem && extent(c, !m_horizontal) > 0) m_crossAuto = false;
    // A single line in a container of definite size takes all of it, so items 40 high in an inner
    // 100 are aligned within 100. Several lines keep their own sizes until alignCrossAxis.
    if (m_crossAuto)
        m_innerCross = fittedInnerCross();
    else if (m_lines.size() == 1)
        m_lines.front().crossSize = m_innerCross;
}

double FlexPass::fittedInnerCross() const
{
    double total = 0.0;
    for (const FlexLine& line : m_lines)
        total += line.crossSize;
    if (m_lines.size() > 1) total += m_crossGap * double(m_lines.size() - 1);
    const int32_t pads = paddings(m_container, !m_horizontal);
    const int32_t minCross = minimum(m_container, !m_horizontal);
    const int32_t maxCross = maximum(m_container, !m_horizontal);
    // The limits include the paddings and the total does not: lines of 40 and 60 with a gap of 10
    // make 110, and a minimum of 150 with paddings of 20 raises that to 130. The maximum comes
    // last and wins over a larger minimum.
    if (minCross > 0) total = std::max(total, double(std::max(minCross - pads, 0)));
    if (maxCross > 0) total = std::min(total, double(std::max(maxCross - pads, 0)));
    return std::max(total, 0.0);
}
