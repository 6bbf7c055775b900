/*
 * Runs a game session from login or record playback to its end and tells the scripts of each
 * stage. loginWorld and playRecord create the player and the protocol object; processGameStart
 * then marks the session online and starts the watchdog and, if a ping feature is on, the ping
 * chain. A forced logout, a cancelled login and connection errors all lead to processDisconnect,
 * which runs the game end and releases the protocol. resetGameStates restores the shared defaults
 * before and after a session. Scripts called on the way may end the session, so m_protocolGame is
 * tested again after them.
 */
#include "client/game-objects/container.h"
#include "client/game-objects/localplayer.h"
#include "client/game/game.h"
#include "client/game/gamefeature.h"
#include "client/game/gamehandler.h"
#include "client/map/map.h"
#include "client/protocol/protocolgame.h"
#include "framework/app/eventdispatcher.h"
#include "framework/app/graphicalapplication.h"
#include "framework/app/scheduledevent.h"
#include "framework/core/clock.h"
#include "framework/core/logger.h"
#include "framework/luaengine/luacallfield.h"
#include "framework/luaengine/luainterface.h"
#include "framework/net/networkerror.h"
#include "framework/net/packetplayer.h"
#include "framework/net/packetrecorder.h"
#include "framework/sound/soundmanager.h"
#include "framework/stdext/exception.h"

#include <asio/error.hpp>
#include <utility>

namespace {

// The watchdog's period, and the silence after which the connection counts as failing.
constexpr int32_t kConnectionCheckPeriod = 1000;
constexpr int64_t kConnectionSilenceLimit = 5000;
// The frame rate outside the game.
constexpr uint16_t kMenuFps = 60;

void cancelEvent(std::shared_ptr<ScheduledEvent>& event)
{
    // The caller's pointer is emptied before cancel runs, so the slot never holds an event that is
    // already cancelled. An empty slot is left alone, which lets callers cancel without asking
    // first.
    if (event) std::exchange(event, nullptr)->cancel();
}

} // namespace

void Game::init()
{
    resetGameStates();
}

void Game::terminate()
{
    resetGameStates();
    m_protocolGame = nullptr;
}

// Throws instead of returning a result, and runs before any state is touched, so a refused login
// leaves a running session as it was. The protocol object alone already blocks a second login,
// since it exists before m_online is set.
void Game::checkCanLogin() const
{
    if (m_protocolGame || m_online)
        throw stdext::exception("Unable to login into a world while already online or logging.");
    if (m_protocolVersion == 0) throw stdext::exception("Must set a valid game protocol version before logging.");
}

void Game::loginWorld(const std::string& account, const std::string& password, const std::string& worldName,
                      const std::string& worldHost, uint16_t worldPort, const std::string& characterName,
                      const std::string& authenticatorToken, const std::string& sessionKey,
                      const std::string& recordTo)
{
    checkCanLogin();
    // The reset has to come before the player is made, because it clears m_localPlayer.
    resetGameStates();
    m_localPlayer = std::make_shared<LocalPlayer>();
    m_localPlayer->onCreate();
    m_localPlayer->setName(characterName);
    m_protocolGame = std::make_shared<ProtocolGame>();
    if (!recordTo.empty()) m_protocolGame->setRecorder(std::make_shared<PacketRecorder>(recordTo));
    // The names first: the world-name line of the connect reads them, and a connect may fail at once.
    m_characterName = characterName;
    m_worldName = worldName;
    // The local copy keeps the protocol object alive through login: a connect that fails at once
    // can empty m_protocolGame while the call is still running.
    const auto protocol = m_protocolGame;
    protocol->login(account, password, worldHost, worldPort, characterName, authenticatorToken, sessionKey);
}

void Game::playRecord(const std::string& file)
{
    checkCanLogin();
    // The record is loaded and tested before the reset, so an invalid file throws without
    // disturbing the current state.
    const auto player = std::make_shared<PacketPlayer>(file);
    if (!player->isLoaded()) throw stdext::exception("Invalid record file.");
    resetGameStates();
    m_localPlayer = std::make_shared<LocalPlayer>();
    m_localPlayer->setName("Player");
    m_characterName = "Player";
    m_worldName = "Record";
    m_protocolGame = std::make_shared<ProtocolGame>();
    const auto protocol = m_protocolGame;
    protocol->playRecord(player);
}

void Game::processLogin()
{
    m_dead = false;
    callGame("onLogin");
}

void Game::processPendingGame()
{
    if (m_localPlayer) m_localPlayer->setPending(true);
    callGame("onPendingGame");
    // The request to enter goes out only after the scripts have handled onPendingGame, and only if
    // they have not ended the session there.
    if (m_protocolGame) m_protocolGame->sendEnterGame();
}

void Game::processEnterGame()
{
    // The event holds its own reference to the player, so it clears the flag on the right one even
    // if m_localPlayer has been emptied or replaced by the time it runs.
    g_dispatcher.addEvent([player = m_localPlayer] {
        if (player) player->setPending(false);
    });
    callGame("onEnterGame");
}

void Game::processGameStart()
{
    m_online = true;
    g_app.setTargetFps(0);
    g_sounds.stopAll();
    if (m_protocolGame) m_protocolGame->sendChangeFightModes(m_fightMode, m_chaseMode, m_safeFight, m_pvpMode);
    if (getFeature(Mwk::GamePingChain) || getFeature(Mwk::GamePingAsExtendedOpcode)) schedulePing();
    // A repeated game start replaces the watchdog; without the cancel two of them would run side
    // by side.
    cancelEvent(m_connectionCheckEvent);
    m_connectionCheckEvent = g_dispatcher.cycleEvent([this] { checkConnection(); }, kConnectionCheckPeriod);
    callGame("onGameStart");
}

// Reports changes only: the scripts hear true once when the silence begins to count and false once
// when data flows again, however many checks fall in between.
void Game::checkConnection()
{
    const bool ok = isConnectionOk();
    if (!ok && !m_connectionFailing) {
        m_connectionFailing = true;
        callGame("onConnectionFailing", true);
    } else if (ok && m_connectionFailing) {
        m_connectionFailing = false;
        callGame("onConnectionFailing", false);
    }
}

bool Game::isConnectionOk() const
{
    // An idle time of 4999 still passes and 5000 fails. Without a protocol object the answer is
    // false.
    return m_protocolGame && m_protocolGame->getIdleTime() < kConnectionSilenceLimit;
}

uint32_t Game::getRecivedPacketsCount() const
{
    return m_protocolGame ? m_protocolGame->getRecivedPacketsCount() : 0;
}

uint32_t Game::getRecivedPacketsSize() const
{
    return m_protocolGame ? m_protocolGame->getRecivedPacketsSize() : 0;
}

void Game::schedulePing()
{
    cancelEvent(m_pingEvent);
    m_pingEvent = g_dispatcher.scheduleEvent([this] { ping(); }, m_pingDelay);
}

void Game::ping()
{
    // Only one ping may be under way. This return does not schedule another try; the chain goes on
    // from processPingBack.
    if (!m_protocolGame || !m_protocolGame->isConnected() || m_pingsSent != m_pingsAnswered) return;
    m_protocolGame->sendPing();
    ++m_pingsSent;
    m_pingSentAt = g_clock.micros();
}

void Game::processPingBack()
{
    ++m_pingsAnswered;
    // With 4 pings sent and 3 answered, the next answer makes both 4 and is measured: 42700
    // microseconds give a ping of 42. An answer nobody waited for would make it 5 against 4 and
    // lands in the error branch.
    if (m_pingsAnswered == m_pingsSent) {
        const int64_t ping = (g_clock.micros() - m_pingSentAt) / 1000;
        // The new value is stored in either case, but the scripts are told only when it differs
        // from the last one.
        if (ping != std::exchange(m_ping, ping)) callGame("onPingBack", ping);
    } else {
        g_logger.error("got an invalid ping from server");
        // Level again, so that the next ping goes out and the chain goes on.
        m_pingsAnswered = m_pingsSent;
    }
    schedulePing();
}

void Game::processPing()
{
    callGame("onPing");
    if (m_protocolGame) m_protocolGame->sendPingBack();
}

void Game::processLoginError(const std::string& message)
{
    callGame("onLoginError", message);
}

void Game::processLoginAdvice(const std::string& message)
{
    callGame("onLoginAdvice", message);
}

void Game::processLoginWait(const std::string& message, uint8_t seconds)
{
    callGame("onLoginWait", message, seconds);
}

void Game::processUpdateNeeded(const std::string& signature)
{
    callGame("onUpdateNeeded", signature);
}

void Game::processSessionEnd(uint8_t reason)
{
    callGame("onSessionEnd", reason);
}

void Game::processGMActions(const std::vector<uint8_t>& actions)
{
    m_gmActions = actions;
    callGame("onGMActions", actions);
}

void Game::processDeath(uint8_t deathType, uint8_t penalty)
{
    m_dead = true;
    if (m_localPlayer) m_localPlayer->stopWalk();
    callGame("onDeath", deathType, penalty);
}

void Game::safeLogout()
{
    if (m_online && m_protocolGame) m_protocolGame->sendLogout();
}

// Does nothing before the game has started; cancelLogin is the way out of a login still in
// progress.
void Game::forceLogout()
{
    if (!m_online) return;
    if (m_protocolGame) m_protocolGame->sendLogout();
    processDisconnect();
}

void Game::cancelLogin()
{
    if (m_protocolGame) m_protocolGame->sendLogout();
    processDisconnect();
}

void Game::processDisconnect()
{
    // processGameEnd clears m_online before it calls the scripts, so a nested disconnect from
    // onGameEnd does not run the game end twice.
    if (m_online) processGameEnd();
    // Lua may have ended the session inside the game end already.
    if (const auto protocol = std::exchange(m_protocolGame, nullptr)) protocol->disconnect();
}

void Game::processConnectionError(const std::error_code& error)
{
    if (!m_protocolGame) return;
    // An end of file is the server closing the connection, which ends the session without
    // onConnectionError.
    if (error == asio::error::eof) return processDisconnect();
    processSessionFailure(error.message(), error);
}

void Game::processSessionFailure(const std::string& message, const std::error_code& error)
{
    if (!m_protocolGame) return;
    callGame("onConnectionError", message, neterror::luaValue(error));
    processDisconnect();
}

void Game::processGameEnd()
{
    if (g_app.getTargetFps() != kMenuFps) g_app.setTargetFps(kMenuFps);
    m_online = false;
    // The scripts are called before the reset, so the player and the world and character names can
    // still be read in onGameEnd.
    callGame("onGameEnd");
    if (m_connectionFailing) {
        m_connectionFailing = false;
        callGame("onConnectionFailing", false);
    }
    resetGameStates();
    m_worldName.clear();
    m_characterName.clear();
    g_map.cleanDynamicThings();
}

void Game::resetGameStates()
{
    m_online = false;
    m_dead = false;
    m_actionSequence = 0;
    m_serverBeat = 50;
    // -1 means that nothing was measured yet, so the first answered ping counts as a change and is
    // reported.
    m_ping = -1;
    m_fightMode = 2;
    m_chaseMode = 0;
    m_pvpMode = 0;
    m_safeFight = true;
    m_canReportBugs = false;
    m_exivaOptionsAllowed = false;
    m_followingCreature = nullptr;
    m_attackingCreature = nullptr;
    m_localPlayer = nullptr;
    m_unjustifiedPoints = {};
    m_pingsSent = m_pingsAnswered = 0;
    // A script's onClose may open or close containers: the table is walked from a copy.
    const auto containers = m_containers;
    for (const auto& [id, container] : containers)
        if (container) container->onClose();
    cancelEvent(m_pingEvent);
    cancelEvent(m_connectionCheckEvent);
    m_containers.clear();
    m_vips.clear();
    m_gmActions.clear();
    g_map.resetAwareRange();
}
