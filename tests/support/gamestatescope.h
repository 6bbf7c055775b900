#pragma once

#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "framework/app/scheduledevent.h"

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <utility>

// Gives one test the protocol it needs (client and protocol versions, feature bits) and the session's server
// beat, online flag, open containers, protocol object, local player, VIP list, ping, walk-ahead limit and
// exiva options flag, set natively as a login would leave them, and puts back the whole game and the last
// supported version as they were before, so tests never see each other's game state: a field the session or a
// server's message changed is back too, the targets without telling the scripts. The version setters fire the
// game's Lua events: make the scope and let it go while a Lua state is open.
class GameStateScope
{
public:
    GameStateScope() : m_saved(g_game), m_lastSupportedVersion(g_gameConfig.getLastSupportedVersion()) {}
    ~GameStateScope()
    {
        // A ping or connection check started under the scope would fire into a later test's game.
        if (g_game.m_pingEvent != m_saved.m_pingEvent) cancel(g_game.m_pingEvent);
        if (g_game.m_connectionCheckEvent != m_saved.m_connectionCheckEvent) cancel(g_game.m_connectionCheckEvent);
        // The versions go back through their setters, which rebuild the message modes: offline first, as they
        // cannot change while online, and the client version first, as changing it clears the features.
        g_game.m_online = false;
        g_gameConfig.setLastSupportedVersion(std::numeric_limits<uint16_t>::max());
        g_game.setClientVersion(m_saved.m_clientVersion);
        g_game.setProtocolVersion(m_saved.m_protocolVersion);
        g_game = m_saved;
        g_gameConfig.setLastSupportedVersion(m_lastSupportedVersion);
    }
    GameStateScope(const GameStateScope&) = delete;
    GameStateScope& operator=(const GameStateScope&) = delete;

    // Each setter raises the last supported version to the version when it is lower, as a script would.
    GameStateScope& clientVersion(uint16_t version)
    {
        allow(version);
        g_game.setClientVersion(version);
        return *this;
    }
    GameStateScope& protocolVersion(uint16_t version)
    {
        allow(version);
        g_game.setProtocolVersion(version);
        return *this;
    }
    // After the client version: a change of it clears the features again.
    GameStateScope& features(std::initializer_list<Mwk::GameFeature> features)
    {
        for (const Mwk::GameFeature feature : features)
            g_game.enableFeature(feature);
        return *this;
    }

    // Milliseconds, as the login-success message sets it.
    GameStateScope& serverBeat(uint16_t milliseconds)
    {
        g_game.m_serverBeat = milliseconds;
        return *this;
    }
    // After the versions: they cannot change while online.
    GameStateScope& online(bool online)
    {
        g_game.m_online = online;
        return *this;
    }

    // Open under that id, as the server's open-container message leaves it.
    GameStateScope& container(uint8_t id, std::shared_ptr<Container> container)
    {
        g_game.m_containers[id] = std::move(container);
        return *this;
    }

    // A session that takes game actions: this protocol and local player, alive.
    GameStateScope& session(std::shared_ptr<ProtocolGame> protocol, std::shared_ptr<LocalPlayer> localPlayer)
    {
        g_game.m_protocolGame = std::move(protocol);
        g_game.m_localPlayer = std::move(localPlayer);
        return *this;
    }
    GameStateScope& dead(bool dead)
    {
        g_game.m_dead = dead;
        return *this;
    }
    // Steps the player may walk ahead of the server.
    GameStateScope& walkMaxSteps(uint8_t steps)
    {
        g_game.m_walkMaxSteps = steps;
        return *this;
    }
    // Milliseconds, as the last ping's answer leaves it.
    GameStateScope& ping(int64_t milliseconds)
    {
        g_game.m_ping = milliseconds;
        return *this;
    }
    // As the login-success message leaves it.
    GameStateScope& exivaOptionsAllowed(bool allowed)
    {
        g_game.m_exivaOptionsAllowed = allowed;
        return *this;
    }
    // Milliseconds since a sent step last restarted the step timer.
    int64_t stepTimerElapsed() const { return g_game.m_stepTimer.ticksElapsed(); }
    // A step sent and waiting for the map description that answers it, timed from now.
    GameStateScope& timingStep()
    {
        g_game.m_stepTimer.restart();
        g_game.m_stepTimingArmed = false;
        return *this;
    }
    // In the VIP list, as the server's VIP message leaves it.
    GameStateScope& vip(uint32_t playerId, VipEntry entry)
    {
        g_game.m_vips[playerId] = std::move(entry);
        return *this;
    }

private:
    static void cancel(std::shared_ptr<ScheduledEvent>& event)
    {
        if (event) std::exchange(event, nullptr)->cancel();
    }
    static void allow(uint16_t version)
    {
        if (g_gameConfig.getLastSupportedVersion() < version) g_gameConfig.setLastSupportedVersion(version);
    }

    Game m_saved;
    uint16_t m_lastSupportedVersion;
};
