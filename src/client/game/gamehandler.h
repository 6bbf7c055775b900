#pragma once

#include "framework/luaengine/luacallfield.h"
#include "framework/luaengine/luainterface.h"

#include <string_view>

// Calls the Lua handler of g_game of that name, skipped when it is not set. Include the value casts of the
// arguments first.
template <typename... T> void callGame(std::string_view field, const T&... args)
{
    g_lua.callGlobalField("g_game", field, args...);
}
