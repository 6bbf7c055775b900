#include "client/game/gamelua.h"

#include "client/game-objects/localplayer.h"
#include "client/game-objects/outfitcolor.h"
#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/game/luavaluecasts_game.h"
#include "client/protocol/protocolgame.h"
#include "framework/graphics/fonts/bitmapfont.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luaengine/luavaluecasts.h"

namespace {

// Scripts ask which font is in use: none until the setup's fonts are loaded.
std::string loadedFontName(const std::shared_ptr<BitmapFont>& font)
{
    return font ? font->getName() : std::string();
}

} // namespace

void registerGameLuaFunctions()
{
    g_lua.registerSingleton("g_game");
    g_lua.bindSingletonMember("g_game", "loginWorld", &Game::loginWorld, &g_game);
    g_lua.bindSingletonMember("g_game", "playRecord", &Game::playRecord, &g_game);
    g_lua.bindSingletonMember("g_game", "cancelLogin", &Game::cancelLogin, &g_game);
    g_lua.bindSingletonMember("g_game", "forceLogout", &Game::forceLogout, &g_game);
    g_lua.bindSingletonMember("g_game", "safeLogout", &Game::safeLogout, &g_game);
    g_lua.bindSingletonMember("g_game", "cancelAttack", [] { g_game.attack(nullptr); });
    g_lua.bindSingletonMember("g_game", "cancelFollow", [] { g_game.follow(nullptr); });
    g_lua.bindSingletonMember("g_game", "getChaseMode", &Game::getChaseMode, &g_game);
    g_lua.bindSingletonMember("g_game", "getFightMode", &Game::getFightMode, &g_game);
    g_lua.bindSingletonMember("g_game", "getPVPMode", &Game::getPVPMode, &g_game);
    g_lua.bindSingletonMember("g_game", "getUnjustifiedPoints", &Game::getUnjustifiedPoints, &g_game);
    g_lua.bindSingletonMember("g_game", "getOpenPvpSituations", &Game::getOpenPvpSituations, &g_game);
    g_lua.bindSingletonMember("g_game", "isSafeFight", &Game::isSafeFight, &g_game);
    g_lua.bindSingletonMember("g_game", "ping", &Game::ping, &g_game);
    g_lua.bindSingletonMember("g_game", "setPingDelay", &Game::setPingDelay, &g_game);
    g_lua.bindSingletonMember("g_game", "canReportBugs", &Game::canReportBugs, &g_game);
    g_lua.bindSingletonMember("g_game", "canExivaOptions", &Game::canExivaOptions, &g_game);
    g_lua.bindSingletonMember("g_game", "isOnline", &Game::isOnline, &g_game);
    g_lua.bindSingletonMember("g_game", "isLogging", &Game::isLogging, &g_game);
    g_lua.bindSingletonMember("g_game", "isDead", &Game::isDead, &g_game);
    g_lua.bindSingletonMember("g_game", "isConnectionOk", &Game::isConnectionOk, &g_game);
    g_lua.bindSingletonMember("g_game", "getPing", &Game::getPing, &g_game);
    g_lua.bindSingletonMember("g_game", "getRecivedPacketsCount", &Game::getRecivedPacketsCount, &g_game);
    g_lua.bindSingletonMember("g_game", "getRecivedPacketsSize", &Game::getRecivedPacketsSize, &g_game);
    g_lua.bindSingletonMember("g_game", "getVips", &Game::getVips, &g_game);
    g_lua.bindSingletonMember("g_game", "getAttackingCreature", &Game::getAttackingCreature, &g_game);
    g_lua.bindSingletonMember("g_game", "getFollowingCreature", &Game::getFollowingCreature, &g_game);
    g_lua.bindSingletonMember("g_game", "getServerBeat", &Game::getServerBeat, &g_game);
    g_lua.bindSingletonMember("g_game", "getLocalPlayer", &Game::getLocalPlayer, &g_game);
    g_lua.bindSingletonMember("g_game", "getProtocolGame", &Game::getProtocolGame, &g_game);
    g_lua.bindSingletonMember("g_game", "getProtocolVersion", &Game::getProtocolVersion, &g_game);
    g_lua.bindSingletonMember("g_game", "setProtocolVersion", &Game::setProtocolVersion, &g_game);
    g_lua.bindSingletonMember("g_game", "getClientVersion", &Game::getClientVersion, &g_game);
    g_lua.bindSingletonMember("g_game", "setClientVersion", &Game::setClientVersion, &g_game);
    g_lua.bindSingletonMember("g_game", "setCustomOs", &Game::setCustomOs, &g_game);
    g_lua.bindSingletonMember("g_game", "getOs", &Game::getOs, &g_game);
    g_lua.bindSingletonMember("g_game", "setManualContainerSort", &Game::setManualContainerSort, &g_game);
    g_lua.bindSingletonMember("g_game", "isManualContainerSort", &Game::isManualContainerSort, &g_game);
    g_lua.bindSingletonMember("g_game", "getExpertPvpMode", &Game::getExpertPvpMode, &g_game);
    g_lua.bindSingletonMember("g_game", "getCharacterName", &Game::getCharacterName, &g_game);
    g_lua.bindSingletonMember("g_game", "getWorldName", &Game::getWorldName, &g_game);
    g_lua.bindSingletonMember("g_game", "getGMActions", &Game::getGMActions, &g_game);
    g_lua.bindSingletonMember("g_game", "getFeature", &Game::getFeature, &g_game);
    g_lua.bindSingletonMember("g_game", "setFeature", &Game::setFeature, &g_game);
    g_lua.bindSingletonMember("g_game", "enableFeature", &Game::enableFeature, &g_game);
    g_lua.bindSingletonMember("g_game", "disableFeature", &Game::disableFeature, &g_game);
    g_lua.bindSingletonMember("g_game", "isGM", &Game::isGM, &g_game);
    g_lua.bindSingletonMember("g_game", "isUsingProtobuf", &Game::isUsingProtobuf, &g_game);
    g_lua.bindSingletonMember("g_game", "enableTileThingLuaCallback", &Game::enableTileThingLuaCallback, &g_game);
    g_lua.bindSingletonMember("g_game", "isTileThingLuaCallbackEnabled", &Game::isTileThingLuaCallbackEnabled, &g_game);
    g_lua.bindSingletonMember("g_game", "setNextTalkAim", &Game::setNextTalkAim, &g_game);
    g_lua.bindSingletonMember("g_game", "getWalkMaxSteps", &Game::getWalkMaxSteps, &g_game);
    g_lua.bindSingletonMember("g_game", "setWalkMaxSteps", &Game::setWalkMaxSteps, &g_game);
}

void registerGameConfigLuaFunctions()
{
    g_lua.registerSingleton("g_gameConfig");
    g_lua.bindSingletonMember("g_gameConfig", "loadFonts", &GameConfig::loadFonts, &g_gameConfig);
    g_lua.bindSingletonMember("g_gameConfig", "getSpriteSize", &GameConfig::getSpriteSize, &g_gameConfig);
    g_lua.bindSingletonMember("g_gameConfig", "isDrawingInformationByWidget", &GameConfig::isDrawingInformationByWidget,
                              &g_gameConfig);
    g_lua.bindSingletonMember("g_gameConfig", "isAdjustCreatureInformationBasedCropSize",
                              &GameConfig::isAdjustCreatureInformationBasedCropSize, &g_gameConfig);
    g_lua.bindSingletonMember("g_gameConfig", "isUseCropSizeForUIDraw", &GameConfig::isUseCropSizeForUIDraw,
                              &g_gameConfig);
    g_lua.bindSingletonMember("g_gameConfig", "isExtendedViewUI", &GameConfig::isExtendedViewUI, &g_gameConfig);
    g_lua.bindSingletonMember("g_gameConfig", "getShieldBlinkTicks", &GameConfig::getShieldBlinkTicks, &g_gameConfig);
    g_lua.bindSingletonMember("g_gameConfig", "getCreatureNameFontName",
                              [] { return loadedFontName(g_gameConfig.getCreatureNameFont()); });
    g_lua.bindSingletonMember("g_gameConfig", "getAnimatedTextFontName",
                              [] { return loadedFontName(g_gameConfig.getAnimatedTextFont()); });
    g_lua.bindSingletonMember("g_gameConfig", "getStaticTextFontName",
                              [] { return loadedFontName(g_gameConfig.getStaticTextFont()); });
    g_lua.bindSingletonMember("g_gameConfig", "getWidgetTextFontName",
                              [] { return loadedFontName(g_gameConfig.getWidgetTextFont()); });
    g_lua.bindSingletonMember("g_gameConfig", "setLastSupportedVersion", &GameConfig::setLastSupportedVersion,
                              &g_gameConfig);
    g_lua.bindSingletonMember("g_gameConfig", "setStabilizeCameraOnWalk", &GameConfig::setStabilizeCameraOnWalk,
                              &g_gameConfig);
    g_lua.bindSingletonMember("g_gameConfig", "isStabilizeCameraOnWalk", &GameConfig::isStabilizeCameraOnWalk,
                              &g_gameConfig);
}

void registerGameGlobalLuaFunctions()
{
    g_lua.bindGlobal("getOutfitColor", &getOutfitColor);
    g_lua.bindGlobal("getAngleFromPos", &getAngleFromPos);
    g_lua.bindGlobal("getDirectionFromPos", &getDirectionFromPos);
}
