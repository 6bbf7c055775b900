/*
 * Keeps the client and protocol versions, the feature bits that go with them, and a few lookups on
 * the game's state. A version setter does its checks before it stores anything, and calls its Lua
 * handler last, so scripts see the new state.
 */
#include "client/game/game.h"

#include "client/game/gameconfig.h"
#include "client/protocol/protocolgame.h"
#include "framework/app/buildinfo.h"
#include "framework/luaengine/luacallfield.h"
#include "framework/luaengine/luainterface.h"
#include "framework/stdext/exception.h"

Game g_game;

namespace {

// 0 is the version of no protocol at all; 740 is the oldest the game speaks.
bool isSupportedVersion(uint16_t version)
{
    return version == 0 || (version >= 740 && version <= g_gameConfig.getLastSupportedVersion());
}

} // namespace

void Game::setClientVersion(uint16_t version)
{
    // Comes before the online check, so repeating the current version is harmless even during a
    // session.
    if (version == m_clientVersion) return;
    if (isOnline()) throw stdext::exception("Unable to change client version while online");
    if (!isSupportedVersion(version)) throw stdext::exception("Client version {} not supported", version);
    // Cleared before the handler runs, so features that the handler enables for the new version
    // survive.
    m_features.reset();
    m_clientVersion = version;
    g_lua.callGlobalField("g_game", "onClientVersionChange", version);
}

void Game::setProtocolVersion(uint16_t version)
{
    if (version == m_protocolVersion) return;
    if (isOnline()) throw stdext::exception("Unable to change protocol version while online");
    if (!isSupportedVersion(version)) throw stdext::exception("Protocol version {} not supported", version);
    m_protocolVersion = version;
    ProtocolGame::buildMessageModesMap(version);
    g_lua.callGlobalField("g_game", "onProtocolVersionChange", version);
}

// The framework's own exception, so that a script gets its error text and nothing foreign escapes into the
// network's completion handlers.
void Game::throwInvalidFeature()
{
    throw stdext::exception("invalid bitset position");
}

void Game::setFeature(Mwk::GameFeature feature, bool enabled)
{
    // The bitset's operator[] does not check its index, so a number past the end must be stopped
    // here.
    if (feature >= Mwk::LastGameFeature) throwInvalidFeature();
    m_features[feature] = enabled;
}

bool Game::isUsingProtobuf() const
{
    // Protocol 1280 gives false; 1281 gives true unless the older-files feature is on.
    return m_protocolVersion >= 1281 && !m_features.test(Mwk::GameOlderAssetFilesWithAppearanceFlags);
}

uint16_t Game::getOs() const
{
    if (m_customOs != 0) return m_customOs;
    const std::string os = buildinfo::operatingSystem();
    if (os == "windows") return 11;
    if (os == "mac") return 12;
    return 10;
}

std::shared_ptr<Container> Game::getContainer(uint8_t id) const
{
    // A find, since operator[] would insert an empty entry for an unknown id.
    const auto it = m_containers.find(id);
    return it == m_containers.end() ? nullptr : it->second;
}
