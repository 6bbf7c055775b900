/*
 * Prepares the state that the other steps of a flex pass work with: axes, gaps, inner sizes,
 * limits and whether the main extent follows the content. setUpContainer must run first, as
 * measuring and line breaking read what it sets. Widths the container cannot supply itself come
 * from its ancestors. The lists are borrowed from the caller and handed back empty.
 */
#include "framework/ui/layouts/flex/flexaxis.h"
#include "framework/ui/layouts/flex/flexpass.h"

#include <algorithm>

using namespace flexaxis;

namespace {
bool isHorizontalFlow(FlexDirection direction)
{
    return direction == FlexDirection::Row || direction == FlexDirection::RowReverse;
}
} // namespace

FlexPass::FlexPass(const UIWidgetPtr& container, FlexPassLists& lists)
    : m_containerPtr(container), m_container(*container), m_lists(lists), m_children(lists.children),
      m_items(lists.items), m_lines(lists.lines)
{
}

FlexPass::~FlexPass()
{
    // The items point at entries of m_children, so they go before that list.
    m_items.clear();
    m_lines.clear();
    m_lists.moved.clear();
    m_children.clear();
}

void FlexPass::setUpContainer()
{
    const UIWidget& c = m_container;
    const FlexDirection direction = c.getFlexDirection();
    m_horizontal = isHorizontalFlow(direction);
    m_reverse = direction == FlexDirection::RowReverse || direction == FlexDirection::ColumnReverse;
    m_wrap = c.getFlexWrap() != FlexWrap::NoWrap;
    m_mainGap = m_horizontal ? c.getColumnGap() : c.getRowGap();
    m_crossGap = m_horizontal ? c.getRowGap() : c.getColumnGap();

    const int32_t mainPaddings = paddings(c, m_horizontal);
    m_innerMain = std::max(extent(c, m_horizontal) - mainPaddings, 0);
    m_innerCross = std::max(extent(c, !m_horizontal) - paddings(c, !m_horizontal), 0);
    const int32_t minMain = minimum(c, m_horizontal);
    const int32_t maxMain = maximum(c, m_horizontal);
    m_minMainInner = minMain < 1 ? 0.0 : std::max(minMain - mainPaddings, 0);
    // The limits apply to the inner size: a maximum of 200 with paddings of 20 leaves 180.
    m_maxMainInner = maxMain < 1 ? kNoFlexLimit : std::max(maxMain - mainPaddings, 0);

    const UIWidgetPtr& parent = c.getParent();
    m_isItem = parent && c.getPositionType() != PositionAbsolute && isFlexBox(*parent);

    const SizeUnit mainUnit = cssSize(c, m_horizontal).unit;
    const bool inlineFlex = c.getDisplay() == DisplayInlineFlex;
    // An automatic height follows the content; an automatic width does so only in an inline flex
    // box.
    m_mainAuto = mainUnit == SizeUnit::FitContent || (mainUnit == SizeUnit::Auto && (!m_horizontal || inlineFlex));
    // The parent's pass decided this extent already, unless it runs across it.
    if (m_isItem && !isUnbounded(c, m_horizontal))
        m_mainAuto = m_mainAuto && isHorizontalFlow(parent->getFlexDirection()) != m_horizontal;

    if (m_horizontal && c.getDisplay() == DisplayFlex && !m_isItem && !setsCssLength(c, true)) {
        if (const double available = availableFillWidth(); available > 0.0) m_innerMain = available;
        m_mainAuto = false;
    }
    // breakLines never breaks a line while the inner main size is 0, so a wrapping container looks
    // for a width here.
    if (m_wrap && m_innerMain <= 0.0)
        if (const double available = availableFillWidth(); available > 0.0) m_innerMain = available;
}

double FlexPass::availableFillWidth()
{
    const UIWidget& c = m_container;
    // Negative margins count as 0, so they never widen the result.
    const double margins = std::max(c.getMarginLeft(), 0) + std::max(c.getMarginRight(), 0);
    return std::max(ancestorContentWidth() - margins - paddings(c, true), 0.0);
}

// Keeps the narrowest positive content width on the way up and stops at an ancestor whose width is
// in pixels or percent. An automatic 500 inside a 300 pixel ancestor gives 300, and nothing above
// is read. The result is 0 when no ancestor has a usable width.
double FlexPass::ancestorContentWidth()
{
    if (m_ancestorContentWidth) return *m_ancestorContentWidth;
    double result = 0.0;
    for (const UIWidget* ancestor = m_container.getParent().get(); ancestor; ancestor = ancestor->getParent().get()) {
        const Rect& rect = ancestor->getRect();
        const int64_t pads = paddings(*ancestor, true);
        const int64_t span = int64_t{rect.x2} - rect.x1 - pads;
        // An inverted or unbounded ancestor has no width to offer and is skipped, even if its unit
        // would end the walk.
        const double content = span < 0 || span >= INT32_MAX ? 0.0 : double(ancestor->getWidth() - pads);
        if (content <= 0.0) continue;
        if (result == 0.0 || content < result) result = content;
        const SizeUnit unit = ancestor->getCssWidth().unit;
        if (unit == SizeUnit::Px || unit == SizeUnit::Percent) break;
    }
    m_ancestorContentWidth = result;
    return result;
}
