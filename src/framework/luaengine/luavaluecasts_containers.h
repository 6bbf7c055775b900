#pragma once

// Part of luavaluecasts.h, which includes it after the plain conversions; include that header instead.

#include "framework/luaengine/luafunctionref.h"
#include "framework/luaengine/luavaluecasts.h"

#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

class MWMLNode;
using MWMLNodePtr = std::shared_ptr<MWMLNode>;

namespace luavalue_detail {
template <typename C>
concept Associative = requires
{
    typename C::key_type;
    typename C::mapped_type;
    typename C::const_iterator;
};
template <typename C>
concept Sequence = requires(const C& c)
{
    typename C::value_type;
    c.begin();
    c.end();
    c.size();
}
&&!Associative<C> && !std::convertible_to<const C&, std::string_view>;
} // namespace luavalue_detail

// ---- markup nodes: nested tables ----
int luavalue_push(const MWMLNodePtr& node);
// Always leaves a new node in `out`; fails for anything but a table. A table that contains itself, or one nested
// deeper than the markup reader reads, throws LuaException naming the reason.
bool luavalue_cast(int index, MWMLNodePtr& out);

// ---- containers and tuples, pushed ----
template <luavalue_detail::Sequence C> int luavalue_push(const C& sequence);
template <luavalue_detail::Associative M> int luavalue_push(const M& map);
template <typename... T> int luavalue_push(const std::tuple<T...>& tuple);

// ---- containers, read: entries that do not convert are skipped ----
template <typename T> bool luavalue_cast(int index, std::vector<T>& out);
template <typename T> bool luavalue_cast(int index, std::set<T>& out);
template <luavalue_detail::Associative M> bool luavalue_cast(int index, M& out);

// ---- a Lua function as a native callable; nil gives the empty callable ----
template <typename... A> bool luavalue_cast(int index, std::function<void(A...)>& out);

template <luavalue_detail::Sequence C> int luavalue_push(const C& sequence)
{
    g_lua.createTable(static_cast<int>(sequence.size()), 0);
    int position = 1;
    for (const auto& element : sequence) {
        luavalue_push(element);
        g_lua.rawSeti(position++, -2);
    }
    return 1;
}

template <luavalue_detail::Associative M> int luavalue_push(const M& map)
{
    g_lua.newTable();
    for (const auto& [key, value] : map) {
        luavalue_push(key);
        luavalue_push(value);
        g_lua.rawSet(-3);
    }
    return 1;
}

template <typename... T> int luavalue_push(const std::tuple<T...>& tuple)
{
    g_lua.newTable();
    // The last element first, as stored; element i always lands at index i.
    [&]<size_t... I>(std::index_sequence<I...>)
    {
        ((luavalue_push(std::get<sizeof...(T) - 1 - I>(tuple)), g_lua.rawSeti(static_cast<int>(sizeof...(T) - I), -2)),
         ...);
    }
    (std::index_sequence_for<T...>{});
    return 1;
}

namespace luavalue_detail {
// Walks the table at `index` and hands each entry (key at -2, value at -1) to `take`.
template <typename F> bool forEachEntry(int index, F&& take)
{
    if (!g_lua.isTable(index)) return false;
    const int table = index < 0 ? index - 1 : index;
    g_lua.pushNil();
    while (g_lua.next(table)) {
        take();
        g_lua.pop();
    }
    return true;
}
} // namespace luavalue_detail

template <typename T> bool luavalue_cast(int index, std::vector<T>& out)
{
    return luavalue_detail::forEachEntry(index, [&] {
        T element{};
        if (luavalue_cast(-1, element)) out.push_back(std::move(element));
    });
}

template <typename T> bool luavalue_cast(int index, std::set<T>& out)
{
    return luavalue_detail::forEachEntry(index, [&] {
        T element{};
        if (luavalue_cast(-1, element)) out.insert(std::move(element));
    });
}

template <luavalue_detail::Associative M> bool luavalue_cast(int index, M& out)
{
    return luavalue_detail::forEachEntry(index, [&] {
        typename M::mapped_type value{};
        typename M::key_type key{};
        if (!luavalue_cast(-1, value)) return;
        // The key is read from a copy: a text conversion must not change the key that the traversal goes on from.
        g_lua.pushValue(-2);
        const bool keyRead = luavalue_cast(-1, key);
        g_lua.pop();
        if (keyRead) out[std::move(key)] = std::move(value);
    });
}

template <typename... A> bool luavalue_cast(int index, std::function<void(A...)>& out)
{
    if (g_lua.isFunction(index)) {
        g_lua.pushValue(index);
        auto function = std::make_shared<LuaFunctionRef>(g_lua.ref());
        out = [function](A... args) {
            const int base = g_lua.getTop();
            if (!function->pushForCall()) return;
            function->finishCall(luavalue_push_all(args...), base);
        };
        return true;
    }
    if (g_lua.isNil(index)) {
        out = nullptr;
        return true;
    }
    return false;
}
