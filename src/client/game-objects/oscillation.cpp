#include "client/game-objects/oscillation.h"

#include <cmath>

int Oscillation::valueAt(float scale) const
{
    const float minimum = minHeight * scale;
    const float swing = height * scale;
    const auto period = static_cast<int64_t>(2 * swing);
    // A swing too small for a whole pixel at this scale stays at its minimum rather than divide by nothing.
    if (period == 0) return static_cast<int>(minimum);
    const auto ticks = static_cast<int64_t>(timer.ticksElapsed() / (speed / 100.0f));
    const auto rise = static_cast<float>(ticks % period);
    return static_cast<int>(swing - std::abs(swing - rise) + minimum);
}
