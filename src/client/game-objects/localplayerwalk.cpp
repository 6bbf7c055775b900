#include "client/game-objects/localplayer.h"

#include "client/game/game.h"
#include "client/game/luavaluecasts_game.h"
#include "client/map/map.h"
#include "client/map/tile.h"
#include "framework/app/eventdispatcher.h"
#include "framework/core/clock.h"
#include "framework/luaengine/luacallfield.h"

#include <algorithm>

namespace {

// The steps ahead of the server wait for its answer at least this much longer than a step or the ping, and
// never longer than the cap.
constexpr int64_t kAdjustMarginMillis = 100;
constexpr int64_t kAdjustCapMillis = 1000;

} // namespace

void LocalPlayer::replaceEvent(ScheduledEventPtr& slot, ScheduledEventPtr next)
{
    // The slot changes before the cancel frees the callback, which may hold the last reference to the player.
    const ScheduledEventPtr replaced = std::exchange(slot, std::move(next));
    if (replaced) replaced->cancel();
}

void LocalPlayer::lockWalk(uint16_t millis)
{
    m_walkLockExpiration = std::max(m_walkLockExpiration, g_clock.millis() + millis);
}

bool LocalPlayer::isWalkLocked() const
{
    return m_walkLockExpiration != 0 && g_clock.millis() < m_walkLockExpiration;
}

bool LocalPlayer::canWalk(bool ignoreLock)
{
    if (isDead()) return false;
    if (isWalkLocked() && !ignoreLock) return false;

    const uint8_t maxSteps = g_game.getWalkMaxSteps();
    if (maxSteps > 0) {
        if (m_preWalks.size() > maxSteps) return false;
    } else if (getLastPreWalkPosition() != m_position) {
        // Each step waits until the server has caught up.
        return false;
    }

    if (m_walking) {
        if (isAutoWalking()) return true;
        if (!m_preWalks.empty()) return maxSteps > 0;
    }
    return m_walkTimer.ticksElapsed() >= getStepDuration(false, Mwk::InvalidDirection);
}

void LocalPlayer::preWalk(Mwk::Direction direction)
{
    const Position base = getLastPreWalkPosition();
    m_preWalks.push_back(base.translatedToDirection(direction));
    Creature::walk(base, m_preWalks.back());
    // The scripts see the step as a move at once; the player's own arrival tests wait for the server.
    Creature::onPositionChange(m_lastStepToPosition, m_lastStepFromPosition);
    registerAdjustInvalidPosEvent();
}

void LocalPlayer::registerAdjustInvalidPosEvent()
{
    replaceEvent(m_adjustInvalidPosEvent);
    const int64_t wait = std::max<int64_t>(getStepDuration(false, Mwk::InvalidDirection), g_game.getPing());
    const int64_t delay = std::min(wait + kAdjustMarginMillis, kAdjustCapMillis);
    // The wait does not keep a player the game has let go of.
    replaceEvent(m_adjustInvalidPosEvent, g_dispatcher.scheduleEvent(
                                              [weakSelf = std::weak_ptr(static_self_cast<LocalPlayer>())] {
                                                  const auto self = weakSelf.lock();
                                                  if (!self) return;
                                                  self->m_preWalks.clear();
                                                  g_game.setMapDescriptionDuration(0);
                                                  self->m_adjustInvalidPosEvent.reset();
                                              },
                                              static_cast<int32_t>(delay)));
}

void LocalPlayer::clearPreWalks()
{
    replaceEvent(m_adjustInvalidPosEvent);
    m_preWalks.clear();
}

void LocalPlayer::walk(const Position& oldPos, const Position& newPos)
{
    m_autoWalkRetries = 0;
    if (!m_preWalks.empty() && newPos == m_preWalks.front()) {
        // The server confirms the oldest step ahead, whose animation already runs.
        m_preWalks.pop_front();
        return;
    }
    replaceEvent(m_adjustInvalidPosEvent);
    m_preWalks.clear();
    m_serverWalking = true;
    Creature::walk(oldPos, newPos);
}

void LocalPlayer::terminateWalk()
{
    Creature::terminateWalk();
    m_serverWalking = false;
    callLuaField("onWalkFinish");
}

void LocalPlayer::onWalking()
{
    if (m_preWalks.empty()) return;
    const Position ahead = m_preWalks.back();
    const TilePtr tile = g_map.getTile(ahead);
    if (!tile) return;
    for (const CreaturePtr& creature : tile->getCreatures()) {
        if (creature.get() == this || creature->getPosition() != ahead || creature->isPassable()) continue;
        cancelWalk(Mwk::InvalidDirection);
        g_map.notifyTileUpdate(getLastPreWalkPosition(), asCreature(), TileOperation::Cleaned);
        return;
    }
}

void LocalPlayer::onPositionChange(const Position& newPos, const Position& oldPos)
{
    // A move the steps ahead of the server already showed.
    if (!m_preWalks.empty()) return;
    Creature::onPositionChange(newPos, oldPos);
    if (newPos == m_autoWalkDestination) {
        stopAutoWalk();
    } else if (isAutoWalking() && newPos == m_lastAutoWalkPosition) {
        // The steps sent end here, short of the destination: the rest of the way is planned now. A copy, as
        // the auto walk clears its destination first.
        const Position destination = m_autoWalkDestination;
        autoWalk(destination);
    }
    m_serverWalking = false;
}

void LocalPlayer::cancelWalk(Mwk::Direction direction)
{
    if (m_walking && !m_preWalks.empty()) stopWalk();
    g_map.notifyCameraMove(m_walkOffset);
    if (const ScheduledEventPtr adjust = m_adjustInvalidPosEvent)
        adjust->execute();
    else
        // The first update of a step ahead runs before its wait for the server is registered: a creature found
        // in the way then still undoes the step.
        m_preWalks.clear();
    lockWalk(kCancelWalkLockMillis);
    if (retryAutoWalk()) return;
    if (direction != Mwk::InvalidDirection) {
        setDirection(direction);
        callLuaField("onCancelWalk", direction);
    }
}
