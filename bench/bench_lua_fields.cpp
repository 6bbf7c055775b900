// Calls from native code into Lua fields of a script object, each against an anchor doing the same work in
// the same run: event calls of names without a handler against a hash-map lookup of the same names, and
// event calls of a handler against what a hand-written call of it does: look the field up in the object's
// fields table and call it with the object under a traceback handler with lua_pcall. "allocs/call" counts
// native heap allocations per call.
#include "allocationcounter.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luacallfield.h"

#include <absl/container/flat_hash_map.h>
#include <array>
#include <benchmark/benchmark.h>

class Widget : public LuaObject
{
};

namespace {
const std::array<std::string, 8> kNames = {"onClick", "onHover", "onFocus", "onDrag",
                                           "onDrop",  "onKey",   "onText",  "onScroll"};

void reportAllocations(benchmark::State& state, long allocations)
{
    state.counters["allocs/call"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

std::shared_ptr<Widget> setUpWidget()
{
    g_lua.init();
    g_lua.registerClass<Widget>();
    auto widget = std::make_shared<Widget>();
    for (const auto& name : kNames)
        widget->callLuaField(name); // each recorded absent
    return widget;
}

void BM_HashMapLookup(benchmark::State& state)
{
    absl::flat_hash_map<std::string, bool> cache;
    for (const auto& name : kNames)
        cache.emplace(name, false);
    size_t i = 0;
    const long before = g_allocations.load();
    for (auto _ : state) {
        const auto it = cache.find(kNames[i++ & 7]);
        benchmark::DoNotOptimize(it != cache.end() && it->second);
    }
    reportAllocations(state, g_allocations.load() - before);
}

void BM_CallLuaFieldMiss(benchmark::State& state)
{
    const auto widget = setUpWidget();
    size_t i = 0;
    const long before = g_allocations.load();
    for (auto _ : state)
        widget->callLuaField(kNames[i++ & 7]);
    reportAllocations(state, g_allocations.load() - before);
    g_lua.terminate();
}

int tracebackHandler(lua_State* state)
{
    luaL_traceback(state, state, lua_tostring(state, 1), 1);
    return 1;
}

void BM_FieldPcallFromC(benchmark::State& state)
{
    const auto widget = setUpWidget();
    g_lua.pushObject(widget);
    g_lua.setGlobal("widget");
    g_lua.runBuffer("widget.onClick = function(self) count = (count or 0) + 1 end", "=bench");
    g_lua.pushCFunction(&tracebackHandler);
    const int handler = g_lua.ref();
    g_lua.getGlobal("widget");
    const int object = g_lua.ref();
    const int fields = widget->getFieldsTableRef();
    const long before = g_allocations.load();
    for (auto _ : state) {
        g_lua.getRef(handler);
        const int handlerIndex = g_lua.getTop();
        g_lua.getRef(fields);
        g_lua.getField("onClick", -1);
        g_lua.remove(-2);
        g_lua.getRef(object);
        if (g_lua.pcall(1, 0, handlerIndex) != 0) g_lua.pop();
        g_lua.pop();
    }
    reportAllocations(state, g_allocations.load() - before);
    g_lua.terminate();
}

void BM_CallLuaFieldHit(benchmark::State& state)
{
    const auto widget = setUpWidget();
    g_lua.pushObject(widget);
    g_lua.setGlobal("widget");
    g_lua.runBuffer("widget.onClick = function(self) count = (count or 0) + 1 end", "=bench");
    const long before = g_allocations.load();
    for (auto _ : state)
        widget->callLuaField(kNames[0]);
    reportAllocations(state, g_allocations.load() - before);
    g_lua.terminate();
}
} // namespace

BENCHMARK(BM_HashMapLookup)->Iterations(10'000'000);
BENCHMARK(BM_CallLuaFieldMiss)->Iterations(10'000'000);
BENCHMARK(BM_FieldPcallFromC)->Iterations(2'000'000);
BENCHMARK(BM_CallLuaFieldHit)->Iterations(2'000'000);
