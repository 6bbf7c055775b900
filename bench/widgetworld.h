#pragma once

#include "framework/app/eventdispatcher.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luafunctions.h"
#include "framework/ui/uimanager.h"

// Widgets report to Lua and post their deferred events: a Lua state with the framework's script API, a running
// dispatcher and the UI manager, for as long as the world lives.
struct WidgetWorld
{
    WidgetWorld()
    {
        g_lua.init();
        registerFrameworkLuaFunctions();
        g_dispatcher.init();
        g_ui.init();
    }
    ~WidgetWorld()
    {
        g_ui.clearStyles();
        g_ui.terminate();
        g_dispatcher.poll();
        g_dispatcher.shutdown();
        g_lua.collectGarbage();
        g_lua.terminate();
    }
    WidgetWorld(const WidgetWorld&) = delete;
    WidgetWorld& operator=(const WidgetWorld&) = delete;
};
