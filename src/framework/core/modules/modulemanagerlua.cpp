/*
 * Publishes the global module manager to Lua as the singleton g_modules. Each method is bound
 * together with the address of that one object, so scripts pass no instance of their own. Methods
 * such as clear and updateModuleLoadOrder are not bound here and stay with C++ callers.
 */
#include "framework/core/modules/modulemanager.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luafunctions.h"

void registerModuleManagerLuaFunctions()
{
    // The bindings keep using this pointer after the function returns; g_modules has static
    // storage, so its address stays the same.
    auto* const modules = &g_modules;
    g_lua.registerSingleton("g_modules");
    g_lua.bindSingletonMember("g_modules", "discoverModules", &ModuleManager::discoverModules, modules);
    g_lua.bindSingletonMember("g_modules", "autoLoadModules", &ModuleManager::autoLoadModules, modules);
    g_lua.bindSingletonMember("g_modules", "discoverModule", &ModuleManager::discoverModule, modules);
    g_lua.bindSingletonMember("g_modules", "ensureModuleLoaded", &ModuleManager::ensureModuleLoaded, modules);
    g_lua.bindSingletonMember("g_modules", "unloadModules", &ModuleManager::unloadModules, modules);
    g_lua.bindSingletonMember("g_modules", "reloadModules", &ModuleManager::reloadModules, modules);
    g_lua.bindSingletonMember("g_modules", "getModule", &ModuleManager::getModule, modules);
    g_lua.bindSingletonMember("g_modules", "getModules", &ModuleManager::getModules, modules);
    g_lua.bindSingletonMember("g_modules", "getCurrentModule", &ModuleManager::getCurrentModule, modules);
    g_lua.bindSingletonMember("g_modules", "enableAutoReload", &ModuleManager::enableAutoReload, modules);
}
