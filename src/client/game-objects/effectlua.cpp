/*
 * Registers Effect with the script engine as a class derived from Thing, letting scripts create
 * one, give it an id and choose whether it is permanent.
 */
#include "client/game-objects/effectlua.h"

#include "client/game-objects/effect.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luainterface.h"

void registerEffectLuaFunctions()
{
    g_lua.registerClass<Effect, Thing>();
    g_lua.bindStaticFunction<Effect>("create", [] { return std::make_shared<Effect>(); });
    g_lua.bindMemberFunction<Effect>("setId", &Effect::setId);
    g_lua.bindMemberFunction<Effect>("setPermanent", &Effect::setPermanent);
    g_lua.bindMemberFunction<Effect>("isPermanent", &Effect::isPermanent);
}
