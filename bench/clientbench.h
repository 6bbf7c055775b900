#pragma once

#include "client/game/gameconfig.h"
#include "client/game-objects/client.h"
#include "client/map/map.h"
#include "client/things/thingtypemanager.h"
#include "framework/app/eventdispatcher.h"
#include "framework/core/clock.h"
#include "framework/core/logger.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luafunctions.h"
#include "framework/stdext/time.h"

#include <cstdint>
#include <limits>

// What the game's message benchmarks stand on: only fatal messages logged, the frame clock read once as the
// logic loop leaves it, the script API of framework and client, the logic dispatcher, every client version
// allowed, and an empty map and thing-type registry for the benchmark's own types.
inline void startClientBench()
{
    g_logger.setLevel(Fw::LogFatal);
    g_clock.set(stdext::micros());
    g_lua.init();
    registerFrameworkLuaFunctions();
    Client::registerLuaFunctions();
    g_dispatcher.init();
    g_gameConfig.setLastSupportedVersion(std::numeric_limits<uint16_t>::max());
    g_map.init();
    g_things.init();
}
