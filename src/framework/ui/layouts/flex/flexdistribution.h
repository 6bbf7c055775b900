#pragma once

#include "framework/ui/flexproperties.h"
#include "framework/ui/layouts/flex/flexitem.h"

#include <vector>

// How one line of a flex pass shares its free main space. Each works on the items the line names and leaves
// the others alone.

// Positive free space goes to the automatic main margins first, then to the grow factors; negative free space
// is taken by the shrink factors. Returns the space no item took.
double distributeFlexSpace(std::vector<FlexItem>& items, const FlexLine& line, int autoMargins, double free);
// Shares `free` by the grow factors; an item that reaches its maximum freezes there and the next round shares
// what it left. Returns the rest, never negative.
double growFlexItems(std::vector<FlexItem>& items, const FlexLine& line, double free);
// Takes the overflow (−free) by shrink factor × flex base; an item that reaches its minimum freezes there.
// Returns the free space that is left, 0 when less than 0.1 pixels of overflow remain.
double shrinkFlexItems(std::vector<FlexItem>& items, const FlexLine& line, double free);

// Where the first item starts and how far apart the items follow (the gap included), for `remaining` main
// space (negative when the items overflow), `count` items and the gap between them. The lines of a container
// are spread across its cross space the same way.
struct FlexSpacing
{
    double offset{0.0};
    double step{0.0};
};
FlexSpacing justifyFlexLine(JustifyContent justify, double remaining, size_t count, double gap);
