#pragma once

#include "framework/luaengine/luainterface.h"

// Makes the calling Lua state (a coroutine, perhaps) current for the length of a native entry and puts the
// previous one back when the entry ends, also when a Lua error unwinds through it.
class LuaStateSwitch
{
public:
    explicit LuaStateSwitch(lua_State* state) : m_previous(g_lua.L) { g_lua.L = state; }
    ~LuaStateSwitch() { g_lua.L = m_previous; }
    LuaStateSwitch(const LuaStateSwitch&) = delete;
    LuaStateSwitch& operator=(const LuaStateSwitch&) = delete;

private:
    lua_State* m_previous;
};
