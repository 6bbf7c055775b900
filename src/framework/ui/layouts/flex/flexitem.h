#pragma once

#include "framework/ui/declarations.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

// The records of one flex pass. Lengths are doubles and outer border sizes (the rect's extent plus the two
// borders of that axis); they are rounded only when a rect is written.

inline constexpr double kNoFlexLimit = std::numeric_limits<double>::max();

struct FlexItem
{
    UIWidgetPtr widget;
    int32_t order{0};
    double grow{0.0};
    double shrink{1.0};
    double flexBase{0.0};
    double mainSize{0.0}; // the hypothetical main size until the line is flexed
    double minMain{0.0};
    double maxMain{kNoFlexLimit};
    double contentCross{0.0};
    double minCross{0.0};
    double maxCross{kNoFlexLimit};
    double marginMainStart{0.0};
    double marginMainEnd{0.0};
    double marginCrossStart{0.0};
    double marginCrossEnd{0.0};
    bool marginMainStartAuto{false};
    bool marginMainEndAuto{false};
    double contentMain{0.0};
    double mainPos{0.0};
    double crossPos{0.0};
    double usedCross{0.0};
    bool crossAuto{false};
    bool changed{false};
    bool frozen{false}; // reached a limit while the line flexed

    double outerMain() const { return marginMainStart + mainSize + marginMainEnd; }
    double crossMargins() const { return marginCrossStart + marginCrossEnd; }
};

struct FlexLine
{
    std::vector<size_t> items; // indexes into the pass's items, in placement order
    double crossSize{0.0};
    double usedMain{0.0};
};
