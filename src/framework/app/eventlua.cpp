/*
 * Lets Lua scripts cancel, run and inspect the events that the dispatcher's posting functions hand
 * back.
 */
#include "framework/app/event.h"
#include "framework/app/scheduledevent.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luafunctions.h"

void registerEventLuaFunctions()
{
    g_lua.registerClass<Event>();
    g_lua.bindMemberFunction<Event>("cancel", &Event::cancel);
    // The function is virtual and a call through a member pointer still dispatches on the object,
    // so a derived event runs its own override, if it has one.
    g_lua.bindMemberFunction<Event>("execute", &Event::execute);
    g_lua.bindMemberFunction<Event>("isCanceled", &Event::isCanceled);
    g_lua.bindMemberFunction<Event>("isExecuted", &Event::isExecuted);

    // Event is named as the base, so its four functions are not bound again here.
    g_lua.registerClass<ScheduledEvent, Event>();
    g_lua.bindMemberFunction<ScheduledEvent>("nextCycle", &ScheduledEvent::nextCycle);
    g_lua.bindMemberFunction<ScheduledEvent>("ticks", &ScheduledEvent::ticks);
    g_lua.bindMemberFunction<ScheduledEvent>("remainingTicks", &ScheduledEvent::remainingTicks);
    g_lua.bindMemberFunction<ScheduledEvent>("delay", &ScheduledEvent::delay);
    g_lua.bindMemberFunction<ScheduledEvent>("cyclesExecuted", &ScheduledEvent::cyclesExecuted);
    g_lua.bindMemberFunction<ScheduledEvent>("maxCycles", &ScheduledEvent::maxCycles);
}
