#include "framework/luaengine/luareferencerelease.h"

#include "framework/app/eventdispatcher.h"
#include "framework/luaengine/luainterface.h"

void releaseLuaReference(int ref, uint32_t generation)
{
    if (!LuaInterface::isOnLuaThread()) {
        // Not even whether the state is still there may be read from here.
        g_dispatcher.addEvent([ref, generation] { releaseLuaReference(ref, generation); });
        return;
    }
    if (g_lua.hasState() && generation == g_lua.getStateGeneration()) g_lua.unref(ref);
}
