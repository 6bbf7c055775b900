/*
 * Checks the arithmetic behind flex lines without any widget: sharing free space among items,
 * turning the remaining space into an offset and a step, and rounding lengths to integer
 * coordinates. Short size records are turned into flex items with one line over all of them; the
 * distribution then changes those items in place and returns the space it could not give away.
 * Justifying and rounding are plain functions of their arguments, so their cases need no setup.
 */
#include "framework/ui/layouts/flex/flexaxis.h"
#include "framework/ui/layouts/flex/flexdistribution.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// The field order matters, as the cases fill it by position: {50, 1, 1, 0, 60} is base 50, grow 1,
// shrink 1, minimum 0 and maximum 60. The defaults give an item that may shrink but not grow, so
// {100} alone is enough for the overflow cases.
struct ItemSizes
{
    double base;
    double grow{0.0};
    double shrink{1.0};
    double min{0.0};
    double max{kNoFlexLimit};
    bool autoStart{false};
};

// Keeps the items together with the line that refers to them by index; the line is meaningless
// without this vector.
struct Line
{
    std::vector<FlexItem> items;
    FlexLine line;
};

Line lineOf(const std::vector<ItemSizes>& sizes)
{
    Line made;
    for (const auto& s : sizes) {
        FlexItem item;
        // The main size starts at the base, so an item that gets no share must still have its base
        // afterwards.
        item.flexBase = item.mainSize = s.base;
        item.grow = s.grow;
        item.shrink = s.shrink;
        item.minMain = s.min;
        item.maxMain = s.max;
        item.marginMainStartAuto = s.autoStart;
        made.items.push_back(item);
    }
    // Set after the loop, when the number of items is known, so that the line covers all of them.
    made.line.items = {0, made.items.size()};
    return made;
}

// The free space of one line shared out: main sizes, automatic start margins and the space left.
TEST(FlexDistribution, FreeSpaceGoesToMarginsGrowAndShrink)
{
    struct Case
    {
        std::string name;
        std::vector<ItemSizes> items;
        double free;
        std::vector<double> sizes;
        std::vector<double> margins;
        double rest;
    };
    // Grow shares follow the factors: 150 over 1 + 1 + 2 gives 37.5, 37.5 and 75. When both items
    // reach their maxima they take 10 and 20 of the 100, and 70 comes back. Automatic margins are
    // served before the grow factors, so those items stay at 50; on overflow the margins stay 0
    // and two equal items shrink by 25 each.
    const std::vector<Case> cases = {
        {"grow 1, 1, 2 on 150 free", {{50, 1}, {50, 1}, {50, 2}}, 150, {87.5, 87.5, 125}, {0, 0, 0}, 0},
        // The first freezes at 60 with a share of 10, the others take 37.5 and 75 of the round's 150; the
        // second round shares the 27.5 left as 9.17 and 18.33.
        {"a maximum freezes", {{50, 1, 1, 0, 60}, {50, 1}, {50, 2}}, 150, {60, 96.6667, 143.3333}, {0, 0, 0}, 0},
        {"every item at its maximum", {{50, 1, 1, 0, 60}, {50, 1, 1, 0, 70}}, 100, {60, 70}, {0, 0}, 70},
        {"no grow factor", {{50, 0}, {50, 0}}, 100, {50, 50}, {0, 0}, 100},
        // 60 of overflow by shrink × base: 20 and 40.
        {"shrink by base", {{100}, {200}}, -60, {80, 160}, {0, 0}, 0},
        // 20 would take the first below 90: it gives 10, the second round takes the rest from the other.
        {"a minimum freezes", {{100, 0, 1, 90}, {200}}, -60, {90, 150}, {0, 0}, 0},
        {"no shrink factor", {{100, 0, 0}, {200, 0, 0}}, -60, {100, 200}, {0, 0}, -60},
        {"an automatic margin takes it all", {{50, 1, 1, 0, kNoFlexLimit, true}, {50, 1}}, 100, {50, 50}, {100, 0}, 0},
        {"two automatic margins",
         {{50, 1, 1, 0, kNoFlexLimit, true}, {50, 1, 1, 0, kNoFlexLimit, true}},
         100,
         {50, 50},
         {50, 50},
         0},
        {"automatic margins take no overflow", {{100, 0, 1, 0, kNoFlexLimit, true}, {100}}, -50, {75, 75}, {0, 0}, 0},
        {"less than a tenth of a pixel stays", {{50, 1}}, 0.05, {50}, {0}, 0.05},
    };
    for (const auto& c : cases) {
        Line made = lineOf(c.items);
        // The function takes the number of automatic margins as an argument, so it has to match
        // the flags set on the items.
        int autoMargins = 0;
        for (const auto& s : c.items)
            autoMargins += s.autoStart;
        const double rest = distributeFlexSpace(made.items, made.line, autoMargins, c.free);
        EXPECT_NEAR(rest, c.rest, 1e-3) << c.name;
        // Sizes and margins are read with the same index, so each case must list as many margins
        // as sizes. The sizes get the wider tolerance because thirds are written with four
        // decimals.
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            EXPECT_NEAR(made.items[i].mainSize, c.sizes[i], 1e-3) << c.name << " item " << i;
            EXPECT_NEAR(made.items[i].marginMainStart, c.margins[i], 1e-9) << c.name << " item " << i;
        }
    }
}

TEST(FlexDistribution, JustifyGivesTheOffsetAndTheStep)
{
    struct Case
    {
        JustifyContent justify;
        double remaining;
        size_t count;
        double gap;
        double offset;
        double step;
    };
    // The step includes the gap: three items with 100 left and a gap of 5 step by 100 / 2 + 5 =
    // 55. Space-between with one item or a negative rest falls back to offset 0 and the plain gap.
    // Space-around steps by 100 / 2 = 50 with half of that in front, and no items give zeros
    // instead of a division by zero. Space-evenly adds the gap to both numbers: 90 / 3 + 4 = 34.
    const std::vector<Case> cases = {
        {JustifyContent::FlexStart, 100, 2, 10, 0, 10},
        {JustifyContent::FlexEnd, 100, 2, 10, 100, 10},
        // Offsets may be negative: an overflowing line sticks out at both ends.
        {JustifyContent::FlexEnd, -20, 2, 0, -20, 0},
        {JustifyContent::Center, 100, 2, 0, 50, 0},
        {JustifyContent::Center, -20, 2, 0, -10, 0},
        {JustifyContent::SpaceBetween, 100, 3, 5, 0, 55},
        {JustifyContent::SpaceBetween, 100, 1, 5, 0, 5},
        {JustifyContent::SpaceBetween, -20, 3, 5, 0, 5},
        {JustifyContent::SpaceAround, 100, 2, 0, 25, 50},
        {JustifyContent::SpaceAround, 100, 0, 0, 0, 0},
        {JustifyContent::SpaceEvenly, 90, 2, 0, 30, 30},
        {JustifyContent::SpaceEvenly, 90, 2, 4, 34, 34},
    };
    for (const auto& c : cases) {
        const FlexSpacing spacing = justifyFlexLine(c.justify, c.remaining, c.count, c.gap);
        EXPECT_DOUBLE_EQ(spacing.offset, c.offset) << int(c.justify) << " " << c.remaining << " " << c.count;
        EXPECT_DOUBLE_EQ(spacing.step, c.step) << int(c.justify) << " " << c.remaining << " " << c.count;
    }
}

TEST(FlexLengths, RoundHalvesAwayFromZeroAndSaturateAtTheLayoutLimit)
{
    constexpr auto limit = static_cast<int32_t>(kMaxLayoutCoordinate);
    // The largest double below one half: adding 0.5 to it gives exactly 1.0, so rounding by adding
    // a half and truncating would wrongly return 1.
    const double justBelowHalf = std::nextafter(0.5, 0.0);
    struct Case
    {
        double length;
        int32_t rounded;
    };
    // Values past the limit, infinity included, must be clamped before the conversion, as casting
    // a double that does not fit an int32_t is undefined.
    const std::vector<Case> cases = {
        {0.0, 0},        {-0.0, 0},          {0.5, 1},          {-0.5, -1},
        {1.5, 2},        {-1.5, -2},         {2.5, 3},          {justBelowHalf, 0},
        {-justBelowHalf, 0}, {2.4999999999999996, 2}, {7.0000001, 7}, {-7.9999999, -8},
        {limit - 0.5, limit}, {limit - 0.6, limit - 1}, {limit + 3.0, limit}, {-limit - 3.0, -limit},
        {1e300, limit},  {-std::numeric_limits<double>::infinity(), -limit},
    };
    for (const Case& c : cases)
        EXPECT_EQ(flexaxis::roundLength(c.length), c.rounded) << c.length;
    // Every quarter step of a range, as the library rounds them.
    for (int quarter = -4000; quarter <= 4000; ++quarter) {
        // The remainder has the sign of `quarter`, so the nudge points away from zero. Multiples
        // of 3 get none, which keeps exact ties in the range: 6 gives 1.5 and rounds to 2.
        const double length = quarter / 4.0 + (quarter % 3) * 1e-9;
        EXPECT_EQ(flexaxis::roundLength(length), static_cast<int32_t>(std::round(length))) << length;
    }
}

} // namespace
