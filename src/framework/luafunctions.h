#pragma once

// The framework's script API: every function and table that scripts may use, under its Lua name. Each owner
// registers its own part in a file beside it; registerFrameworkLuaFunctions keeps their order.
void registerFrameworkLuaFunctions();

void registerGlobalLuaFunctions();     // luaengine/luaglobalfunctions.cpp
void registerPlatformLuaFunctions();   // platform/platformlua.cpp
void registerClockLuaFunctions();      // core/clocklua.cpp
void registerLoggerLuaFunctions();     // core/loggerlua.cpp
void registerDispatcherLuaFunctions(); // app/eventdispatcherlua.cpp
void registerResourcesLuaFunctions();  // core/resourcemanagerlua.cpp
void registerEventLuaFunctions();      // app/eventlua.cpp
