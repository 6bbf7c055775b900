/*
 * Turns factors into stored percentages and picks animation phases, from a type's animator or from
 * the frame clock.
 */
#include "client/game-objects/attachmentanimation.h"

#include "client/game-objects/animator.h"
#include "client/things/thingtype.h"
#include "framework/core/clock.h"

#include <algorithm>
#include <cmath>

uint8_t toPercentByte(float factor)
{
    return static_cast<uint8_t>(std::clamp(std::trunc(factor * 100.0f), 0.0f, 255.0f));
}

std::optional<int> animatorPhaseAt(const ThingType& type, Timer& timer, float factor)
{
    if (const Animator* idle = type.getIdleAnimator()) return idle->getPhaseAt(timer, factor);
    if (type.isAnimateAlways() && type.getAnimator()) return type.getAnimator()->getPhaseAt(timer, factor);
    return std::nullopt;
}

int frameClockCreaturePhase(int phases, float factor)
{
    if (phases <= 0 || !(factor > 0)) return 0;
    // With 8 phases at factor 2, 62.5 rounds to 63 ms per phase and a cycle of 504 ms; the minimum
    // of 1 keeps large factors from dividing by zero.
    const int64_t ticks = std::max<int64_t>(1, std::lround(1000.0f / static_cast<float>(phases) / factor));
    return static_cast<int>((g_clock.millis() % (phases * ticks)) / ticks);
}
