/*
 * Gives scripts access to the one ThingTypeManager object under the name g_things, so that Lua can
 * load the game's data and then query it. Each binding joins a script name to a member function
 * and to the address of the C++ global, so a script call runs on that same object. The script name
 * is a plain string that nothing compares with the member's name: a changed string breaks the
 * scripts that use it, while a renamed method does not.
 */
#include "client/things/thingtypemanagerlua.h"

#include "client/game/luavaluecasts_game.h"
#include "client/things/thingtype.h"
#include "client/things/thingtypemanager.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luainterface.h"

void registerThingTypeManagerLuaFunctions()
{
    // Registered first, since the bindings below refer to the singleton by this name.
    g_lua.registerSingleton("g_things");
    // ThingType::buildTexture asks for this switch while it builds a phase and skips a phase that
    // already has a texture.
    g_lua.bindSingletonMember("g_things", "setHdRuntimeUpscale", &ThingTypeManager::setHdRuntimeUpscale, &g_things);
    g_lua.bindSingletonMember("g_things", "isHdRuntimeUpscale", &ThingTypeManager::isHdRuntimeUpscale, &g_things);
    g_lua.bindSingletonMember("g_things", "loadAppearances", &ThingTypeManager::loadAppearances, &g_things);
    g_lua.bindSingletonMember("g_things", "loadStaticData", &ThingTypeManager::loadStaticData, &g_things);
    g_lua.bindSingletonMember("g_things", "resolveProficienciesFile", &ThingTypeManager::resolveProficienciesFile,
                              &g_things);
    g_lua.bindSingletonMember("g_things", "loadDat", &ThingTypeManager::loadDat, &g_things);
    g_lua.bindSingletonMember("g_things", "loadMwml", &ThingTypeManager::loadMwml, &g_things);
    g_lua.bindSingletonMember("g_things", "isDatLoaded", &ThingTypeManager::isDatLoaded, &g_things);
    g_lua.bindSingletonMember("g_things", "getDatSignature", &ThingTypeManager::getDatSignature, &g_things);
    g_lua.bindSingletonMember("g_things", "getContentRevision", &ThingTypeManager::getContentRevision, &g_things);
    // A member whose parameter or result type is new to scripts also needs Lua conversions for
    // that type.
    g_lua.bindSingletonMember("g_things", "getThingType", &ThingTypeManager::getThingType, &g_things);
    g_lua.bindSingletonMember("g_things", "getThingTypes", &ThingTypeManager::getThingTypes, &g_things);
    g_lua.bindSingletonMember("g_things", "findThingTypeByAttr", &ThingTypeManager::findThingTypeByAttr, &g_things);
    g_lua.bindSingletonMember("g_things", "getProficiencyThings", &ThingTypeManager::getProficiencyThings, &g_things);
    g_lua.bindSingletonMember("g_things", "getCyclopediaItemName", &ThingTypeManager::getCyclopediaItemName, &g_things);
    g_lua.bindSingletonMember("g_things", "getCyclopediaItems", &ThingTypeManager::getCyclopediaItems, &g_things);
    g_lua.bindSingletonMember("g_things", "getRaceData", &ThingTypeManager::getRaceData, &g_things);
    g_lua.bindSingletonMember("g_things", "getRacesByName", &ThingTypeManager::getRacesByName, &g_things);
    g_lua.bindSingletonMember("g_things", "getHouseList", &ThingTypeManager::getHouseList, &g_things);
    g_lua.bindSingletonMember("g_things", "getProficienciesFile", &ThingTypeManager::getProficienciesFile, &g_things);
}
