/*
 * Publishes the profiler to Lua scripts as g_profiler. The singleton name is registered first,
 * then six member functions are bound to it under their C++ names, so each script call acts on the
 * one global g_profiler object.
 */
#include "framework/luaengine/luabinder.h"
#include "framework/luafunctions.h"
#include "framework/stats/profiler.h"

void registerProfilerLuaFunctions()
{
    g_lua.registerSingleton("g_profiler");
    g_lua.bindSingletonMember("g_profiler", "setEnabled", &Profiler::setEnabled, &g_profiler);
    g_lua.bindSingletonMember("g_profiler", "isEnabled", &Profiler::isEnabled, &g_profiler);
    g_lua.bindSingletonMember("g_profiler", "setReportInterval", &Profiler::setReportInterval, &g_profiler);
    g_lua.bindSingletonMember("g_profiler", "getReportInterval", &Profiler::getReportInterval, &g_profiler);
    g_lua.bindSingletonMember("g_profiler", "report", &Profiler::report, &g_profiler);
    g_lua.bindSingletonMember("g_profiler", "reset", &Profiler::reset, &g_profiler);
}
