// regexMatch on the worst patterns and texts known to stall regular-expression engines, each beside a plain
// search of the same text through the same interface (string.find without patterns), in the same run. The
// goal: no call stalls the logic thread for more than 50 ms.
#include "framework/luaengine/luainterface.h"
#include "framework/luafunctions.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

struct Case
{
    const char* name;
    const char* text; // Lua expressions
    const char* pattern;
};

const Case kCases[] = {
    {"nested groups 12000", "'a'", "string.rep('(', 12000) .. 'a' .. string.rep(')', 12000)"},
    {"empty alternatives 2000", "'xb'", "string.rep('(|)', 2000) .. 'b'"},
    {"4000 groups over 50000", "string.rep('a', 50000)", "string.rep('(a)', 4000)"},
    {"4000 plain groups over 50000", "string.rep('a', 50000)", "string.rep('(?:a)', 4000)"},
    {"nested quantifiers over 50000", "string.rep('a', 50000) .. 'c'", "'(a+)+b'"},
    {"failing greedy tail over 50000", "string.rep('a', 50000)", "'a(?:.*b)?'"},
    {"pairs over 50000", "string.rep('key=value; ', 5000)", "'(\\\\w+)=(\\\\w+)'"},
    {"single bytes over 50000", "string.rep('a', 50000)", "'a'"},
    {"lazy fields over 5000 lines", "string.rep('value,\\n', 5000)", "'(.+?),'"},
    {"lazy fields over one line of 50000", "string.rep('value,', 8000)", "'(.+?),'"},
};

// Sets `text` and `pattern` and compiles the call to measure; its result stays for the check.
void prepare(const Case& c, const char* call)
{
    g_lua.init();
    registerGlobalLuaFunctions();
    g_lua.runBuffer(std::string("text = ") + c.text + " pattern = " + c.pattern + " run = function() return " + call +
                        " end",
                    "=bench");
}

double runOnce()
{
    g_lua.getGlobal("run");
    g_lua.safeCall(0, 1);
    return g_lua.popNumber();
}

void measure(benchmark::State& state, const char* call)
{
    const Case& c = kCases[state.range(0)];
    prepare(c, call);
    double result = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(result = runOnce());
    state.SetLabel(std::string(c.name) + " -> " + std::to_string(static_cast<long>(result)));
    g_lua.terminate();
}

void BM_PlainFind(benchmark::State& state)
{
    measure(state, "string.find(text, 'needle', 1, true) or #text");
}

void BM_RegexMatch(benchmark::State& state)
{
    measure(state, "#regexMatch(text, pattern)");
}

constexpr int kCaseCount = static_cast<int>(sizeof(kCases) / sizeof(kCases[0]));
BENCHMARK(BM_PlainFind)->DenseRange(0, kCaseCount - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegexMatch)->DenseRange(0, kCaseCount - 1)->Unit(benchmark::kMillisecond);

} // namespace
