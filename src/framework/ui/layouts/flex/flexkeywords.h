#pragma once

#include "framework/ui/flexproperties.h"

#include <cstdint>
#include <string_view>

// The readers of the flexible-box style values. A keyword is lower-cased and compared exactly; one that is not
// known gives the default of its kind (the first value of its enumeration; stretch for align-self).
FlexDirection parseFlexDirection(std::string_view text);
FlexWrap parseFlexWrap(std::string_view text);
JustifyContent parseJustifyContent(std::string_view text);
AlignItems parseAlignItems(std::string_view text);
AlignSelf parseAlignSelf(std::string_view text);
AlignContent parseAlignContent(std::string_view text);

// A float that makes up the whole text; false for an empty text, trailing characters or a value that is not
// finite.
bool parseFlexNumber(std::string_view text, float& out);
// A base-10 integer that makes up the whole text; `out` is left alone on failure.
bool parseFlexOrder(std::string_view text, int32_t& out);
