#pragma once

#include <optional>
#include <string_view>

#include "framework/geometry/color.h"

// The 148 named colours of CSS Color Module Level 4 (all opaque); the name must already be in lower case.
std::optional<Color> findCssColor(std::string_view lowerCaseName);
