#pragma once

#include "framework/ui/htmllayoutstate.h"
#include "framework/ui/uiconstants.h"

#include <optional>
#include <string_view>

// The words of style documents for the framework's enumerations, each table read in one place.
namespace Fw {

// A state name of a state style ("hover", "!disabled" without its "!"): lower-cased and trimmed first;
// InvalidState for any other name.
WidgetState translateState(std::string_view name);
// "top left", "TopLeft", "center", ...: lower-cased, white space removed; AlignNone for any other text.
AlignmentFlag translateAlignment(std::string_view text);
// "verticalCenter", "left", ...: lower-cased, white space removed; AnchorNone for any other text.
AnchorEdge translateAnchorEdge(std::string_view text);
// "first" or "last", lower-cased and trimmed; AutoFocusNone for any other text.
AutoFocusPolicy translateAutoFocusPolicy(std::string_view text);
// "top-left", "center-right", ...: lower-cased, not trimmed; auto or empty is AlignNone, an unknown text
// AlignTopLeft.
AlignmentFlag translatePlacement(std::string_view text);

} // namespace Fw

// A CSS display keyword, already lower-cased; nothing for a text outside the table.
std::optional<DisplayType> translateDisplay(std::string_view text);
