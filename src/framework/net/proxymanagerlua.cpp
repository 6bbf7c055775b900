/*
 * Exposes the relay list of g_proxy to Lua scripts; starting, stopping and the session calls are
 * not bound here.
 */
#include "framework/luaengine/luabinder.h"
#include "framework/luafunctions.h"
#include "framework/net/proxymanager.h"

void registerProxyManagerLuaFunctions()
{
    g_lua.registerSingleton("g_proxy");
    g_lua.bindSingletonMember("g_proxy", "addProxy", &ProxyManager::addProxy, &g_proxy);
    g_lua.bindSingletonMember("g_proxy", "removeProxy", &ProxyManager::removeProxy, &g_proxy);
    // Ends the running sessions as well as the relays.
    g_lua.bindSingletonMember("g_proxy", "clear", &ProxyManager::clear, &g_proxy);
    // Values below 1 become 1, and sessions already started keep their old limit.
    g_lua.bindSingletonMember("g_proxy", "setMaxActiveProxies", &ProxyManager::setMaxActiveProxies, &g_proxy);
    g_lua.bindSingletonMember("g_proxy", "getProxies", &ProxyManager::getProxies, &g_proxy);
    g_lua.bindSingletonMember("g_proxy", "getProxiesDebugInfo", &ProxyManager::getProxiesDebugInfo, &g_proxy);
    g_lua.bindSingletonMember("g_proxy", "getPing", &ProxyManager::getPing, &g_proxy);
}
