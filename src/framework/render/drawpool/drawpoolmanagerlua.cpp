/*
 * Exposes the draw pool manager's atlas statistics to Lua as getStats on g_atlas.
 */
#include "framework/luaengine/luabinder.h"
#include "framework/luafunctions.h"
#include "framework/render/drawpool/drawpoolmanager.h"

void registerAtlasLuaFunctions()
{
    g_lua.registerSingleton("g_atlas");
    g_lua.bindSingletonMember("g_atlas", "getStats", &DrawPoolManager::getAtlasStats, &g_drawPool);
}
