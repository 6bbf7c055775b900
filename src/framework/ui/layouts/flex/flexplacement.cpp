/*
 * Drives the stages of a flex pass in order and writes their outcome to the widgets. A full pass
 * measures and sizes items and lines, places the items, fits the container and then turns to
 * nested content; a moved container goes straight to shifted rects and the nested step. The
 * `changed` flag, taken from setting an item's rect, joins the two halves: it selects the items
 * whose own content is measured and laid out again.
 */
#include "framework/ui/layouts/flex/flexaxis.h"
#include "framework/ui/layouts/flex/flexlayout.h"
#include "framework/ui/layouts/flex/flexpass.h"
#include "framework/ui/layouts/flex/flexqueue.h"

#include <algorithm>

using namespace flexaxis;

namespace {
// The container's own extent on an axis that follows its content, within its limits.
int32_t fittedExtent(const UIWidget& container, bool horizontal, double content)
{
    int32_t size = std::max(roundLength(paddings(container, horizontal) + content), 0);
    // A negative minimum and a maximum of 0 or less count as no limit. The maximum comes last and
    // so wins over a larger minimum: content 80, minimum 120 and maximum 100 give 100.
    if (minimum(container, horizontal) >= 0) size = std::max(size, minimum(container, horizontal));
    if (maximum(container, horizontal) > 0) size = std::min(size, maximum(container, horizontal));
    return size;
}

void markContentSizeDirty(UIWidget& widget, bool horizontal)
{
    HtmlSize size = cssSize(widget, horizontal);
    if (!isContentSized(size.unit)) return;
    size.needsResolve = true;
    widget.setCssSizeRecord(horizontal, size);
}
} // namespace

void FlexPass::placeItems()
{
    const Rect& origin = m_container.getRect();
    const int32_t left = origin.x1 + m_container.getPaddingLeft();
    const int32_t top = origin.y1 + m_container.getPaddingTop();
    for (FlexItem& item : m_items) {
        UIWidget& child = *item.widget();
        const double x = m_horizontal ? item.mainPos : item.crossPos;
        const double y = m_horizontal ? item.crossPos : item.mainPos;
        const double outerWidth = m_horizontal ? item.mainSize : item.usedCross;
        const double outerHeight = m_horizontal ? item.usedCross : item.mainSize;
        // Item sizes include the borders, the rect does not: an outer width of 50 with borders of
        // 4 gives 46, and borders wider than the item give 0.
        const int32_t width = std::max(roundLength(outerWidth) - borders(child, true), 0);
        const int32_t height = std::max(roundLength(outerHeight) - borders(child, false), 0);
        item.changed = child.setRect(Rect(placedCoordinate(left, x), placedCoordinate(top, y), width, height));
    }
}

void FlexPass::fitContainer()
{
    Rect rect = m_container.getRect();
    if (m_mainAuto) {
        // The longest line decides the main extent; the cross extent comes from the total of the
        // lines.
        double widest = 0.0;
        for (const FlexLine& line : m_lines)
            widest = std::max(widest, line.usedMain);
        rect = withExtent(rect, m_horizontal, fittedExtent(m_container, m_horizontal, widest));
    }
    if (m_crossAuto) rect = withExtent(rect, !m_horizontal, fittedExtent(m_container, !m_horizontal, m_linesTotal));
    // An unchanged rect ends here, so a settled container does not ask its parent for another
    // update.
    if (!m_container.setRect(rect) || m_container.getPositionType() == PositionAbsolute) return;

    // The parent measured this container at its former size.
    if (const UIWidgetPtr& parent = m_container.getParent()) {
        markContentSizeDirty(*parent, true);
        markContentSizeDirty(*parent, false);
        parent->scheduleHtmlUpdate(PropHtmlSizeUpdatePending);
    }
}

void FlexPass::layOutNestedContent()
{
    // Holds indices into the items, in the list of this nesting level; the passes started below
    // run one level deeper and use lists of their own.
    std::vector<size_t>& moved = m_lists.moved;
    moved.clear();
    for (size_t i = 0; i < m_items.size(); ++i) {
        const FlexItem& item = m_items[i];
        if (!item.changed || !item.widget()->hasChildren()) continue;
        queueFlexLayout(item.widget());
        moved.push_back(i);
    }
    // Has to run before the loop below, so that the nested layouts find their automatic sizes
    // already marked for measuring.
    flushFlexLayoutQueue();

    for (const size_t i : moved) {
        const UIWidgetPtr& widget = m_items[i].widget();
        if (isFlexBox(*widget)) {
            // Pinned to the size this pass gave it, so that it does not measure itself again.
            const HtmlSize width = widget->getCssWidth();
            const HtmlSize height = widget->getCssHeight();
            widget->setCssSizeRecord(true, {SizeUnit::Px, widget->getWidth(), widget->getWidth(), width.stamp, false});
            widget->setCssSizeRecord(false,
                                     {SizeUnit::Px, widget->getHeight(), widget->getHeight(), height.stamp, false});
            layoutFlex(widget);
            // The saved records go back once the nested pass is done, so the pinned pixels do not
            // replace the styled size.
            widget->setCssSizeRecord(true, width);
            widget->setCssSizeRecord(false, height);
        } else {
            // A copy, so the walk does not depend on the widget's own list staying unchanged
            // during the updates.
            const UIWidgetList children = widget->getChildren();
            for (const auto& child : children)
                child->updateHtmlLayout();
        }
    }

    // Covers every child in the list, also those that take no part in the flex layout.
    for (const auto& child : m_children)
        child->updateHtmlLayout();
}

void FlexPass::moveContent(const Point& offset)
{
    m_children = m_container.getChildren();
    for (const auto& child : m_children) {
        if (!takesPart(*child)) continue;
        FlexItem item;
        // Points into `m_children`, which must therefore stay unchanged while the items are in
        // use.
        item.owner = &child;
        item.changed = child->setRect(saturatedTranslation(child->getRect(), offset));
        m_items.push_back(std::move(item));
    }
    layOutNestedContent();
}

void FlexPass::run()
{
    setUpContainer();
    // With no participating child the pass stops before anything is placed or the container
    // fitted.
    if (!collectItems()) return;
    breakLines();
    sizeLineCrosses();
    sizeContainerCross();
    for (FlexLine& line : m_lines)
        flexLine(line);
    measureRowCrosses();
    alignCrossAxis();
    placeItems();
    fitContainer();
    layOutNestedContent();
}
