#pragma once

#include "framework/core/logger.h"
#include "framework/luaengine/luavaluecasts.h"

#include <string>
#include <string_view>
#include <type_traits>

// Calls from native code into Lua fields of script objects and of global tables. A field may hold a function,
// a table of handler functions (called until one returns true) or nothing; a script error is logged and the
// caller gets the result type's default. Only the Lua thread gets through; the stack is as high afterwards
// as before.

namespace luacall {
// The last of a call's `results`, the value on top, as R, or R's default when there are none. Every result is
// popped, also when the cast throws.
template <typename R> R takeLastResult(int results)
{
    if (results < 1) return R();
    try {
        R value = g_lua.checkedCast<R>(-1);
        g_lua.pop(results);
        return value;
    } catch (...) {
        g_lua.pop(results);
        throw;
    }
}
} // namespace luacall

template <typename T> void LuaObject::setLuaField(const std::string& key, const T& value)
{
    luavalue_push(value);
    luaSetField(key);
}

template <typename... T> int LuaObject::luaCallLuaField(std::string_view field, const T&... args)
{
    if (!LuaInterface::isOnLuaThread()) {
        g_logger.warning("luaCallLuaField({}) is being called outside the context of the lua call.", field);
        return 0;
    }
    return callLuaFieldOnLuaThread(HashedFieldName(field), nullptr, args...);
}

template <typename... T>
int LuaObject::callLuaFieldOnLuaThread(const HashedFieldName& field, EventKeyRefs* keys, const T&... args)
{
    if (!pushLuaFieldForCall(field, keys)) return -1;
    const int numArgs = luavalue_push_all(args...);
    return g_lua.callHandlerValue(numArgs + 1);
}

template <typename R, typename... T> R LuaObject::callLuaField(std::string_view field, const T&... args)
{
    if constexpr (std::is_void_v<R>) {
        if (!LuaInterface::isOnLuaThread()) {
            g_logger.warning("luaCallLuaField({}) is being called outside the context of the lua call.", field);
            return;
        }
        const HashedFieldName name(field);
        if (CachedLuaField* const found = cachedLuaField(name)) {
            // Nothing touches the object after the call, so a handler may drop its last owner.
            if (!found->present) return;
            const int results = callLuaFieldOnLuaThread(name, &found->keys, args...);
            if (results > 0) g_lua.pop(results);
            return;
        }
        // Kept alive until the cache is written, even when a handler drops every other owner.
        const LuaObjectPtr self = weak_from_this().lock();
        const int results = callLuaFieldOnLuaThread(name, nullptr, args...);
        if (results > 0) g_lua.pop(results);
        rememberLuaField(name, results >= 0);
    } else {
        return luacall::takeLastResult<R>(luaCallLuaField(field, args...));
    }
}

template <typename... T> void LuaObject::callLuaFieldUncached(std::string_view field, const T&... args)
{
    const int results = luaCallLuaField(field, args...);
    if (results > 0) g_lua.pop(results);
}

template <typename... T>
int LuaInterface::luaCallGlobalField(std::string_view global, std::string_view field, const T&... args)
{
    getGlobalField(std::string(global), std::string(field));
    if (isNil(-1)) {
        pop(1);
        return 0;
    }
    const int numArgs = luavalue_push_all(args...);
    return callHandlerValue(numArgs);
}

template <typename R, typename... T>
R LuaInterface::callGlobalField(std::string_view global, std::string_view field, const T&... args)
{
    if (!isOnLuaThread()) {
        g_logger.warning("callGlobalField({}, {}) is being called outside the context of the lua call.", global, field);
        return R();
    }
    const int results = luaCallGlobalField(global, field, args...);
    if constexpr (std::is_void_v<R>) {
        if (results > 0) pop(results);
    } else {
        return luacall::takeLastResult<R>(results);
    }
}
