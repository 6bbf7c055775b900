/*
 * Turns the player's steps, turns, paths and stops into protocol messages and measures how long a
 * step takes. Requests check the session first; because a Lua handler can end it, the protocol is
 * fetched again before anything more is sent. A single step goes from walk to forceWalk, which may
 * restart the step timer, and finishStepTiming later reads that timer.
 */
#include "client/game-objects/localplayer.h"
#include "client/game/game.h"
#include "client/game/luavaluecasts_game.h"
#include "client/map/map.h"
#include "client/map/tile.h"
#include "client/protocol/protocolgame.h"
#include "framework/core/logger.h"
#include "framework/luaengine/luacallfield.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luaengine/luavaluecasts_containers.h"

namespace {

// The step of that Mwk::Direction; a value that is no direction sends nothing.
void sendStep(ProtocolGame& protocol, uint8_t direction)
{
    switch (direction) {
    case Mwk::North:
        return protocol.sendWalkNorth();
    case Mwk::East:
        return protocol.sendWalkEast();
    case Mwk::South:
        return protocol.sendWalkSouth();
    case Mwk::West:
        return protocol.sendWalkWest();
    case Mwk::NorthEast:
        return protocol.sendWalkNorthEast();
    case Mwk::SouthEast:
        return protocol.sendWalkSouthEast();
    case Mwk::SouthWest:
        return protocol.sendWalkSouthWest();
    case Mwk::NorthWest:
        return protocol.sendWalkNorthWest();
    default:
        return;
    }
}

// Only the four straight directions turn the player.
void sendTurn(ProtocolGame& protocol, uint8_t direction)
{
    switch (direction) {
    case Mwk::North:
        return protocol.sendTurnNorth();
    case Mwk::East:
        return protocol.sendTurnEast();
    case Mwk::South:
        return protocol.sendTurnSouth();
    case Mwk::West:
        return protocol.sendTurnWest();
    default:
        return;
    }
}

} // namespace

bool Game::canPerformGameAction() const
{
    return m_online && m_localPlayer && !m_dead && m_protocolGame && m_protocolGame->isConnected();
}

// The raw pointer does not own the protocol and is good only while m_protocolGame keeps the
// object, so fetch it again after a Lua call instead of holding it across.
ProtocolGame* Game::actionProtocol() const
{
    return canPerformGameAction() ? m_protocolGame.get() : nullptr;
}

// True means the request was accepted, not that a step left: forceWalk checks the session again
// after onWalk and may send nothing.
bool Game::walk(uint8_t direction)
{
    if (!canPerformGameAction() || direction == Mwk::InvalidDirection) return false;
    g_lua.callGlobalField("g_game", "onWalk", direction);
    forceWalk(direction);
    return true;
}

void Game::forceWalk(uint8_t direction)
{
    // A handler may have ended the session before the step leaves.
    ProtocolGame* const protocol = actionProtocol();
    if (!protocol) return;
    // Only an armed timer or a pre-walk queue of exactly one starts a new measurement. Other steps
    // leave the running one alone, so it still counts from the earlier step.
    if (m_stepTimingArmed || m_localPlayer->getPreWalkQueueSize() == 1) {
        m_stepTimer.restart();
        m_stepTimingArmed = false;
    }
    sendStep(*protocol, direction);
    g_lua.callGlobalField("g_game", "onForceWalk", direction);
}

void Game::finishStepTiming()
{
    // Keeps the first result of a measurement. If the timer restarts and this runs 180 ticks
    // later, 180 is stored; a second call finds the flag set and changes nothing until forceWalk
    // clears it.
    if (m_stepTimingArmed) return;
    m_mapDescriptionDuration = static_cast<uint16_t>(m_stepTimer.ticksElapsed());
    m_stepTimingArmed = true;
}

void Game::autoWalk(const std::vector<uint8_t>& directions, const Position& startPosition)
{
    // The empty check also protects directions.front() below.
    if (!canPerformGameAction() || directions.empty()) return;
    if (directions.size() > LocalPlayer::kMaxAutoWalkSteps) {
        g_logger.error("Auto walk path too great");
        return;
    }
    if (isFollowing()) follow(nullptr);
    preWalkFirstStep(static_cast<Mwk::Direction>(directions.front()), startPosition);
    g_lua.callGlobalField("g_game", "onAutoWalk", m_localPlayer, directions);
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendAutoWalk(directions);
}

void Game::preWalkFirstStep(Mwk::Direction direction, const Position& startPosition)
{
    // The step is shown at once only where the player is known to stand at the path's start and may step.
    if (direction >= Mwk::InvalidDirection) return;
    const TilePtr& tile = g_map.getTile(startPosition.translatedToDirection(direction));
    // The null check must come before isWalkable. Failing a test here only skips the early
    // display; autoWalk carries on either way.
    if (!tile || !m_localPlayer->isPreWalking() || m_localPlayer->getLastPreWalkPosition() != startPosition) return;
    if (!tile->isWalkable() || m_localPlayer->isWalking() || !m_localPlayer->canWalk(true)) return;
    m_localPlayer->preWalk(direction);
}

void Game::turn(uint8_t direction)
{
    ProtocolGame* const protocol = actionProtocol();
    if (protocol) sendTurn(*protocol, direction);
}

void Game::stop()
{
    if (!canPerformGameAction()) return;
    if (isFollowing()) follow(nullptr);
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendStop();
}
