#include "client/game-objects/creature.h"
#include "client/game/game.h"
#include "client/map/map.h"
#include "client/map/tile.h"
#include "framework/app/eventdispatcher.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A jump time in milliseconds as an int, whatever the arithmetic gave.
int64_t clampedMillis(double value)
{
    if (std::isnan(value)) return 0;
    constexpr double kLimit = std::numeric_limits<int32_t>::max();
    return static_cast<int64_t>(std::clamp(value, -kLimit, kLimit));
}

} // namespace

void Creature::jump(int height, int duration)
{
    if (m_jumpOffset != PointF(0, 0)) return;
    // The height's timing divides by the parabola's slope: a flat or timeless jump has none.
    if (height == 0 || duration <= 0) return;
    m_jumpTimer.restart();
    m_jumpHeight = static_cast<float>(height);
    m_jumpDuration = static_cast<float>(duration);
    updateJump();
}

void Creature::updateJump()
{
    const int64_t t = m_jumpTimer.ticksElapsed();
    if (t >= m_jumpDuration) {
        m_jumpOffset = PointF(0, 0);
        return;
    }

    // A parabola, 0 at both ends and the jump's height at half time.
    const double a = static_cast<float>(-4 * m_jumpHeight / (m_jumpDuration * m_jumpDuration));
    const double b = static_cast<float>(4 * m_jumpHeight / m_jumpDuration);
    const double h = a * static_cast<double>(t) * static_cast<double>(t) + b * static_cast<double>(t);
    m_jumpOffset = PointF(static_cast<float>(h), static_cast<float>(h));
    if (m_cameraFollowing) g_map.notifyCameraMove(m_walkOffset);

    // The next update comes with the next whole pixel of height.
    const double rounded = std::round(h);
    const int64_t half = static_cast<int64_t>(m_jumpDuration * 0.5);
    int direction = t < half ? 1 : (t == half ? 0 : -1);
    int64_t nextT = t;
    for (int i = 1; i <= 2; ++i) {
        const double root = std::sqrt(std::max(0.0, 4 * a * (rounded + direction * i) + b * b));
        nextT = clampedMillis(std::round((root * direction - b) / (2 * a)));
        if (nextT < half)
            direction = 1;
        else if (nextT > half)
            direction = -1;
        if (nextT != m_jumpTimer.ticksElapsed()) break;
    }
    g_dispatcher.scheduleEvent([self = asCreature()] { self->updateJump(); },
                               static_cast<int32_t>(std::clamp<int64_t>(nextT - m_jumpTimer.ticksElapsed(), 0,
                                                                         std::numeric_limits<int32_t>::max())));
}

uint8_t Creature::getDrawElevation()
{
    auto elevationAt = [](const Position& position) -> int {
        const TilePtr& tile = g_map.getTile(position);
        return tile ? tile->getDrawElevation() : -1;
    };
    if (!m_walkingTile) return static_cast<uint8_t>(std::max(0, elevationAt(m_position)));

    const uint8_t elevation = m_walkingTile->getDrawElevation();
    if (!g_game.getFeature(Mwk::GameSmoothWalkElevation)) return elevation;

    // Rising or sinking along the step, from the square it left to the one it goes to.
    const uint16_t duration = lastStepCachedDuration();
    const float x = duration == 0 ? 1.0f
                                  : std::clamp(static_cast<float>(m_walkTimer.ticksElapsed()) / duration, 0.0f, 1.0f);
    const int from = elevationAt(m_lastStepFromPosition);
    const int to = elevationAt(m_lastStepToPosition);
    if (from < 0 || to < 0 || from == to) return elevation;
    return static_cast<uint8_t>(static_cast<int>((to - from) * x + from));
}
