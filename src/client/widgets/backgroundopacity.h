#pragma once

// A background no more opaque than this cannot be seen and is not drawn.
inline constexpr float kInvisibleOpacity = 0.003f;
