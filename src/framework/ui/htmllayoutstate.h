#pragma once

#include <cstdint>

// The CSS layout values that a widget carries for the HTML interface; widgets outside documents keep the
// defaults. The HTML layout reads and writes them, the UI core reads a few (display, overflow, flex pass).

enum DisplayType : uint8_t
{
    DisplayNone = 0,
    DisplayBlock = 1,
    DisplayInline = 2,
    DisplayInlineBlock = 3,
    DisplayFlex = 4,
    DisplayInlineFlex = 5,
    DisplayGrid = 6,
    DisplayInlineGrid = 7,
    DisplayTable = 8,
    DisplayTableRowGroup = 9,
    DisplayTableHeaderGroup = 10,
    DisplayTableFooterGroup = 11,
    DisplayTableRow = 12,
    DisplayTableCell = 13,
    DisplayTableColumnGroup = 14,
    DisplayTableColumn = 15,
    DisplayTableCaption = 16,
    DisplayListItem = 17,
    DisplayRunIn = 18,
    DisplayContents = 19,
    DisplayInitial = 20,
    DisplayInherit = 21,
};

enum OverflowType : uint8_t
{
    OverflowVisible = 0,
    OverflowHidden = 1,
    OverflowScroll = 2,
    OverflowAuto = 3,
    OverflowClip = 4,
};

enum PositionType : uint8_t
{
    PositionStatic = 0,
    PositionAbsolute = 1,
    PositionRelative = 2,
};

enum class SizeUnit : uint8_t
{
    Auto = 0,
    FitContent = 1,
    Px = 2,
    Em = 3,
    Percent = 4,
};

// A CSS length with the pixels it last resolved to.
struct HtmlSize
{
    SizeUnit unit{SizeUnit::Px};
    int32_t value{0};
    int32_t resolved{-1}; // -1: not resolved yet
    int32_t stamp{0};     // layout pass of the last resolution, 0: never
    bool needsResolve{false};
};
