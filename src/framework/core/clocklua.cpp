/*
 * Publishes the frame clock to Lua as g_clock, binding the cached readers to the global instance,
 * while the static real-time readers need no instance.
 */
#include "framework/core/clock.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luafunctions.h"

void registerClockLuaFunctions()
{
    g_lua.registerSingleton("g_clock");
    g_lua.bindSingletonMember("g_clock", "micros", &Clock::micros, &g_clock);
    g_lua.bindSingletonMember("g_clock", "millis", &Clock::millis, &g_clock);
    g_lua.bindSingletonMember("g_clock", "seconds", &Clock::seconds, &g_clock);
    g_lua.bindSingletonMember("g_clock", "realMillis", &Clock::realMillis);
    g_lua.bindSingletonMember("g_clock", "realMicros", &Clock::realMicros);
}
