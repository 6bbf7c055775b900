/*
 * Makes Server available to Lua scripts. create is wrapped in a lambda that takes the port alone,
 * because a pointer to the function would also require the reach argument.
 */
#include "framework/luaengine/luabinder.h"
#include "framework/luafunctions.h"
#include "framework/net/connection.h"
#include "framework/net/server.h"

void registerServerLuaFunctions()
{
    g_lua.registerClass<Server>();
    // Scripts listen on this machine only.
    g_lua.bindStaticFunction<Server>("create", [](int port) { return Server::create(port); });
    g_lua.bindMemberFunction<Server>("close", &Server::close);
    g_lua.bindMemberFunction<Server>("isOpen", &Server::isOpen);
    g_lua.bindMemberFunction<Server>("acceptNext", &Server::acceptNext);
}
