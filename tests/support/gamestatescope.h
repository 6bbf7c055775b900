#pragma once

#include "client/game/game.h"
#include "client/game/gameconfig.h"

#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <unordered_map>
#include <utility>

// Gives one test the protocol it needs (client and protocol versions, feature bits) and the session's server
// beat, online flag, open containers, protocol object, local player, VIP list, ping, walk-ahead limit and
// exiva options flag, set natively as a login would leave them, with what the player's actions change (targets,
// modes, sequence), and puts back all of them and the last supported version as they were before, so tests never
// see each other's game state. The version setters fire the game's Lua events: make the scope and let it go while
// a Lua state is open.
class GameStateScope
{
public:
    GameStateScope()
        : m_clientVersion(g_game.getClientVersion()), m_protocolVersion(g_game.getProtocolVersion()),
          m_lastSupportedVersion(g_gameConfig.getLastSupportedVersion()), m_serverBeat(g_game.m_serverBeat),
          m_online(g_game.m_online), m_containers(g_game.m_containers), m_actions(actionState())
    {
        for (int feature = 0; feature < Mwk::LastGameFeature; ++feature)
            m_features[feature] = g_game.getFeature(static_cast<Mwk::GameFeature>(feature));
    }
    ~GameStateScope()
    {
        restoreActionState(m_actions);
        g_game.m_serverBeat = m_serverBeat;
        g_game.m_containers = m_containers;
        // Offline first: the versions cannot change while online.
        g_game.m_online = m_online;
        g_gameConfig.setLastSupportedVersion(std::numeric_limits<uint16_t>::max());
        // The client version first: changing it clears the features.
        g_game.setClientVersion(m_clientVersion);
        g_game.setProtocolVersion(m_protocolVersion);
        for (int feature = 0; feature < Mwk::LastGameFeature; ++feature)
            g_game.setFeature(static_cast<Mwk::GameFeature>(feature), m_features[feature]);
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
    // What the player's actions change; the targets go back without telling the scripts.
    struct ActionState
    {
        std::shared_ptr<ProtocolGame> protocol;
        std::shared_ptr<LocalPlayer> localPlayer;
        std::shared_ptr<Creature> attacking;
        std::shared_ptr<Creature> following;
        bool dead;
        uint32_t actionSequence;
        uint8_t fightMode;
        uint8_t chaseMode;
        uint8_t pvpMode;
        bool safeFight;
        bool stepTimingArmed;
        Position nextTalkAim;
        std::unordered_map<uint32_t, VipEntry> vips;
        uint8_t walkMaxSteps;
        int64_t ping;
        uint16_t mapDescriptionDuration;
        bool exivaOptionsAllowed;
    };
    static ActionState actionState()
    {
        return {g_game.m_protocolGame, g_game.m_localPlayer,    g_game.m_attackingCreature, g_game.m_followingCreature,
                g_game.m_dead,         g_game.m_actionSequence, g_game.m_fightMode,         g_game.m_chaseMode,
                g_game.m_pvpMode,      g_game.m_safeFight,      g_game.m_stepTimingArmed,   g_game.m_nextTalkAim,
                g_game.m_vips,         g_game.m_walkMaxSteps,   g_game.m_ping,              g_game.m_mapDescriptionDuration,
                g_game.m_exivaOptionsAllowed};
    }
    static void restoreActionState(const ActionState& state)
    {
        g_game.m_protocolGame = state.protocol;
        g_game.m_localPlayer = state.localPlayer;
        g_game.m_attackingCreature = state.attacking;
        g_game.m_followingCreature = state.following;
        g_game.m_dead = state.dead;
        g_game.m_actionSequence = state.actionSequence;
        g_game.m_fightMode = state.fightMode;
        g_game.m_chaseMode = state.chaseMode;
        g_game.m_pvpMode = state.pvpMode;
        g_game.m_safeFight = state.safeFight;
        g_game.m_stepTimingArmed = state.stepTimingArmed;
        g_game.m_nextTalkAim = state.nextTalkAim;
        g_game.m_vips = state.vips;
        g_game.m_walkMaxSteps = state.walkMaxSteps;
        g_game.m_ping = state.ping;
        g_game.m_mapDescriptionDuration = state.mapDescriptionDuration;
        g_game.m_exivaOptionsAllowed = state.exivaOptionsAllowed;
    }

    static void allow(uint16_t version)
    {
        if (g_gameConfig.getLastSupportedVersion() < version) g_gameConfig.setLastSupportedVersion(version);
    }

    uint16_t m_clientVersion;
    uint16_t m_protocolVersion;
    uint16_t m_lastSupportedVersion;
    uint16_t m_serverBeat;
    bool m_online;
    std::unordered_map<uint8_t, std::shared_ptr<Container>> m_containers;
    std::bitset<Mwk::LastGameFeature> m_features;
    ActionState m_actions;
};
