#pragma once

#include <cstddef>

// A sprite with more empty pixels than this counts as transparent; a few stray ones keep it opaque.
inline constexpr size_t kMaxEmptyPixelsOfOpaqueSprite = 4;
