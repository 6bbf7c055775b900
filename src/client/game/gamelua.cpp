#include "client/game/gamelua.h"

#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luaengine/luavaluecasts.h"

void registerGameLuaFunctions()
{
    g_lua.registerSingleton("g_gameConfig");
    g_lua.bindSingletonMember("g_gameConfig", "getSpriteSize", &GameConfig::getSpriteSize, &g_gameConfig);
    g_lua.bindSingletonMember("g_gameConfig", "setLastSupportedVersion", &GameConfig::setLastSupportedVersion,
                              &g_gameConfig);

    g_lua.registerSingleton("g_game");
    g_lua.bindSingletonMember("g_game", "getProtocolVersion", &Game::getProtocolVersion, &g_game);
    g_lua.bindSingletonMember("g_game", "setProtocolVersion", &Game::setProtocolVersion, &g_game);
    g_lua.bindSingletonMember("g_game", "getClientVersion", &Game::getClientVersion, &g_game);
    g_lua.bindSingletonMember("g_game", "setClientVersion", &Game::setClientVersion, &g_game);
    g_lua.bindSingletonMember("g_game", "getFeature", &Game::getFeature, &g_game);
    g_lua.bindSingletonMember("g_game", "setFeature", &Game::setFeature, &g_game);
    g_lua.bindSingletonMember("g_game", "enableFeature", &Game::enableFeature, &g_game);
    g_lua.bindSingletonMember("g_game", "disableFeature", &Game::disableFeature, &g_game);
}
