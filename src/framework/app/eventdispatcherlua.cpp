/*
 * Publishes the logic thread's dispatcher to Lua scripts under one global name, so that what a
 * script posts takes the same path as a C++ post: into the context picked by the calling thread's
 * id, then gathered by a poll.
 */
#include "framework/app/eventdispatcher.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luafunctions.h"

void registerDispatcherLuaFunctions()
{
    g_lua.registerSingleton("g_dispatcher");
    g_lua.bindSingletonMember("g_dispatcher", "addEvent", &EventDispatcher::addEvent, &g_dispatcher);
    g_lua.bindSingletonMember("g_dispatcher", "addEventEx", &EventDispatcher::addEventEx, &g_dispatcher);
    g_lua.bindSingletonMember("g_dispatcher", "scheduleEvent", &EventDispatcher::scheduleEvent, &g_dispatcher);
    g_lua.bindSingletonMember("g_dispatcher", "scheduleEventEx", &EventDispatcher::scheduleEventEx, &g_dispatcher);
    g_lua.bindSingletonMember("g_dispatcher", "cycleEvent", &EventDispatcher::cycleEvent, &g_dispatcher);
    g_lua.bindSingletonMember("g_dispatcher", "cycleEventEx", &EventDispatcher::cycleEventEx, &g_dispatcher);
    // Unlike the six bindings above, these two return nothing, so a script gets no event to
    // cancel.
    g_lua.bindSingletonMember("g_dispatcher", "deferEvent", &EventDispatcher::deferEvent, &g_dispatcher);
    g_lua.bindSingletonMember("g_dispatcher", "deferEventEx", &EventDispatcher::deferEventEx, &g_dispatcher);
}
