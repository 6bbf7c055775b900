#include "client/game-objects/creature.h"
#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/map/map.h"
#include "client/map/tile.h"
#include "framework/luaengine/luacallfield.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The speed formula's coefficients: 0 until a login sets them.
double g_speedA = 0;
double g_speedB = 0;
double g_speedC = 0;

// Ground speed of a tile that answers none, and of no tile at all.
constexpr uint16_t kDefaultGroundSpeed = 150;

bool isDiagonal(Mwk::Direction direction)
{
    return direction >= Mwk::NorthEast && direction <= Mwk::NorthWest;
}

// Durations and speeds are 16-bit: a value above the range stays at its top instead of wrapping, NaN is 0.
uint16_t clampToUint16(double value)
{
    if (!(value > 0)) return 0;
    return static_cast<uint16_t>(std::min<double>(value, std::numeric_limits<uint16_t>::max()));
}

// The step speed the formula gives for a speed; at least 1.
uint16_t formulaStepSpeed(uint16_t speed)
{
    const int d = (2 * speed) % 65536;
    if (!(d > -g_speedB)) return 1;
    const double stepSpeed = std::floor(g_speedA * std::log(d / 2.0 + g_speedB) + g_speedC + 0.5);
    return std::max<uint16_t>(1, clampToUint16(stepSpeed));
}

} // namespace

void Creature::setSpeedFormula(double a, double b, double c)
{
    g_speedA = a;
    g_speedB = b;
    g_speedC = c;
}

bool Creature::hasSpeedFormula()
{
    return g_game.getFeature(Mwk::GameCreatureSpeedFormula) && g_speedA != 0 && g_speedB != 0 && g_speedC != 0;
}

void Creature::setSpeed(uint16_t speed)
{
    if (speed == m_speed) return;
    const uint16_t oldSpeed = m_speed;
    m_speed = speed;
    if (hasSpeedFormula()) m_calculatedStepSpeed = formulaStepSpeed(speed);
    registerAdjustInvalidPosEvent();
    // The running step goes on at the new speed.
    if (m_walking) nextWalkUpdate();
    callLuaField("onSpeedChange", speed, oldSpeed);
}

void Creature::recalculateStepCache(uint16_t groundSpeed)
{
    m_stepCache.speed = m_speed;
    m_stepCache.groundSpeed = groundSpeed;

    uint16_t stepSpeed = m_speed;
    if (hasSpeedFormula()) {
        // A speed set while the formula was off left no step speed: work it out now.
        stepSpeed = m_calculatedStepSpeed != 0 ? m_calculatedStepSpeed : formulaStepSpeed(m_speed);
    }
    uint32_t duration = groundSpeed * 1000u / stepSpeed;

    const bool newFormula = g_gameConfig.isForcingNewWalkingFormula();
    const uint32_t beat = g_game.getServerBeat();
    // Without a beat there is nothing to round to.
    if ((newFormula || g_game.getClientVersion() >= 860) && beat != 0) duration = (duration + beat - 1) / beat * beat;
    m_stepCache.duration = clampToUint16(duration);
    m_stepCache.walkDuration = std::min<uint16_t>(m_stepCache.duration / g_gameConfig.getSpriteSize(), 16);

    double factor = 2;
    if (g_game.getClientVersion() > 810 || newFormula)
        factor = isPlayer() ? g_gameConfig.getPlayerDiagonalWalkSpeed() : g_gameConfig.getCreatureDiagonalWalkSpeed();
    m_stepCache.diagonalDuration = clampToUint16(std::trunc(m_stepCache.duration * factor));
}

uint16_t Creature::getStepDuration(bool ignoreDiagonal, Mwk::Direction direction)
{
    if (m_speed == 0) return 0;

    Position tilePosition =
        direction == Mwk::InvalidDirection ? m_lastStepToPosition : m_position.translatedToDirection(direction);
    if (!tilePosition.isValid()) tilePosition = m_position;
    uint16_t groundSpeed = kDefaultGroundSpeed;
    if (const TilePtr& tile = g_map.getTile(tilePosition); tile && tile->getGroundSpeed() != 0)
        groundSpeed = tile->getGroundSpeed();
    if (groundSpeed != m_stepCache.groundSpeed || m_speed != m_stepCache.speed) recalculateStepCache(groundSpeed);

    uint32_t duration = ignoreDiagonal ? m_stepCache.duration : lastStepCachedDuration();
    // The local player's queued steps wait for the server's answers.
    if (m_cameraFollowing && isLocalPlayer()) duration += 10 * std::max<size_t>(1, getPreWalkQueueSize());
    return clampToUint16(duration);
}

uint16_t Creature::lastStepCachedDuration() const
{
    return isDiagonal(m_lastStepDirection) ? m_stepCache.diagonalDuration : m_stepCache.duration;
}

float Creature::getStepProgress() const
{
    // Nothing to walk: the step is done.
    if (m_stepCache.duration == 0) return 1.0f;
    return static_cast<float>(m_walkTimer.ticksElapsed()) / static_cast<float>(m_stepCache.duration);
}

float Creature::getStepTicksLeft() const
{
    return static_cast<float>(lastStepCachedDuration()) - static_cast<float>(m_walkTimer.ticksElapsed());
}
