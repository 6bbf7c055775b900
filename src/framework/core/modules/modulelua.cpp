/*
 * Publishes Module to the Lua scripts: the class is registered first, then its load, unload and
 * reload calls and the queries on its state and descriptor data. The quoted strings are the names
 * scripts call, so renaming a C++ method leaves scripts working, while changing a string breaks
 * them.
 */
#include "framework/core/modules/module.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luafunctions.h"

void registerModuleLuaFunctions()
{
    g_lua.registerClass<Module>();
    g_lua.bindMemberFunction<Module>("load", &Module::load);
    g_lua.bindMemberFunction<Module>("unload", &Module::unload);
    g_lua.bindMemberFunction<Module>("reload", &Module::reload);
    g_lua.bindMemberFunction<Module>("canReload", &Module::canReload);
    g_lua.bindMemberFunction<Module>("canUnload", &Module::canUnload);
    g_lua.bindMemberFunction<Module>("isLoaded", &Module::isLoaded);
    // The script name is spelled this way, and scripts rely on it.
    g_lua.bindMemberFunction<Module>("isReloadble", &Module::isReloadable);
    g_lua.bindMemberFunction<Module>("isSandboxed", &Module::isSandboxed);
    g_lua.bindMemberFunction<Module>("getDescription", &Module::getDescription);
    g_lua.bindMemberFunction<Module>("getName", &Module::getName);
    g_lua.bindMemberFunction<Module>("getAuthor", &Module::getAuthor);
    g_lua.bindMemberFunction<Module>("getWebsite", &Module::getWebsite);
    g_lua.bindMemberFunction<Module>("getVersion", &Module::getVersion);
    // Unlike its neighbours, this one is wrapped by bind_mem_fun here and handed over with
    // registerMemberFunction; the two calls belong together.
    g_lua.registerMemberFunction<Module>("getSandbox", luabinder::bind_mem_fun(&Module::getSandbox));
    g_lua.bindMemberFunction<Module>("isAutoLoad", &Module::isAutoLoad);
    g_lua.bindMemberFunction<Module>("getAutoLoadPriority", &Module::getAutoLoadPriority);
}
