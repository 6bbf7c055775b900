#include "client/game-objects/localplayer.h"

#include "client/game/game.h"
#include "client/map/map.h"
#include "framework/app/eventdispatcher.h"
#include "framework/luaengine/luacallfield.h"

#include <algorithm>
#include <vector>

namespace {

// A refused step of an auto walk plans again after this long.
constexpr int32_t kRetryDelayMillis = 200;
// Route failures are retried while the retry count is within this range, after count x 100 + 200 ms.
constexpr uint8_t kFirstRouteRetry = 1;
constexpr uint8_t kLastRouteRetry = 3;
// Refused steps are retried while the retry count is at most this.
constexpr uint8_t kMaxStepRetries = 3;

} // namespace

void LocalPlayer::findAutoWalkPath(const Position& start, const Position& destination, PathFindCallback callback)
{
    g_map.findPathAsync(start, destination, std::move(callback));
}

bool LocalPlayer::autoWalk(const Position& destination, bool retry)
{
    m_autoWalkDestination = Position();
    m_lastAutoWalkPosition = Position();
    replaceEvent(m_autoWalkContinueEvent);
    if (!retry) m_autoWalkRetries = 0;
    if (destination == m_position) return true;

    m_autoWalkDestination = destination;
    findAutoWalkPath(m_position, destination, [self = static_self_cast<LocalPlayer>()](const PathFindResultPtr& result) {
        self->onAutoWalkPath(result);
    });
    if (!retry) lockWalk(kCancelWalkLockMillis);
    return true;
}

void LocalPlayer::onAutoWalkPath(const PathFindResultPtr& result)
{
    // The answer to a search that a newer auto walk or a stop has made stale.
    if (result->destination != m_autoWalkDestination) return;

    if (result->status != Mwk::PathFindResultFound) {
        if (m_autoWalkRetries < kFirstRouteRetry || m_autoWalkRetries > kLastRouteRetry)
            return failAutoWalk(result->status);
        const int32_t delay = m_autoWalkRetries * 100 + 200;
        // Counted, so that a route that keeps failing gives up after the last retry instead of planning forever.
        ++m_autoWalkRetries;
        replaceEvent(m_autoWalkContinueEvent, g_dispatcher.scheduleEvent(
                                                  [self = static_self_cast<LocalPlayer>(), to = result->destination] {
                                                      self->autoWalk(to, true);
                                                  },
                                                  delay));
        return;
    }

    std::vector<uint8_t> steps(result->path.begin(),
                               result->path.begin() + std::min(result->path.size(), kMaxAutoWalkSteps));
    if (steps.empty()) return failAutoWalk(result->status);

    Position end = result->origin;
    for (const uint8_t step : steps)
        end = end.translatedToDirection(static_cast<Mwk::Direction>(step));
    // Short of the destination (cut to what one message carries, or before unseen squares): arriving at the end
    // plans the rest of the way.
    if (end != m_autoWalkDestination) m_lastAutoWalkPosition = end;
    g_game.autoWalk(steps, result->origin);
}

void LocalPlayer::failAutoWalk(Mwk::PathFindResult status)
{
    m_autoWalkDestination = Position();
    callLuaField("onAutoWalkFail", status);
}

bool LocalPlayer::retryAutoWalk()
{
    if (!isAutoWalking()) return false;
    g_game.stop();
    // Stopping ends a follow, and a follow that ends stops the auto walk too.
    if (!isAutoWalking()) return false;
    if (m_autoWalkRetries > kMaxStepRetries) {
        // Given up: the retry still pending would start the walk again.
        m_autoWalkDestination = Position();
        replaceEvent(m_autoWalkContinueEvent);
        return false;
    }
    replaceEvent(m_autoWalkContinueEvent,
                 g_dispatcher.scheduleEvent(
                     [self = static_self_cast<LocalPlayer>(), to = m_autoWalkDestination] { self->autoWalk(to, true); },
                     kRetryDelayMillis));
    ++m_autoWalkRetries;
    return true;
}

void LocalPlayer::stopAutoWalk()
{
    m_autoWalkDestination = Position();
    m_lastAutoWalkPosition = Position();
    replaceEvent(m_autoWalkContinueEvent);
}
