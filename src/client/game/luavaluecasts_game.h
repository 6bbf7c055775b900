#pragma once

// The game records' own conversions to and from Lua. Include after framework/luaengine/luavaluecasts.h; the
// templates there find these through the records' types.

#include "client/game-objects/light.h"
#include "client/game-objects/position.h"
#include "framework/luaengine/luavaluecasts.h"

// {x, y, z}, or nil for the invalid position.
inline int luavalue_push(const Position& position)
{
    if (!position.isValid()) {
        g_lua.pushNil();
        return 1;
    }
    g_lua.createTable(0, 3);
    g_lua.pushInteger(position.x);
    g_lua.setField("x", -2);
    g_lua.pushInteger(position.y);
    g_lua.setField("y", -2);
    g_lua.pushInteger(position.z);
    g_lua.setField("z", -2);
    return 1;
}

// Only a table reads as a position; nil fails like any other value.
inline bool luavalue_cast(int index, Position& out)
{
    if (!g_lua.isTable(index)) return false;
    g_lua.getField("x", index);
    out.x = static_cast<uint16_t>(g_lua.popInteger());
    g_lua.getField("y", index);
    out.y = static_cast<uint16_t>(g_lua.popInteger());
    g_lua.getField("z", index);
    out.z = static_cast<uint8_t>(g_lua.popInteger());
    return true;
}

inline int luavalue_push(const Light& light)
{
    g_lua.createTable(0, 2);
    g_lua.pushInteger(light.color);
    g_lua.setField("color", -2);
    g_lua.pushInteger(light.intensity);
    g_lua.setField("intensity", -2);
    return 1;
}

// Only a table reads as a light; nil fails.
inline bool luavalue_cast(int index, Light& out)
{
    if (!g_lua.isTable(index)) return false;
    g_lua.getField("color", index);
    out.color = static_cast<uint8_t>(g_lua.popInteger());
    g_lua.getField("intensity", index);
    out.intensity = static_cast<uint8_t>(g_lua.popInteger());
    return true;
}
