/*
 * Makes the global Minimap object available to scripts as the singleton `g_minimap`, registering
 * the name first and then binding its cleaning, image and MWMM methods, each called on that same
 * object.
 */
#include "client/map/minimaplua.h"

#include "client/game/luavaluecasts_game.h"
#include "client/map/minimap.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luainterface.h"

void registerMinimapLuaFunctions()
{
    g_lua.registerSingleton("g_minimap");
    const auto bind = [](std::string_view name, auto function) {
        g_lua.bindSingletonMember("g_minimap", name, function, &g_minimap);
    };
    bind("clean", &Minimap::clean);
    bind("loadImage", &Minimap::loadImage);
    bind("saveImage", &Minimap::saveImage);
    bind("loadMwmm", &Minimap::loadMwmm);
    bind("saveMwmm", &Minimap::saveMwmm);
}
