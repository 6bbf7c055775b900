#pragma once

#include "framework/geometry/color.h"
#include "framework/geometry/point.h"
#include "framework/geometry/rect.h"
#include "framework/geometry/size.h"
#include "framework/luaengine/luaexception.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luaengine/luaobject.h"
#include "framework/platform/device.h"
#include "framework/stdext/demangle.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

// The two overload sets that carry one native value to and from Lua: `luavalue_push` leaves exactly one
// value and returns 1; `luavalue_cast` reads the value at a stack index without removing it and reports
// success. Markup nodes, containers, tuples and Lua functions are in luavaluecasts_containers.h.

template <typename... T> int luavalue_push_all(const T&... values);

// ---- numbers and booleans ----
inline int luavalue_push(bool value)
{
    g_lua.pushBoolean(value);
    return 1;
}

// Integers of up to 32 signed bits become Lua integers; the wider ones and unsigned 32 bits travel as numbers
// with their value (exact up to 2^53), never clamped.
template <std::integral T>
requires(!std::same_as<T, bool>) int luavalue_push(T value)
{
    if constexpr (sizeof(T) < 4 || (sizeof(T) == 4 && std::is_signed_v<T>))
        g_lua.pushInteger(static_cast<int32_t>(value));
    else
        g_lua.pushNumber(static_cast<double>(value));
    return 1;
}

template <std::floating_point T> int luavalue_push(T value)
{
    g_lua.pushNumber(static_cast<double>(value));
    return 1;
}

template <typename T>
requires std::is_enum_v<T>
int luavalue_push(T value)
{
    return luavalue_push(static_cast<std::underlying_type_t<T>>(value));
}

bool luavalue_cast(int index, bool& out);
inline bool luavalue_cast(int index, int32_t& out)
{
    out = g_lua.toInteger(index);
    return out != 0 || g_lua.isNumber(index) || g_lua.isNil(index);
}
bool luavalue_cast(int index, double& out);
bool luavalue_cast(int index, float& out);
// Through the double cast, with the wrap of a conversion to 64 bits; no value gives undefined behaviour.
bool luavalue_cast(int index, uint32_t& out);
bool luavalue_cast(int index, int64_t& out);
bool luavalue_cast(int index, uint64_t& out);

// 8- and 16-bit integers: the 32-bit cast with the low bits kept.
template <std::integral T>
requires(sizeof(T) < 4 && !std::same_as<T, bool>) bool luavalue_cast(int index, T& out)
{
    int32_t value = 0;
    const bool ok = luavalue_cast(index, value);
    out = static_cast<T>(value);
    return ok;
}

// Enumerations read through the integer cast; on failure the output keeps its value. No range check.
template <typename T>
requires std::is_enum_v<T>
bool luavalue_cast(int index, T& out)
{
    int32_t value = 0;
    if (!luavalue_cast(index, value)) return false;
    out = static_cast<T>(value);
    return true;
}

// ---- texts ----
int luavalue_push(std::string_view text);
inline int luavalue_push(const std::string& text)
{
    return luavalue_push(std::string_view(text));
}
inline int luavalue_push(const char* text)
{
    return luavalue_push(std::string_view(text));
}
// Never fail: a number gives its text, any other value the empty text.
bool luavalue_cast(int index, std::string& out);
// A view of the whole Lua string, zero bytes included; it lives as long as the value stays on the stack.
bool luavalue_cast(int index, std::string_view& out);

// ---- geometry, colours, devices ----
int luavalue_push(const Point& point);
int luavalue_push(const Size& size);
int luavalue_push(const Rect& rect);
int luavalue_push(const Color& color);
int luavalue_push(const Device& device);
bool luavalue_cast(int index, Point& out);
bool luavalue_cast(int index, Size& out);
bool luavalue_cast(int index, Rect& out);
bool luavalue_cast(int index, Color& out);
bool luavalue_cast(int index, Device& out);

// ---- script objects and native functions ----
int luavalue_push(const LuaObjectPtr& object);
int luavalue_push(const LuaNativeFunction& function);
bool luavalue_cast(int index, LuaObjectPtr& out);

template <class T>
requires(std::derived_from<T, LuaObject> &&
         !std::same_as<T, LuaObject>) int luavalue_push(const std::shared_ptr<T>& object)
{
    return luavalue_push(LuaObjectPtr(object));
}

// An object of another class arrives as an empty pointer, not as a failure.
template <class T>
requires(std::derived_from<T, LuaObject> && !std::same_as<T, LuaObject>) bool luavalue_cast(int index,
                                                                                            std::shared_ptr<T>& out)
{
    LuaObjectPtr object;
    if (!luavalue_cast(index, object)) return false;
    // The exact class needs no dynamic cast: the common case of a method called on its own class.
    if (const LuaObject* held = object.get(); held && typeid(*held) == typeid(T))
        out = std::static_pointer_cast<T>(std::move(object));
    else
        out = std::dynamic_pointer_cast<T>(std::move(object));
    return true;
}

#include "framework/luaengine/luavaluecasts_containers.h"

// ---- the templates built on the two sets ----
// Kept out of line, so that the casts of bound arguments stay small enough to be inlined into their binding.
template <class T> [[noreturn, gnu::cold, gnu::noinline]] void luavalue_cast_failed(LuaInterface& lua, int index)
{
    throw LuaBadValueCastException(lua.typeName(index), stdext::undecorated_type_name<T>());
}

template <class T> T LuaInterface::checkedCast(int index)
{
    T value = T();
    if (!luavalue_cast(index, value)) [[unlikely]]
        luavalue_cast_failed<T>(*this, index);
    return value;
}

template <class T> T LuaInterface::popAs()
{
    T value = checkedCast<T>(-1);
    pop();
    return value;
}

template <typename... T> int luavalue_push_all(const T&... values)
{
    return (0 + ... + luavalue_push(values));
}
