/*
 * Lets scripts set the opacities kept in the client's alpha array, one slot per setter; no getter
 * is bound, so scripts can write these values but not read them here.
 */
#include "client/game-objects/clientlua.h"

#include "client/game-objects/client.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luainterface.h"

void registerClientObjectLuaFunctions()
{
    g_lua.registerSingleton("g_client");
    // Writes slot 0 alone; it does not change the slots of the more specific setters below.
    g_lua.bindSingletonMember("g_client", "setEffectAlpha", &Client::setEffectAlpha, &g_client);
    g_lua.bindSingletonMember("g_client", "setOwnSpellEffectAlpha", &Client::setOwnSpellEffectAlpha, &g_client);
    g_lua.bindSingletonMember("g_client", "setOtherPlayerSpellEffectAlpha", &Client::setOtherPlayerSpellEffectAlpha,
                              &g_client);
    g_lua.bindSingletonMember("g_client", "setCreatureSpellEffectAlpha", &Client::setCreatureSpellEffectAlpha,
                              &g_client);
    g_lua.bindSingletonMember("g_client", "setBossAreaCreatureEffectAlpha", &Client::setBossAreaCreatureEffectAlpha,
                              &g_client);
    g_lua.bindSingletonMember("g_client", "setMissileAlpha", &Client::setMissileAlpha, &g_client);
}
