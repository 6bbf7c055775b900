#pragma once

#include <cstdint>

// The flexible-box values of a widget: as a flex container (direction, wrapping, alignment of items and lines)
// and as a flex item (order, grow and shrink factors, basis, its own alignment). The flex pass reads them.

enum class FlexDirection : uint8_t
{
    Row = 0,
    RowReverse = 1,
    Column = 2,
    ColumnReverse = 3,
};

enum class FlexWrap : uint8_t
{
    NoWrap = 0,
    Wrap = 1,
    WrapReverse = 2,
};

enum class JustifyContent : uint8_t
{
    FlexStart = 0,
    FlexEnd = 1,
    Center = 2,
    SpaceBetween = 3,
    SpaceAround = 4,
    SpaceEvenly = 5,
};

enum class AlignItems : uint8_t
{
    Stretch = 0,
    FlexStart = 1,
    FlexEnd = 2,
    Center = 3,
    Baseline = 4,
};

enum class AlignContent : uint8_t
{
    Stretch = 0,
    FlexStart = 1,
    FlexEnd = 2,
    Center = 3,
    SpaceBetween = 4,
    SpaceAround = 5,
    SpaceEvenly = 6,
};

// An item's own alignment; Auto takes the container's AlignItems.
enum class AlignSelf : uint8_t
{
    Auto = 0,
    Stretch = 1,
    FlexStart = 2,
    FlexEnd = 3,
    Center = 4,
    Baseline = 5,
};

enum class FlexBasisUnit : uint8_t
{
    Auto = 0,
    Px = 1,
    Percent = 2,
    Content = 3,
};

struct FlexBasis
{
    FlexBasisUnit unit{FlexBasisUnit::Auto};
    float value{0.0f};

    bool operator==(const FlexBasis&) const = default;
};
