/*
 * Drives the global interface g_lua against a live Lua state and checks what each operation leaves
 * on the stack, from single pushes up to garbage collection and source lookups. Many values are
 * made by evaluating a Lua expression, which leaves one value at index -1 to be examined and
 * popped. The stack and the globals are shared state, so leftovers of one case would upset the
 * next; the fixture opens a new state for each test.
 */
#include "framework/luaengine/luaobject.h"
#include "framework/stdext/thread.h"
#include "luatesting.h"

#include <cmath>
#include <limits>
#include <thread>

namespace {

using LuaState = LuaTest;

TEST_F(LuaState, StackOperations)
{
    struct Case
    {
        const char* name;
        std::function<void()> operation;
        int heightChange;
    };
    // A count of zero or less pops nothing. With the raw API, lua_pop(L, -1) means lua_settop(L,
    // 0) and empties the whole stack. getGlobalField pushes one value whether or not the global
    // exists, so a caller pops once in both cases.
    const std::vector<Case> cases = {
        {"pop(0)", [] { g_lua.pop(0); }, 0},
        {"pop(-1)", [] { g_lua.pop(-1); }, 0},
        {"pop()", [] { g_lua.pop(); }, -1},
        {"pop(2)", [] { g_lua.pop(2); }, -2},
        {"pushValue", [] { g_lua.pushValue(-1); }, 1},
        {"insert", [] { g_lua.insert(1); }, 0},
        {"remove", [] { g_lua.remove(1); }, -1},
        {"getGlobalField of a missing global", [] { g_lua.getGlobalField("nothing", "x"); }, 1},
        {"getGlobalField of a present global", [] { g_lua.getGlobalField("string", "len"); }, 1},
        {"newTable", [] { g_lua.newTable(); }, 1},
        {"pushThread", [] { g_lua.pushThread(); }, 1},
    };
    for (const auto& [name, operation, heightChange] : cases) {
        for (int i = 1; i <= 3; ++i)
            g_lua.pushInteger(i);
        const int before = g_lua.getTop();
        operation();
        EXPECT_EQ(g_lua.getTop(), before + heightChange) << name;
        g_lua.clearStack();
        EXPECT_EQ(g_lua.getTop(), 0) << name;
    }

    // Height cannot tell a nil from a real value, so the pushed values are looked at here: a
    // missing global reads as nil instead of raising an error.
    g_lua.getGlobalField("nothing", "x");
    EXPECT_TRUE(g_lua.isNil(-1));
    g_lua.pop();
    g_lua.getGlobalField("string", "len");
    EXPECT_TRUE(g_lua.isFunction(-1));
    g_lua.pop();
}

TEST_F(LuaState, ValueTests)
{
    struct Case
    {
        const char* expression;
        // number and string follow Lua's coercion: 12 also counts as a string and '12' as a
        // number. The type name tells them apart.
        bool nil, boolean, table, function, number, string, cfunction, luaFunction;
        const char* type;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"nil",             true,  false, false, false, false, false, false, false, "nil"},
        {"false",           false, true,  false, false, false, false, false, false, "boolean"},
        {"12",              false, false, false, false, true,  true,  false, false, "number"},
        {"'12'",            false, false, false, false, true,  true,  false, false, "string"},
        {"'x'",             false, false, false, false, false, true,  false, false, "string"},
        {"{}",              false, false, true,  false, false, false, false, false, "table"},
        {"print",           false, false, false, true,  false, false, true,  false, "function"},
        {"function() end",  false, false, false, true,  false, false, false, true,  "function"},
    };
    // clang-format on
    for (const auto& c : cases) {
        g_lua.evaluateExpression(c.expression, "=case");
        EXPECT_EQ(g_lua.isNil(-1), c.nil) << c.expression;
        EXPECT_EQ(g_lua.isBoolean(-1), c.boolean) << c.expression;
        EXPECT_EQ(g_lua.isTable(-1), c.table) << c.expression;
        EXPECT_EQ(g_lua.isFunction(-1), c.function) << c.expression;
        EXPECT_EQ(g_lua.isNumber(-1), c.number) << c.expression;
        EXPECT_EQ(g_lua.isString(-1), c.string) << c.expression;
        EXPECT_EQ(g_lua.isCFunction(-1), c.cfunction) << c.expression;
        EXPECT_EQ(g_lua.isLuaFunction(-1), c.luaFunction) << c.expression;
        EXPECT_STREQ(g_lua.typeName(-1), c.type) << c.expression;
        g_lua.pop();
    }
    // An index above the top is no value, not nil.
    EXPECT_FALSE(g_lua.isNil(5));
    int marker = 0;
    g_lua.pushLightUserdata(&marker);
    EXPECT_TRUE(g_lua.isUserdata(-1));
    EXPECT_EQ(g_lua.popUserdata(), &marker);
}

TEST_F(LuaState, Conversions)
{
    struct Case
    {
        const char* expression;
        // The fraction is dropped toward zero and the low 32 bits are kept: 2^31 becomes
        // INT32_MIN, 2^32 + 5 becomes 5 and 2^65 gives 0. Values without a number give 0 too, so
        // the result alone does not show a failure.
        int32_t integer;
        double number;
        std::string text;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // clang-format off
    const std::vector<Case> cases = {
        {"7.9",              7,           7.9,          "7.9"},
        {"-7.9",             -7,          -7.9,         "-7.9"},
        {"'12'",             12,          12,           "12"},
        {"'0'",              0,           0,            "0"},
        {"'abc'",            0,           0,            "abc"},
        {"nil",              0,           0,            ""},
        {"true",             0,           0,            ""},
        {"{}",               0,           0,            ""},
        {"2^31",             INT32_MIN,   2147483648.0, "2147483648"},
        {"2^32 + 5",         5,           4294967301.0, "4294967301"},
        {"-(2^32) - 5",      -5,          -4294967301.0, "-4294967301"},
        {"2^65",             0,           std::ldexp(1, 65), "3.6893488147419e+19"},
        {"1/0",              0,           HUGE_VAL,     "inf"},
        {"0/0",              0,           nan,          ""},
    };
    // clang-format on
    for (const auto& c : cases) {
        g_lua.evaluateExpression(c.expression, "=case");
        EXPECT_EQ(g_lua.toInteger(-1), c.integer) << c.expression;
        // NaN compares unequal even to itself, so it needs isnan; the empty text in that row is
        // not compared.
        if (std::isnan(c.number)) {
            EXPECT_TRUE(std::isnan(g_lua.toNumber(-1))) << c.expression;
        } else {
            EXPECT_DOUBLE_EQ(g_lua.toNumber(-1), c.number) << c.expression;
            EXPECT_EQ(g_lua.toString(-1), c.text) << c.expression;
        }
        g_lua.pop();
    }

    // A view and a copy both keep the whole string: nothing is cut at a zero byte.
    g_lua.pushString(std::string_view("ab\0cd", 5));
    EXPECT_EQ(g_lua.toStringView(-1), std::string_view("ab\0cd", 5));
    EXPECT_EQ(g_lua.toString(-1), std::string("ab\0cd", 5));
    EXPECT_EQ(g_lua.popString().size(), 5u);

    // Only object userdata hold objects.
    for (const char* expression : {"1", "nil", "{}", "io.stdout", "newproxy(true)", "print"}) {
        // io.stdout and newproxy(true) are full userdata with metatables, just not those of script
        // objects, so the lookups must tell them from their own.
        g_lua.evaluateExpression(expression, "=case");
        EXPECT_EQ(g_lua.toObject(-1), nullptr) << expression;
        EXPECT_EQ(g_lua.toRawObject(-1), nullptr) << expression;
        g_lua.pop();
    }
    EXPECT_EQ(g_lua.getTop(), 0);
}

TEST_F(LuaState, References)
{
    g_lua.pushString("kept");
    // ref() takes the value off the stack and keeps it alive under the returned key; getRef()
    // pushes it without using the key up, until unref() gives the key back.
    const int ref = g_lua.ref();
    EXPECT_GE(ref, 0);
    EXPECT_EQ(g_lua.getTop(), 0);
    g_lua.getRef(ref);
    EXPECT_EQ(g_lua.popString(), "kept");
    g_lua.unref(ref);
    g_lua.getRef(ref);
    EXPECT_FALSE(g_lua.isString(-1));
    g_lua.pop();
    g_lua.unref(-1); // ignored

    g_lua.pushNil();
    // nil has the fixed key -1, which getRef() turns back into nil and unref() accepts, so callers
    // need no special case for it.
    EXPECT_EQ(g_lua.ref(), -1);
    g_lua.getRef(-1);
    EXPECT_TRUE(g_lua.isNil(-1));
    g_lua.pop();
}

TEST_F(LuaState, WeakReferencesLastOnlyWhileSomethingElseHoldsTheValue)
{
    run("held = {}");
    g_lua.getGlobal("held");
    const int heldKey = g_lua.weakRef();
    g_lua.newTable();
    // weakRef() pops the new table and with it the last strong reference; the first table is still
    // held by the global.
    const int droppedKey = g_lua.weakRef();
    EXPECT_EQ(droppedKey, heldKey + 1);
    EXPECT_EQ(g_lua.getTop(), 0);

    g_lua.collectGarbage();
    g_lua.getWeakRef(heldKey);
    g_lua.setGlobal("fetched");
    EXPECT_EQ(eval("fetched == held"), "true");
    g_lua.getWeakRef(droppedKey);
    EXPECT_TRUE(g_lua.isNil(-1));
    g_lua.pop();
}

TEST_F(LuaState, GlobalsAndSandboxes)
{
    g_lua.pushInteger(5);
    g_lua.setGlobal("five");
    EXPECT_EQ(eval("five"), "5");

    const int sandbox = g_lua.newSandboxEnv();
    g_lua.setGlobalEnvironment(sandbox);
    // Chunks compiled now see the sandbox: reads fall through to the globals, writes stay.
    run("five = five + 1; sandboxed = true");
    g_lua.getGlobal("five");
    EXPECT_EQ(g_lua.popInteger(), 6);
    g_lua.resetGlobalEnvironment();
    EXPECT_EQ(eval("five"), "5");
    EXPECT_EQ(eval("sandboxed"), "nil");

    // The sandbox is a table behind a reference key, so it outlives the reset of the environment.
    g_lua.getRef(sandbox);
    g_lua.getField("sandboxed", -1);
    EXPECT_TRUE(g_lua.popBoolean());
    g_lua.clearTable(-1);
    // A nil key asks next() for the first entry. On an empty table it returns false and takes the
    // key off, so just the table is left to pop.
    g_lua.pushNil();
    EXPECT_FALSE(g_lua.next(-2));
    g_lua.pop();
}

TEST_F(LuaState, ClearTableRemovesEveryKey)
{
    for (const char* table : {"{}", "(function() local t = {} for i = 1, 1000 do t[i] = i; t['k' .. i] = i end "
                                    "return t end)()"}) {
        g_lua.pushInteger(42); // below the table, untouched
        g_lua.evaluateExpression(table, "=case");
        g_lua.clearTable(-1);
        g_lua.pushNil();
        EXPECT_FALSE(g_lua.next(-2)) << table;
        g_lua.pop();
        EXPECT_EQ(g_lua.popInteger(), 42);
    }
}

TEST_F(LuaState, NativeFunctionsAreFreedWithTheirClosure)
{
    const int before = g_lua.getTotalFunctionRefs();
    int calls = 0;
    g_lua.pushNativeFunction([&calls](LuaInterface* lua) {
        ++calls;
        // A native function starts with just its arguments on the stack, so the top is 3 for
        // native(1, 2, 3); the returned 1 is the number of results, not a result.
        lua->pushInteger(lua->getTop());
        return 1;
    });
    EXPECT_EQ(g_lua.getTotalFunctionRefs(), before + 1);
    g_lua.setGlobal("native");
    EXPECT_EQ(eval("native(1, 2, 3)"), "3");
    EXPECT_EQ(calls, 1);
    // Clearing the global drops the last reference to the closure, but the function is freed when
    // the collector finalises the closure, not at the assignment.
    run("native = nil");
    g_lua.collectGarbage();
    EXPECT_EQ(g_lua.getTotalFunctionRefs(), before);
}

TEST_F(LuaState, CollectGarbageFromAFinaliserReturnsAtOnce)
{
    int finalisers = 0;
    global("collect", [&finalisers](LuaInterface* lua) {
        ++finalisers;
        // This call is made while the outer collectGarbage() is still running the finaliser; if it
        // started another cycle, collections would nest.
        lua->collectGarbage();
        return 0;
    });
    // newproxy(true) gives a userdata with its own metatable, needed because the Lua versions that
    // have it ignore __gc on tables.
    run("local p = newproxy(true); getmetatable(p).__gc = function() collect() end; p = nil");
    g_lua.collectGarbage();
    EXPECT_EQ(finalisers, 1);
}

TEST_F(LuaState, MemoryUsageIsInKilobytes)
{
    const int before = g_lua.getMemoryUsage();
    EXPECT_GT(before, 0);
    // The string adds 1024 KB, and the global keeps it from being collected before the
    // measurement.
    run("big = string.rep('x', 1024 * 1024)");
    EXPECT_GE(g_lua.getMemoryUsage(), before + 1000);
}

TEST_F(LuaState, SourcePathOfFunction)
{
    struct Case
    {
        const char* source;
        const char* directory;
    };
    // A chunk name without '@' is no file name and gives an empty path. Otherwise the last slash
    // ends the directory, so a file in the root gives an empty one, and a colon ends it as well:
    // /a/b:c/d.lua gives /a/b.
    for (const auto& [source, directory] : std::vector<Case>{{"@/modules/game/x.lua", "/modules/game"},
                                                             {"@/init.lua", ""},
                                                             {"=stdin", ""},
                                                             {"/modules/game/x.lua", ""},
                                                             {"@/a/b:c/d.lua", "/a/b"}}) {
        g_lua.loadBuffer("return 1", source);
        EXPECT_EQ(g_lua.sourcePathOfFunction(), directory) << source;
        EXPECT_EQ(g_lua.getTop(), 0);
    }
}

TEST_F(LuaState, CurrentSourcePathAndSourceFromInsideScripts)
{
    std::string path, source;
    global("where", [&](LuaInterface* lua) {
        path = lua->getCurrentSourcePath(0);
        source = lua->getSource(1);
        return 0;
    });
    g_lua.loadBuffer("\n\nwhere()", "@/modules/a/x.lua");
    g_lua.safeCall(0, 0);
    EXPECT_EQ(path, "/modules/a");
    EXPECT_EQ(source, "/modules/a/x.lua:3");

    // Outside any script: nothing runs, so there is no directory and no level.
    EXPECT_EQ(g_lua.getCurrentSourcePath(0), "");
    EXPECT_EQ(g_lua.getSource(10), ":0");
}

TEST_F(LuaState, ForeignThreadsMayNotAskForTheCurrentSource)
{
    ASSERT_EQ(g_luaThreadId.load(), stdext::kNoThreadId);
    std::string path = "untouched";
    // The thread is joined inside the capture, so its warning is written before the log is taken
    // and path can be read without a race.
    const std::string log = capturingLog([&] { std::thread([&] { path = g_lua.getCurrentSourcePath(0); }).join(); });
    EXPECT_EQ(path, "");
    EXPECT_NE(log.find("WARNING: getCurrentSourcePath is being called outside the context of the lua call."),
              std::string::npos)
        << log;
}

} // namespace
