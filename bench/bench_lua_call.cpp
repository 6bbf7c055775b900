// Calls of native functions from a Lua loop, each against a hand-written lua_CFunction doing the same work in
// the same run: a native function pushed by the Lua interface, and a member function bound through the
// binding templates. The "allocs/call" counter counts native heap allocations per call.
#include "allocationcounter.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luainterface.h"

#include <benchmark/benchmark.h>

// The script class of the member benchmark.
class Adder : public LuaObject
{
public:
    int add(int a, int b) { return a + b; }
};

namespace {
constexpr int kCalls = 10'000'000;
constexpr const char* kLoop = "local f = f local s = 0 for i = 1, 10000000 do s = f(i) end return s";

int handWrittenAddOne(lua_State* state)
{
    lua_pushinteger(state, lua_tointeger(state, 1) + 1);
    return 1;
}

constexpr const char* kMemberLoop =
    "local f, o = f, adder local s = 0 for i = 1, 10000000 do s = f(o, i, 1) end return s";

int handWrittenAdd(lua_State* state)
{
    auto* block = static_cast<std::shared_ptr<Adder>*>(lua_touserdata(state, 1));
    if (!block || !*block) return 0;
    lua_pushinteger(
        state, (*block)->add(static_cast<int>(lua_tointeger(state, 2)), static_cast<int>(lua_tointeger(state, 3))));
    return 1;
}

void runLoop(benchmark::State& state, const char* loop = kLoop)
{
    g_lua.loadBuffer(loop, "=bench");
    g_lua.setGlobal("loop");
    long allocations = 0;
    for (auto _ : state) {
        g_lua.getGlobal("loop");
        const long before = g_allocations.load();
        g_lua.call(0, 1);
        allocations += g_allocations.load() - before;
        benchmark::DoNotOptimize(g_lua.popInteger());
    }
    state.counters["ns/call"] = benchmark::Counter(static_cast<double>(state.iterations()) * kCalls,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs/call"] =
        static_cast<double>(allocations) / (static_cast<double>(state.iterations()) * kCalls);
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
void setUpAdder()
{
    g_lua.init();
    g_lua.registerClass<Adder>();
    g_lua.bindMemberFunction<Adder>("add", &Adder::add);
    g_lua.pushObject(std::make_shared<Adder>());
    g_lua.setGlobal("adder");
}

void BM_HandWrittenMember(benchmark::State& state)
{
    setUpAdder();
    g_lua.pushCFunction(&handWrittenAdd);
    g_lua.setGlobal("f");
    runLoop(state, kMemberLoop);
    g_lua.terminate();
}

void BM_BoundMember(benchmark::State& state)
{
    setUpAdder();
    g_lua.getGlobalField("Adder", "add");
    g_lua.setGlobal("f");
    runLoop(state, kMemberLoop);
    g_lua.terminate();
}
} // namespace

BENCHMARK(BM_HandWrittenCFunction)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_BoundNativeFunction)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_HandWrittenMember)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_BoundMember)->Unit(benchmark::kMillisecond)->MinTime(2);
