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
    // The child's entry in the pass's own list of children, which holds it for the pass.
    const UIWidgetPtr* owner{nullptr};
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
    bool widthChanged{false}; // a row item's width changed before its height was measured

    const UIWidgetPtr& widget() const { return *owner; }
    double outerMain() const { return marginMainStart + mainSize + marginMainEnd; }
    double crossMargins() const { return marginCrossStart + marginCrossEnd; }
};

// The indexes from `first` to one before `last`, walked by a loop. Not std::views::iota: clang 14, which builds
// the fuzz targets, cannot compile libstdc++'s ranges.
struct FlexIndexRange
{
    struct Iterator
    {
        size_t index;
        size_t operator*() const { return index; }
        Iterator& operator++()
        {
            ++index;
            return *this;
        }
        bool operator==(const Iterator&) const = default;
    };

    size_t first{0};
    size_t last{0};

    Iterator begin() const { return {first}; }
    Iterator end() const { return {last}; }
    size_t size() const { return last - first; }
    size_t operator[](size_t k) const { return first + k; }
};

struct FlexLine
{
    // Indexes into the pass's items, in placement order: a line holds items that follow each other.
    FlexIndexRange items;
    double crossSize{0.0};
    double usedMain{0.0};
};

// What a pass fills, kept by its level of nesting from one pass to the next so that the storage is reused;
// a pass empties the lists when it ends, so that they hold no widget.
struct FlexPassLists
{
    // The children as the pass found them: scripts that run during the pass may change the container's list.
    UIWidgetList children;
    std::vector<FlexItem> items;
    std::vector<FlexLine> lines;
    // Indexes of the items whose content is laid out again at their new rects.
    std::vector<size_t> moved;
};
