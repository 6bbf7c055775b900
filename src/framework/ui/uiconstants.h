#pragma once

#include <cstdint>

namespace Fw {

// The state bits of a widget, computed from the tree and the UI manager (one bit each).
enum WidgetState : int32_t
{
    InvalidState = -1,
    DefaultState = 0,
    ActiveState = 0x1,
    FocusState = 0x2,
    HoverState = 0x4,
    PressedState = 0x8,
    DisabledState = 0x10,
    CheckedState = 0x20,
    OnState = 0x40,
    FirstState = 0x80,
    MiddleState = 0x100,
    LastState = 0x200,
    AlternateState = 0x400,
    DraggingState = 0x800,
    HiddenState = 0x1000,
    MobileState = 0x2000,
    LastWidgetState = 0x4000,
};

enum FocusReason : uint8_t
{
    MouseFocusReason = 0,
    KeyboardFocusReason = 1,
    ActiveFocusReason = 2,
};

// Whether, and which, child takes a widget's focus by itself.
enum AutoFocusPolicy : uint8_t
{
    AutoFocusNone = 0,
    AutoFocusFirst = 1,
    AutoFocusLast = 2,
};

enum AlignmentFlag : uint32_t
{
    AlignNone = 0,
    AlignLeft = 1,
    AlignRight = 2,
    AlignTop = 4,
    AlignBottom = 8,
    AlignHorizontalCenter = 16,
    AlignVerticalCenter = 32,
    AlignTopLeft = AlignTop | AlignLeft,
    AlignTopRight = AlignTop | AlignRight,
    AlignBottomLeft = AlignBottom | AlignLeft,
    AlignBottomRight = AlignBottom | AlignRight,
    AlignTopCenter = AlignTop | AlignHorizontalCenter,
    AlignBottomCenter = AlignBottom | AlignHorizontalCenter,
    AlignLeftCenter = AlignLeft | AlignVerticalCenter,
    AlignRightCenter = AlignRight | AlignVerticalCenter,
    AlignCenter = AlignHorizontalCenter | AlignVerticalCenter,
};

// An edge or centre line of a widget, as the anchor layout ties them.
enum AnchorEdge : uint8_t
{
    AnchorNone = 0,
    AnchorTop = 1,
    AnchorBottom = 2,
    AnchorLeft = 3,
    AnchorRight = 4,
    AnchorVerticalCenter = 5,
    AnchorHorizontalCenter = 6,
};

} // namespace Fw

// The bits of a widget's property word.
enum WidgetProperty : uint64_t
{
    PropTextWrap = 0x1,
    PropTextVerticalAutoResize = 0x2,
    PropTextHorizontalAutoResize = 0x4,
    PropTextOnlyUpperCase = 0x8,
    PropEnabled = 0x10,
    PropVisible = 0x20,
    PropFocusable = 0x40,
    PropFixedSize = 0x80,
    PropPhantom = 0x100,
    PropDraggable = 0x200,
    PropDestroyed = 0x400,
    PropClipping = 0x800,
    PropCustomId = 0x1000,
    PropRectEventPending = 0x2000,
    PropMoveEventPending = 0x4000,
    PropUpdatingStyle = 0x8000,
    PropStyleUpdatePending = 0x10000,
    PropFirstOnStyle = 0x20000,
    PropImageBordered = 0x40000,
    PropImageFixedRatio = 0x80000,
    PropImageRepeated = 0x100000,
    PropImageSmooth = 0x200000,
    PropImageAutoResize = 0x400000,
    PropImageIndividualAnimation = 0x800000,
    PropIndexStatesPending = 0x1000000,
    PropUpdatesDisabled = 0x2000000,
    PropHtmlFlowUpdatePending = 0x4000000,
    PropHtmlSizeUpdatePending = 0x8000000,
};

// The text events a widget listens to.
enum WidgetEvents : uint8_t
{
    EVENT_TEXT_CLICK = 1,
    EVENT_TEXT_HOVER = 2,
};
