/*
 * Opens loading, unloading and the header values of the older sprite file to scripts, all bound to
 * the one g_sprites object; reading images and reopening the file are not among the bindings made
 * here.
 */
#include "client/things/spritemanagerlua.h"

#include "client/things/spritemanager.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luainterface.h"

void registerSpriteManagerLuaFunctions()
{
    g_lua.registerSingleton("g_sprites");
    g_lua.bindSingletonMember("g_sprites", "loadSpr", &SpriteManager::loadSpr, &g_sprites);
    g_lua.bindSingletonMember("g_sprites", "unload", &SpriteManager::unload, &g_sprites);
    g_lua.bindSingletonMember("g_sprites", "isLoaded", &SpriteManager::isLoaded, &g_sprites);
    g_lua.bindSingletonMember("g_sprites", "getSprSignature", &SpriteManager::getSprSignature, &g_sprites);
    g_lua.bindSingletonMember("g_sprites", "getSpritesCount", &SpriteManager::getSpritesCount, &g_sprites);
}
