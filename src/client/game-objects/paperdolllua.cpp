#include "client/game-objects/paperdolllua.h"

#include "client/game-objects/paperdoll.h"
#include "client/game-objects/paperdollmanager.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luainterface.h"

void registerPaperdollManagerLuaFunctions()
{
    g_lua.registerSingleton("g_paperdolls");
    g_lua.bindSingletonMember("g_paperdolls", "getById", &PaperdollManager::getById, &g_paperdolls);
    g_lua.bindSingletonMember("g_paperdolls", "register", &PaperdollManager::registerPaperdoll, &g_paperdolls);
    g_lua.bindSingletonMember("g_paperdolls", "remove", &PaperdollManager::remove, &g_paperdolls);
    g_lua.bindSingletonMember("g_paperdolls", "clear", &PaperdollManager::clear, &g_paperdolls);
}

void registerPaperdollLuaFunctions()
{
    g_lua.registerClass<Paperdoll>();
}
