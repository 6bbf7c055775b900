#pragma once

#include "client/game/gamefeature.h"

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

class Container;
class LocalPlayer;

// The game facade (`g_game`): which protocol the client speaks (client and protocol versions, feature bits)
// and the session state that the network, the assets and the map read. Until the session exists the game is
// never online and has neither a local player nor open containers.
class Game
{
public:
    // The same version again changes nothing and keeps the features; another one clears every feature.
    // Refused while online and outside 0 or 740 to the last supported version.
    void setClientVersion(uint16_t version);
    uint16_t getClientVersion() const { return m_clientVersion; }
    // The same checks as the client version; the features are not touched.
    void setProtocolVersion(uint16_t version);
    uint16_t getProtocolVersion() const { return m_protocolVersion; }

    // A feature number of LastGameFeature or more throws std::out_of_range "invalid bitset position".
    void enableFeature(Mwk::GameFeature feature) { setFeature(feature, true); }
    void disableFeature(Mwk::GameFeature feature) { setFeature(feature, false); }
    void setFeature(Mwk::GameFeature feature, bool enabled);
    bool getFeature(Mwk::GameFeature feature) const;

    bool isOnline() const { return m_online; }
    const std::string& getWorldName() const { return m_worldName; }
    // Milliseconds.
    uint16_t getServerBeat() const { return m_serverBeat; }
    // The tiles fire their Lua "onAddThing" and "onRemoveThing" only while this is on.
    void enableTileThingLuaCallback(bool enabled) { m_tileThingLuaCallback = enabled; }
    bool isTileThingLuaCallbackEnabled() const { return m_tileThingLuaCallback; }
    const std::shared_ptr<LocalPlayer>& getLocalPlayer() const { return m_localPlayer; }
    void setLocalPlayer(std::shared_ptr<LocalPlayer> localPlayer) { m_localPlayer = std::move(localPlayer); }
    std::shared_ptr<Container> getContainer(uint8_t /*id*/) const { return {}; }

private:
    std::shared_ptr<LocalPlayer> m_localPlayer;
    bool m_tileThingLuaCallback{false};
    bool m_online{false};
    uint16_t m_serverBeat{50};
    uint16_t m_protocolVersion{0};
    uint16_t m_clientVersion{0};
    std::string m_worldName;
    std::bitset<Mwk::LastGameFeature> m_features;
};

extern Game g_game;
