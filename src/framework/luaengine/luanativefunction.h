#pragma once

// Included at the end of luainterface.h: the typed entry of native functions, one instance per kind of callable.
// The upvalue of a native function holds the callable itself, so that a call reaches it without a type-erased
// wrapper or a heap block in between.
#include "framework/luaengine/luainterface.h"

#include <new>
#include <type_traits>
#include <utility>

template <typename F> void LuaInterface::pushNativeFunction(F function)
{
    static_assert(alignof(F) <= alignof(double), "Lua aligns userdata blocks like a double");
    new (newUserdata(sizeof(F))) F(std::move(function));
    ++m_totalFuncRefs;

    newTable();
    pushCFunction(&LuaInterface::luaCollectNativeFunction<F>);
    setField("__gc", -2);
    setMetatable(-2);

    pushCFunction(&LuaInterface::nativeFunctionCallback<F>, 1);
}

template <typename F> int LuaInterface::nativeFunctionCallback(lua_State* state)
{
    // The body has finished with every native object by the time it returns, so the Lua error raised here
    // unwinds past no destructor.
    const F& function = *static_cast<const F*>(lua_touserdata(state, lua_upvalueindex(1)));
    const int results = g_lua.callNativeFunction(state, function);
    if (results < 0) return lua_error(state);
    return results;
}

// Inlined into its entry, which does nothing else: one call less on every call from Lua.
template <typename F>
[[gnu::always_inline]] inline int LuaInterface::callNativeFunction(lua_State* state, const F& function)
{
    // The calling state stays current only for the length of the call, however it ends: also when building
    // the error text of a failure raises.
    const LuaStateSwitch current(state);
    ++m_nativeCallDepth;
    try {
        const int results = function(this);
        --m_nativeCallDepth;
        return results;
    } catch (...) {
        return failNativeCall();
    }
}

template <typename F> int LuaInterface::luaCollectNativeFunction(lua_State* state)
{
    if constexpr (!std::is_trivially_destructible_v<F>) {
        // The callable's destructor may use Lua (a closure holding a reference); give it the calling state.
        const LuaStateSwitch current(state);
        static_cast<F*>(lua_touserdata(state, 1))->~F();
    }
    --g_lua.m_totalFuncRefs;
    return 0;
}
