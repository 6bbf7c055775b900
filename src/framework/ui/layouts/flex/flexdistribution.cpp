#include "framework/ui/layouts/flex/flexdistribution.h"

#include <algorithm>
#include <cmath>

namespace {
// Below this many pixels the free space or the overflow counts as used up.
constexpr double kFlexEpsilon = 0.1;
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
    for (const size_t i : line.items)
        items[i].frozen = false;
    while (free > kFlexEpsilon) {
        double factors = 0.0;
        for (const size_t i : line.items)
            if (!items[i].frozen) factors += items[i].grow;
        if (factors <= 0.0) break;

        // Every share of a round comes from the free space the round started with.
        const double start = free;
        bool froze = false;
        for (size_t k = 0; k < line.items.size() && free > kFlexEpsilon; ++k) {
            FlexItem& item = items[line.items[k]];
            if (item.frozen) continue;
            double share = item.grow * (start / factors);
            if (item.mainSize + share > item.maxMain) {
                share = item.maxMain - item.mainSize;
                item.mainSize = item.maxMain;
                item.frozen = froze = true;
            } else {
                item.mainSize += share;
            }
            free -= share;
        }
        if (!froze) break;
    }
    return std::max(free, 0.0);
}

double shrinkFlexItems(std::vector<FlexItem>& items, const FlexLine& line, double free)
{
    for (const size_t i : line.items)
        items[i].frozen = false;
    double overflow = -free;
    while (overflow > kFlexEpsilon) {
        double weights = 0.0;
        for (const size_t i : line.items)
            if (!items[i].frozen) weights += items[i].shrink * items[i].flexBase;
        if (weights <= 0.0) break;

        const double start = overflow;
        bool froze = false;
        for (size_t k = 0; k < line.items.size() && overflow > kFlexEpsilon; ++k) {
            FlexItem& item = items[line.items[k]];
            if (item.frozen) continue;
            double share = item.shrink * item.flexBase * (start / weights);
            if (item.mainSize - share < item.minMain) {
                share = item.mainSize - item.minMain;
                item.mainSize = item.minMain;
                item.frozen = froze = true;
            } else {
                item.mainSize -= share;
            }
            overflow -= share;
        }
        if (!froze) break;
    }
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
