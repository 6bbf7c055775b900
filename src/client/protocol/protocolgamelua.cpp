/*
 * Exposes ProtocolGame to Lua as a class derived from Protocol: scripts get a new instance from
 * create, held by a shared pointer, and can call two send methods on it.
 */
#include "client/protocol/protocolgamelua.h"

#include "client/protocol/protocolgame.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luainterface.h"

void registerProtocolGameLuaFunctions()
{
    g_lua.registerClass<ProtocolGame, Protocol>();
    g_lua.bindStaticFunction<ProtocolGame>("create", [] { return std::make_shared<ProtocolGame>(); });
    g_lua.bindMemberFunction<ProtocolGame>("sendExtendedOpcode", &ProtocolGame::sendExtendedOpcode);
    g_lua.bindMemberFunction<ProtocolGame>("sendCyclopediaMapDonate", &ProtocolGame::sendCyclopediaMapDonate);
}
