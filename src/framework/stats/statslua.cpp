/*
 * Publishes the call and widget statistics to Lua scripts as g_stats, bound to the one global
 * object. Scripts can read reports and clear figures, while the functions that record, such as add
 * and addWidget, are not bound here. The parameter order of each C++ method is what scripts must
 * follow.
 */
#include "framework/luaengine/luabinder.h"
#include "framework/luafunctions.h"
#include "framework/stats/stats.h"

void registerStatsLuaFunctions()
{
    g_lua.registerSingleton("g_stats");
    g_lua.bindSingletonMember("g_stats", "types", &Stats::types, &g_stats);
    g_lua.bindSingletonMember("g_stats", "get", &Stats::get, &g_stats);
    g_lua.bindSingletonMember("g_stats", "clear", &Stats::clear, &g_stats);
    g_lua.bindSingletonMember("g_stats", "clearAll", &Stats::clearAll, &g_stats);
    g_lua.bindSingletonMember("g_stats", "getSlow", &Stats::getSlow, &g_stats);
    g_lua.bindSingletonMember("g_stats", "clearSlow", &Stats::clearSlow, &g_stats);
    g_lua.bindSingletonMember("g_stats", "getSleepTime", &Stats::getSleepTime, &g_stats);
    g_lua.bindSingletonMember("g_stats", "resetSleepTime", &Stats::resetSleepTime, &g_stats);
    g_lua.bindSingletonMember("g_stats", "getWidgetsInfo", &Stats::getWidgetsInfo, &g_stats);
}
