// Calls of native functions from a Lua loop, each against a hand-written lua_CFunction doing the same work in
// the same run: a free function `int add(int, int)` bound as a global, and the same addition as a member
// function of a script class. Both anchors read their arguments with luaL_checkinteger; the member anchor also
// checks, as the binder must, that argument 1 is an object of its class. The "allocs/call" counter counts
// native heap allocations per call.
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
constexpr int kCalls = 1'000'000;
constexpr const char* kFreeLoop = "local f = f local s = 0 for i = 1, 1000000 do s = f(i, 1) end return s";
constexpr const char* kMemberLoop =
    "local f, o = f, adder local s = 0 for i = 1, 1000000 do s = f(o, i, 1) end return s";

int add(int a, int b)
{
    return a + b;
}

int handWrittenAdd(lua_State* state)
{
    const auto a = static_cast<int>(luaL_checkinteger(state, 1));
    const auto b = static_cast<int>(luaL_checkinteger(state, 2));
    lua_pushinteger(state, add(a, b));
    return 1;
}

// Upvalue 1 is the class metatable: a userdata of any other metatable is refused.
int handWrittenMemberAdd(lua_State* state)
{
    auto* block = static_cast<std::shared_ptr<Adder>*>(lua_touserdata(state, 1));
    if (!block || !lua_getmetatable(state, 1) || !lua_rawequal(state, -1, lua_upvalueindex(1)))
        return luaL_typerror(state, 1, "Adder");
    lua_pop(state, 1);
    const auto a = static_cast<int>(luaL_checkinteger(state, 2));
    const auto b = static_cast<int>(luaL_checkinteger(state, 3));
    lua_pushinteger(state, (*block)->add(a, b));
    return 1;
}

void runLoop(benchmark::State& state, const char* loop)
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
    g_lua.pushCFunction(&handWrittenAdd);
    g_lua.setGlobal("f");
    runLoop(state, kFreeLoop);
    g_lua.terminate();
}

void BM_BoundFreeFunction(benchmark::State& state)
{
    g_lua.init();
    g_lua.bindGlobal("f", &add);
    runLoop(state, kFreeLoop);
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
    g_lua.getGlobal("Adder_mt");
    g_lua.pushCFunction(&handWrittenMemberAdd, 1);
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
BENCHMARK(BM_BoundFreeFunction)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_HandWrittenMember)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_BoundMember)->Unit(benchmark::kMillisecond)->MinTime(2);
