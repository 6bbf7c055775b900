/*
 * Exposes the login object to Lua; create returns a shared_ptr because httpLogin calls
 * shared_from_this on its object.
 */
#include "framework/http/loginhttp.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luafunctions.h"

void registerLoginHttpLuaFunctions()
{
    g_lua.registerClass<LoginHttp>();
    g_lua.bindStaticFunction<LoginHttp>("create", [] { return std::make_shared<LoginHttp>(); });
    g_lua.bindMemberFunction<LoginHttp>("httpLogin", &LoginHttp::httpLogin);
}
