// Calls of native functions from a Lua loop: a function bound through the Lua interface against a
// hand-written lua_CFunction doing the same work, in the same run. The "allocs/call" counter counts native
// heap allocations per call.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "framework/luaengine/luainterface.h"

namespace {
std::atomic<long> g_allocations{0};

constexpr int kCalls = 10'000'000;
constexpr const char* kLoop = "local f = f local s = 0 for i = 1, 10000000 do s = f(i) end return s";

int handWrittenAddOne(lua_State* state)
{
    lua_pushinteger(state, lua_tointeger(state, 1) + 1);
    return 1;
}

void runLoop(benchmark::State& state)
{
    g_lua.loadBuffer(kLoop, "=bench");
    g_lua.setGlobal("loop");
    long allocations = 0;
    for (auto _ : state) {
        g_lua.getGlobal("loop");
        const long before = g_allocations.load();
        g_lua.call(0, 1);
        allocations += g_allocations.load() - before;
        benchmark::DoNotOptimize(g_lua.popInteger());
    }
    state.counters["ns/call"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCalls,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs/call"] = static_cast<double>(allocations) / (static_cast<double>(state.iterations()) * kCalls);
}

void BM_HandWrittenCFunction(benchmark::State& state)
{
    g_lua.init();
    g_lua.pushCFunction(&handWrittenAddOne);
    g_lua.setGlobal("f");
    runLoop(state);
    g_lua.terminate();
}

void BM_BoundNativeFunction(benchmark::State& state)
{
    g_lua.init();
    g_lua.pushNativeFunction([](LuaInterface* lua) {
        lua->pushInteger(lua->toInteger(1) + 1);
        return 1;
    });
    g_lua.setGlobal("f");
    runLoop(state);
    g_lua.terminate();
}
} // namespace

// Kept out of line, so that the compiler pairs the replaced operators with each other and not with malloc.
__attribute__((noinline)) void* operator new(std::size_t size)
{
    ++g_allocations;
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* block) noexcept { std::free(block); }
__attribute__((noinline)) void operator delete(void* block, std::size_t) noexcept { std::free(block); }

BENCHMARK(BM_HandWrittenCFunction)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_BoundNativeFunction)->Unit(benchmark::kMillisecond)->MinTime(2);
