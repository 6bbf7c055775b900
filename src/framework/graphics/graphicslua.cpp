/*
 * Offers Lua the viewport size and the three driver strings as members of the singleton
 * g_graphics. The singleton is registered before its members are bound, and calls go to the global
 * Graphics object.
 */
#include "framework/graphics/graphics.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luafunctions.h"

void registerGraphicsLuaFunctions()
{
    g_lua.registerSingleton("g_graphics");
    g_lua.bindSingletonMember("g_graphics", "getViewportSize", &Graphics::getViewportSize, &g_graphics);
    g_lua.bindSingletonMember("g_graphics", "getVendor", &Graphics::getVendor, &g_graphics);
    g_lua.bindSingletonMember("g_graphics", "getRenderer", &Graphics::getRenderer, &g_graphics);
    g_lua.bindSingletonMember("g_graphics", "getVersion", &Graphics::getVersion, &g_graphics);
}
