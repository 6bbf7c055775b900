/*
 * Registers g_satelliteMap as a script singleton and binds its loading, clearing and chunk-query
 * methods to the one global object; drawing and decoding are not bound here.
 */
#include "client/map/satellitemaplua.h"

#include "client/map/satellitemap.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luainterface.h"

void registerSatelliteMapLuaFunctions()
{
    g_lua.registerSingleton("g_satelliteMap");
    // The `auto` parameter lets one lambda take member pointers of different signatures.
    const auto bind = [](std::string_view name, auto function) {
        g_lua.bindSingletonMember("g_satelliteMap", name, function, &g_satelliteMap);
    };
    bind("loadDirectory", &SatelliteMap::loadDirectory);
    bind("loadFloors", &SatelliteMap::loadFloors);
    bind("clear", &SatelliteMap::clear);
    bind("hasChunksForFloor", &SatelliteMap::hasChunksForFloor);
    bind("hasChunksForView", &SatelliteMap::hasChunksForView);
    bind("hasMinimapChunksForFloor", &SatelliteMap::hasMinimapChunksForFloor);
}
