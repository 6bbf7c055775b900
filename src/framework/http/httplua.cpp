/*
 * Exposes the settings and operations of g_http to Lua scripts as members of the g_http singleton.
 * Starting, stopping and reading stored downloads are not bound here. Results come back the other
 * way, through fields such as onGet that Http calls on the same table.
 */
#include "framework/http/http.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luafunctions.h"

void registerHttpLuaFunctions()
{
    g_lua.registerSingleton("g_http");
    g_lua.bindSingletonMember("g_http", "setUserAgent", &Http::setUserAgent, &g_http);
    g_lua.bindSingletonMember("g_http", "setEnableTimeOutOnReadWrite", &Http::setEnableTimeOutOnReadWrite, &g_http);
    g_lua.bindSingletonMember("g_http", "addCustomHeader", &Http::addCustomHeader, &g_http);
    g_lua.bindSingletonMember("g_http", "get", &Http::get, &g_http);
    g_lua.bindSingletonMember("g_http", "post", &Http::post, &g_http);
    g_lua.bindSingletonMember("g_http", "download", &Http::download, &g_http);
    g_lua.bindSingletonMember("g_http", "ws", &Http::ws, &g_http);
    g_lua.bindSingletonMember("g_http", "wsSend", &Http::wsSend, &g_http);
    // Http::wsClose simply calls cancel, so either name closes a WebSocket or a request.
    g_lua.bindSingletonMember("g_http", "wsClose", &Http::wsClose, &g_http);
    g_lua.bindSingletonMember("g_http", "cancel", &Http::cancel, &g_http);
}
