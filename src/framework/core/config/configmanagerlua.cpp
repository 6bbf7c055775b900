/*
 * Exposes the global ConfigManager to Lua as the singleton g_configs. The methods are bound to the
 * address of that one object, so scripts and native code see the same documents. init and
 * terminate are not bound here.
 */
#include "framework/core/config/configmanager.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luafunctions.h"

void registerConfigManagerLuaFunctions()
{
    auto* const configs = &g_configs;
    g_lua.registerSingleton("g_configs");
    g_lua.bindSingletonMember("g_configs", "getSettings", &ConfigManager::getSettings, configs);
    g_lua.bindSingletonMember("g_configs", "get", &ConfigManager::get, configs);
    g_lua.bindSingletonMember("g_configs", "loadSettings", &ConfigManager::loadSettings, configs);
    g_lua.bindSingletonMember("g_configs", "load", &ConfigManager::load, configs);
    g_lua.bindSingletonMember("g_configs", "unload", &ConfigManager::unload, configs);
    // An accepted name shows in getRenderBackend at once, even if writing config.ini fails; an
    // unknown name changes nothing.
    g_lua.bindSingletonMember("g_configs", "setRenderBackend", &ConfigManager::setRenderBackend, configs);
    g_lua.bindSingletonMember("g_configs", "getRenderBackend", &ConfigManager::getRenderBackend, configs);
    g_lua.bindSingletonMember("g_configs", "create", &ConfigManager::create, configs);
    g_lua.bindSingletonMember("g_configs", "saveSettings", &ConfigManager::saveSettings, configs);
}
