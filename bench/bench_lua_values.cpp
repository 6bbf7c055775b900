// Pushing values to Lua: a Rect through its conversion against the raw calls that build the same table,
// in the same run.
#include "framework/luaengine/luavaluecasts.h"
#include "luastate.h"

#include <benchmark/benchmark.h>

namespace {
// Times the same four-field table built by hand and by luavalue_push, a thousand times per
// iteration. Each benchmark starts the shared Lua state and terminates it again, so neither
// depends on the other having run.
constexpr int kPushes = 1000;

void BM_RawTable(benchmark::State& state)
{
    g_lua.init();
    lua_State* L = currentLuaState();
    const Rect rect(10, 20, 30, 40);
    for (auto _ : state) {
        for (int i = 0; i < kPushes; ++i) {
            lua_createtable(L, 0, 4);
            lua_pushinteger(L, rect.x1);
            // The value is on top of the stack and the table just below it, hence -2; setting the
            // field pops the value.
            lua_setfield(L, -2, "x");
            lua_pushinteger(L, rect.y1);
            lua_setfield(L, -2, "y");
            lua_pushinteger(L, rect.width());
            lua_setfield(L, -2, "width");
            lua_pushinteger(L, rect.height());
            lua_setfield(L, -2, "height");
            // Empties the whole stack, so tables do not pile up across pushes.
            lua_settop(L, 0);
        }
    }
    state.SetItemsProcessed(state.iterations() * kPushes);
    g_lua.terminate();
}

void BM_PushRect(benchmark::State& state)
{
    g_lua.init();
    const Rect rect(10, 20, 30, 40);
    for (auto _ : state) {
        for (int i = 0; i < kPushes; ++i) {
            luavalue_push(rect);
            g_lua.pop();
        }
    }
    state.SetItemsProcessed(state.iterations() * kPushes);
    g_lua.terminate();
}
} // namespace

BENCHMARK(BM_RawTable)->MinTime(1);
BENCHMARK(BM_PushRect)->MinTime(1);
