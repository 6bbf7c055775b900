#pragma once

#include "framework/luaengine/luainterface.h"

// The raw state of g_lua, for anchors that build through the Lua C API what the conversions build through
// g_lua: a native call hands it over.
inline lua_State* currentLuaState()
{
    static lua_State* handedOver = nullptr;
    g_lua.pushCFunction([](lua_State* state) {
        handedOver = state;
        return 0;
    });
    g_lua.call(0, 0);
    return handedOver;
}
