/*
 * Makes preload, clearCache and liveReload callable from scripts through the g_textures singleton,
 * each bound to the same global manager that the C++ code uses.
 */
#include "framework/graphics/textures/texturemanager.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luafunctions.h"

void registerTextureManagerLuaFunctions()
{
    g_lua.registerSingleton("g_textures");
    g_lua.bindSingletonMember("g_textures", "preload", &TextureManager::preload, &g_textures);
    g_lua.bindSingletonMember("g_textures", "clearCache", &TextureManager::clearCache, &g_textures);
    g_lua.bindSingletonMember("g_textures", "liveReload", &TextureManager::liveReload, &g_textures);
}
