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
// beat, online flag and open containers, set natively as a login would leave them, and puts back all of them
// and the last supported version as they were before, so tests never see each other's game state. The version
// setters fire the game's Lua events: make the scope and let it go while a Lua state is open.
class GameStateScope
{
public:
    GameStateScope()
        : m_clientVersion(g_game.getClientVersion()), m_protocolVersion(g_game.getProtocolVersion()),
          m_lastSupportedVersion(g_gameConfig.getLastSupportedVersion()), m_serverBeat(g_game.m_serverBeat),
          m_online(g_game.m_online), m_containers(g_game.m_containers), m_protocolGame(g_game.m_protocolGame)
    {
        for (int feature = 0; feature < Mwk::LastGameFeature; ++feature)
            m_features[feature] = g_game.getFeature(static_cast<Mwk::GameFeature>(feature));
    }
    ~GameStateScope()
    {
        g_game.m_serverBeat = m_serverBeat;
        g_game.m_containers = m_containers;
        g_game.m_protocolGame = m_protocolGame;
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

    // The protocol object as a login makes it, without a connection.
    GameStateScope& protocolGame(std::shared_ptr<ProtocolGame> protocol)
    {
        g_game.m_protocolGame = std::move(protocol);
        return *this;
    }

private:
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
    std::shared_ptr<ProtocolGame> m_protocolGame;
    std::bitset<Mwk::LastGameFeature> m_features;
};
