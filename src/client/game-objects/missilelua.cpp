/*
 * Exposes missiles to scripts as a class derived from Thing: create returns a shared missile with
 * no type or path yet, which setId and setPath then fill in.
 */
#include "client/game-objects/missilelua.h"

#include "client/game-objects/missile.h"
#include "client/game/luavaluecasts_game.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luainterface.h"

void registerMissileLuaFunctions()
{
    g_lua.registerClass<Missile, Thing>();
    g_lua.bindStaticFunction<Missile>("create", [] { return std::make_shared<Missile>(); });
    g_lua.bindMemberFunction<Missile>("setId", &Missile::setId);
    g_lua.bindMemberFunction<Missile>("setPath", &Missile::setPath);
    g_lua.bindMemberFunction<Missile>("getSource", &Missile::getSource);
    g_lua.bindMemberFunction<Missile>("getDestination", &Missile::getDestination);
}
