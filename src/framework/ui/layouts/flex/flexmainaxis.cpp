/*
 * Resolves one flex line along the main axis: it settles the space to fill, has that space
 * distributed over the items, then justifies and positions them. Positions count from the
 * container's inner start edge; placement adds the origin later.
 */
#include "framework/ui/layouts/flex/flexaxis.h"
#include "framework/ui/layouts/flex/flexdistribution.h"
#include "framework/ui/layouts/flex/flexpass.h"

#include <algorithm>

using namespace flexaxis;

// Gaps count between items: three items with a gap of 10 add 20, a single item adds none.
double FlexPass::outerTotal(const FlexLine& line) const
{
    double total = 0.0;
    for (const size_t i : line.items)
        total += m_items[i].outerMain();
    if (line.items.size() > 1) total += m_mainGap * double(line.items.size() - 1);
    return total;
}

void FlexPass::flexLine(FlexLine& line)
{
    int autoMargins = 0;
    for (const size_t i : line.items)
        autoMargins += int(m_items[i].marginMainStartAuto) + int(m_items[i].marginMainEndAuto);

    double total = outerTotal(line);
    double space = m_innerMain;
    if (m_mainAuto) {
        // The container follows its content: no item is narrower than what it holds.
        for (const size_t i : line.items) {
            FlexItem& item = m_items[i];
            if (item.contentMain > item.mainSize)
                item.mainSize = clampedLength(item.contentMain, item.minMain, item.maxMain);
        }
        total = outerTotal(line);
        // The lower limit is applied first, so the upper one wins where they conflict.
        space = std::min(m_maxMainInner, std::max(m_minMainInner, total));
    }
    distributeFlexSpace(m_items, line, autoMargins, space - total);

    // Summed again because the distribution works on the items the first total came from.
    line.usedMain = outerTotal(line);
    const size_t count = line.items.size();
    const FlexSpacing spacing =
        justifyFlexLine(m_container.getJustifyContent(), space - line.usedMain, count, m_mainGap);
    // Reversed, with space 100, offset 0, start margin 5 and size 20, the first item lands at 100
    // - 5 - 20 = 75.
    double p = m_reverse ? space - spacing.offset : spacing.offset;
    for (size_t k = 0; k < count; ++k) {
        FlexItem& item = m_items[line.items[k]];
        const bool last = k + 1 == count;
        if (m_reverse) {
            // The start margin is the swapped one: the items run from the end.
            item.mainPos = p - item.marginMainStart - item.mainSize;
            p = item.mainPos - item.marginMainEnd - (last ? 0.0 : spacing.step);
        } else {
            p += item.marginMainStart;
            item.mainPos = p;
            p += item.mainSize + item.marginMainEnd + (last ? 0.0 : spacing.step);
        }
    }
}
