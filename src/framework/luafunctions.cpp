#include "framework/luafunctions.h"

// Runs once, right after the Lua state exists and before any script. The owners that are not built yet
// (g_profiler, g_app, g_crypt's script functions, g_configs, LoginHttp, g_http, g_modules, g_stats, g_proxy,
// Config, Module) take their places in this sequence when they arrive.
void registerFrameworkLuaFunctions()
{
    registerGlobalLuaFunctions();
    registerPlatformLuaFunctions();
    registerClockLuaFunctions();
    registerLoggerLuaFunctions();
    registerDispatcherLuaFunctions();
    registerResourcesLuaFunctions();
    registerEventLuaFunctions();
}
