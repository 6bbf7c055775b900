#pragma once

// How the game records become Lua tables and back: each record lists its Lua keys and members once, in their
// order, and the push and the read walk that list.

#include "framework/luaengine/luavaluecasts.h"

#include <concepts>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace game_lua_detail {
// Pushes the value and stores it under the key of the table below it.
template <typename T> void setRecordField(const char* key, const T& value)
{
    luavalue_push(value);
    g_lua.setField(key, -2);
}

// An absent part of a record leaves its key unset, so scripts read nil.
template <typename T> void setRecordField(const char* key, const std::optional<T>& value)
{
    if (value) setRecordField(key, *value);
}

// A map keyed by a small number holds the value of key k at index k + 1, so scripts walk it like an array.
template <std::unsigned_integral K, typename V> void setRecordField(const char* key, const std::map<K, V>& map)
{
    g_lua.createTable(static_cast<int>(map.size()), 0);
    for (const auto& [k, value] : map) {
        luavalue_push(value);
        g_lua.rawSeti(static_cast<int>(k) + 1, -2);
    }
    g_lua.setField(key, -2);
}

// Text pairs become {key = first, value = second}.
inline void setRecordField(const char* key, const std::vector<std::pair<std::string, std::string>>& pairs)
{
    g_lua.createTable(static_cast<int>(pairs.size()), 0);
    int index = 1;
    for (const auto& [first, second] : pairs) {
        g_lua.createTable(0, 2);
        setRecordField("key", first);
        setRecordField("value", second);
        g_lua.rawSeti(index++, -2);
    }
    g_lua.setField(key, -2);
}

// The integer under the key of the table at the index, with the low bits the field keeps; a value that is no
// number (nil, a table, ...) reads as 0.
template <typename T> void readRecordField(const char* key, int index, T& field)
{
    g_lua.getField(key, index);
    if constexpr (std::is_same_v<T, std::string>)
        field = g_lua.popString();
    else
        field = static_cast<T>(g_lua.popInteger());
}

// A record's Lua key and the member it names.
template <typename R, typename T> struct RecordField
{
    const char* key;
    T R::*member;
};
template <typename R, typename T> constexpr RecordField<R, T> field(const char* key, T R::*member)
{
    return {key, member};
}

// Sets the listed keys on the table at the top, for records whose other keys depend on their values.
template <typename R, typename Fields> void setRecordFields(const R& record, const Fields& fields)
{
    std::apply([&record](const auto&... each) { (setRecordField(each.key, record.*each.member), ...); }, fields);
}

template <typename R, typename Fields> int pushRecord(const R& record, const Fields& fields)
{
    g_lua.createTable(0, static_cast<int>(std::tuple_size_v<Fields>));
    setRecordFields(record, fields);
    return 1;
}

// Only a table reads as a record; a missing key reads as 0 or the empty text.
template <typename R, typename Fields> bool readRecord(int index, R& record, const Fields& fields)
{
    if (!g_lua.isTable(index)) return false;
    std::apply([index, &record](const auto&... each) { (readRecordField(each.key, index, record.*each.member), ...); },
               fields);
    return true;
}
} // namespace game_lua_detail
