#include "framework/ui/layouts/flex/flexdistribution.h"

#include <algorithm>
#include <cmath>

namespace {
// Below this many pixels the free space or the overflow counts as used up.
constexpr double kFlexEpsilon = 0.1;

// Growing and shrinking share the amount out alike: by each item's weight, every share of a round taken from
// the amount the round started with. An item whose share would carry it past its limit (its maximum when
// growing, its minimum when shrinking) takes only what reaches the limit and freezes there, and the next round
// shares what it left among the others. Returns the amount no item took.
double shareOut(std::vector<FlexItem>& items, const FlexLine& line, double amount, bool growing)
{
    const auto weightOf = [growing](const FlexItem& item) { return growing ? item.grow : item.shrink * item.flexBase; };
    for (const size_t i : line.items)
        items[i].frozen = false;
    while (amount > kFlexEpsilon) {
        double weights = 0.0;
        for (const size_t i : line.items)
            if (!items[i].frozen) weights += weightOf(items[i]);
        if (weights <= 0.0) break;

        const double start = amount;
        bool froze = false;
        for (size_t k = 0; k < line.items.size() && amount > kFlexEpsilon; ++k) {
            FlexItem& item = items[line.items[k]];
            if (item.frozen) continue;
            double share = weightOf(item) * (start / weights);
            const double limit = growing ? item.maxMain : item.minMain;
            if (growing ? item.mainSize + share > limit : item.mainSize - share < limit) {
                share = growing ? limit - item.mainSize : item.mainSize - limit;
                item.mainSize = limit;
                item.frozen = froze = true;
            } else {
                item.mainSize += growing ? share : -share;
            }
            amount -= share;
        }
        if (!froze) break;
    }
    return amount;
}
} // namespace

double distributeFlexSpace(std::vector<FlexItem>& items, const FlexLine& line, int autoMargins, double free)
{
    if (autoMargins > 0 && free > 0.0) {
        const double share = free / autoMargins;
        for (const size_t i : line.items) {
            if (items[i].marginMainStartAuto) items[i].marginMainStart = share;
            if (items[i].marginMainEndAuto) items[i].marginMainEnd = share;
        }
        free = 0.0;
    }
    if (free > 0.0) return growFlexItems(items, line, free);
    if (free < 0.0) return shrinkFlexItems(items, line, free);
    return free;
}

double growFlexItems(std::vector<FlexItem>& items, const FlexLine& line, double free)
{
    return std::max(shareOut(items, line, free, true), 0.0);
}

double shrinkFlexItems(std::vector<FlexItem>& items, const FlexLine& line, double free)
{
    const double overflow = shareOut(items, line, -free, false);
    return std::abs(overflow) < kFlexEpsilon ? 0.0 : -overflow;
}

FlexSpacing justifyFlexLine(JustifyContent justify, double remaining, size_t count, double gap)
{
    const double spare = std::max(remaining, 0.0);
    const auto n = static_cast<double>(count);
    switch (justify) {
    case JustifyContent::FlexEnd:
        return {remaining, gap};
    case JustifyContent::Center:
        return {remaining / 2.0, gap};
    case JustifyContent::SpaceBetween:
        if (count > 1) return {0.0, spare / (n - 1.0) + gap};
        break;
    case JustifyContent::SpaceAround:
        if (count > 0) {
            const double step = spare / n + gap;
            return {step / 2.0, step};
        }
        break;
    case JustifyContent::SpaceEvenly: {
        const double step = spare / (n + 1.0) + gap;
        return {step, step};
    }
    case JustifyContent::FlexStart:
        break;
    }
    return {0.0, gap};
}
