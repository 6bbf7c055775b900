#include "framework/luaengine/luafunctionref.h"

#include "framework/core/logger.h"
#include "framework/luaengine/luaexception.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luaengine/luareferencerelease.h"

LuaFunctionRef::LuaFunctionRef(int ref) : m_ref(ref), m_generation(g_lua.getStateGeneration()) {}

LuaFunctionRef::~LuaFunctionRef()
{
    releaseLuaReference(m_ref, m_generation);
}

bool LuaFunctionRef::pushForCall() const
{
    if (!LuaInterface::isOnLuaThread()) {
        g_logger.warning("lua function callback is being called outside the context of the lua call.");
        return false;
    }
    if (g_lua.hasState() && m_generation == g_lua.getStateGeneration())
        g_lua.getRef(m_ref);
    else if (g_lua.hasState())
        g_lua.pushNil();
    else
        return false;
    if (g_lua.isFunction(-1)) return true;

    g_lua.pop();
    const LuaException expired(
        "attempt to call an expired lua function from C++,did you forget to hold a reference for that function?", 0,
        LuaException::KeepStack{});
    g_logger.error("lua function callback failed: {}", expired.what());
    return false;
}

void LuaFunctionRef::finishCall(int numArgs, int base) const
{
    try {
        const int results = g_lua.safeCall(numArgs);
        g_lua.pop(results);
    } catch (const LuaException& e) {
        g_lua.pop(g_lua.getTop() - base);
        g_logger.error("lua function callback failed: {}", e.what());
    }
}
