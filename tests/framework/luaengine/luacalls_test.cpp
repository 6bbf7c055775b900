/*
 * Checks how calls between native code and Lua scripts report failure, all through the one global
 * g_lua interface. The call tests push a function and its arguments, make the call, then check the
 * result count, the captured log and what is left on the stack. Two routes lead into scripts:
 * safeCall throws a LuaException to its native caller, while callHandlerValue logs the error and
 * returns a count. In the other direction, exceptions thrown in bound functions must arrive as Lua
 * errors that a script can pcall. The stack is shared, so absolute getTop checks hold only while
 * earlier steps pop what they push.
 */
#include "framework/core/logger.h"
#include "framework/luaengine/luaexception.h"
#include "luatesting.h"
#include "support/contains.h"

#include <stdexcept>

namespace {

using ProtectedCalls = LuaTest;

// Extra results are dropped from the end, absent ones become nil, and -1 keeps them all. Asking
// for 2 from "return 1, 2, 3" leaves 1 and 2, so the top is "2", while the empty function leaves
// two nils.
TEST_F(ProtectedCalls, SafeCallAdjustsTheResultsToTheCountAsked)
{
    struct Case
    {
        const char* function;
        int numRets;
        int results;
        const char* top;
    };
    for (const auto& [function, numRets, results, top] :
         std::vector<Case>{{"function() return 1, 2, 3 end", 2, 2, "2"},
                           {"function() end", 2, 2, "nil"},
                           {"function() return 1, 2, 3 end", -1, 3, "3"},
                           {"function(a, b) return a + b end", 1, 1, "5"}}) {
        g_lua.pushInteger(99); // below the call, untouched
        // The function must be pushed before its arguments. The "=" makes Lua use the rest of the
        // chunk name as it stands, so error positions read "case:1:".
        g_lua.evaluateExpression(function, "=case");
        g_lua.pushInteger(2);
        g_lua.pushInteger(3);
        EXPECT_EQ(g_lua.safeCall(2, numRets), results) << function;
        // The call consumes the function and both arguments, so only its results and the 99
        // remain: three results give a top of 4.
        EXPECT_EQ(g_lua.getTop(), results + 1) << function;
        // The interface's toString gives empty text for nil, so the "nil" row is compared with "".
        EXPECT_EQ(g_lua.toString(-1), std::string(top == std::string("nil") ? "" : top)) << function;
        g_lua.pop(results);
        EXPECT_EQ(g_lua.popInteger(), 99);
    }
}

TEST_F(ProtectedCalls, SafeCallLogsAndThrowsAScriptError)
{
    g_lua.pushInteger(99);
    g_lua.evaluateExpression("function() error('broken') end", "=case");
    std::string what;
    // The exception is caught inside the capture, so the captured log is still returned and can be
    // compared with the exception's text. Both carry the same message and traceback behind
    // different prefixes.
    const std::string log = capturingLog([&] {
        try {
            g_lua.safeCall();
        } catch (const LuaException& e) {
            what = e.what();
        }
    });
    EXPECT_TRUE(log.starts_with("ERROR: Lua exception: case:1: broken\nstack traceback:")) << log;
    EXPECT_TRUE(what.starts_with("LUA ERROR:\ncase:1: broken\nstack traceback:")) << what;
    // The values the caller had below the call survive the failure.
    EXPECT_EQ(g_lua.getTop(), 1);
    EXPECT_EQ(g_lua.popInteger(), 99);

    // A value that is no text becomes the empty text, followed by the traceback alone.
    g_lua.evaluateExpression("function() error({}) end", "=case");
    const std::string tableLog = capturingLog([] { EXPECT_THROW(g_lua.safeCall(), LuaException); });
    EXPECT_TRUE(tableLog.starts_with("ERROR: Lua exception: \nstack traceback:")) << tableLog;
}

// A handler value may be nil, a function or a table of functions; other values are logged as
// errors. A table's handlers run in order until one returns true. With argument 5, "handlers"
// records "15" and "25", stops at the second and yields true, whereas the a and b handlers return
// nothing, so both run and the result is false. A handler returning two values also ends the list,
// so "c" never runs.
TEST_F(ProtectedCalls, HandlerValues)
{
    // Each recorded handler appends its name and argument to calls, so that one string shows both
    // which handlers ran and in what order.
    run(R"(
        calls = ""
        function record(name, result) return function(a) calls = calls .. name .. tostring(a); return result end end
        handlers = { record("1", false), record("2", true) }
        handlers[3] = record("3", true)
        multi = function() return 1, 2 end
    )");
    struct Case
    {
        const char* value;
        // Every row that asks for 1 gets exactly one value, nil when there was no usable result.
        // With -1 the count follows the outcome, so a nil handler leaves nothing.
        int numRets;
        int results;
        const char* top;   // the top value as text after the call
        const char* calls; // which handlers ran, each with its argument
        const char* log;   // a part of the log, or "" for none
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"nil",                         1, 1,  "nil",  "",       ""},
        {"nil",                         -1, 0, "",     "",       ""},
        {"record('f', 7)",              -1, 1, "7",    "f5",     ""},
        {"function(a) calls = 'g' .. a end", 1, 1, "nil", "g5",  "function call didn't return the expected number of results"},
        {"multi",                       1, 1,  "nil",  "",       "function call didn't return the expected number of results"},
        {"handlers",                    -1, 1, "true", "1525",   ""},
        {"{ record('a'), record('b') }", 1, 1, "false", "a5b5",  ""},
        {"{ 5 }",                       1, 1,  "nil",  "",       "protected lua call failed: LUA ERROR: attempt to call a non function\nstack traceback:"},
        {"{ record('a'), multi, record('c', true) }", -1, 0, "", "a5", "function call didn't return the expected number of results"},
        {"12",                          0, 0,  "",     "",       "protected lua call failed: LUA ERROR: attempt to call a non function value"},
        {"function() error('bad') end", 0, 0,  "",     "",       "protected lua call failed: LUA ERROR:\ncase:1: bad"},
    };
    // clang-format on
    for (const auto& c : cases) {
        run("calls = ''");
        // A marker below the call. Finding it again at the end shows that the call took its
        // handler and argument but nothing of the caller's.
        g_lua.pushString("sentinel");
        g_lua.evaluateExpression(c.value, "=case");
        g_lua.pushInteger(5);
        // No row expects -2, so a count that was never stored can't pass.
        int results = -2;
        const std::string log = capturingLog([&] { results = g_lua.callHandlerValue(1, c.numRets); });
        EXPECT_EQ(results, c.results) << c.value;
        // Stops on a wrong stack height, because the pops below would then remove the wrong values
        // and upset the following rows.
        ASSERT_EQ(g_lua.getTop(), results + 1) << c.value;
        if (results > 0) {
            // Lua's own tostring tells nil and false from empty text. With the function pushed on
            // top, the result sits at -2; converting a copy leaves the original for the pop below.
            g_lua.getGlobal("tostring");
            g_lua.pushValue(-2);
            g_lua.call(1, 1);
            EXPECT_EQ(g_lua.popString(), c.top) << c.value;
        }
        g_lua.pop(results);
        EXPECT_EQ(g_lua.popString(), "sentinel") << c.value;
        EXPECT_EQ(eval("calls"), c.calls) << c.value;
        if (*c.log) {
            EXPECT_TRUE(contains(log, c.log)) << c.value << "\n" << log;
        } else {
            EXPECT_EQ(log, "") << c.value;
        }
    }
}

TEST_F(ProtectedCalls, AnErrorTextWithATracebackGetsNoSecondOne)
{
    // Level 0 keeps Lua from putting a position before the message, so the error text is exactly
    // the traceback made here.
    g_lua.evaluateExpression("function() error(debug.traceback('once'), 0) end", "=case");
    const std::string log = capturingLog([] { EXPECT_THROW(g_lua.safeCall(), LuaException); });
    const size_t first = log.find("stack traceback:");
    // Without this stop the next check would pass for a log with no traceback at all: npos + 1
    // wraps to 0, and the second search would also find nothing.
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("stack traceback:", first + 1), std::string::npos) << log;
}

// The kind of exception selects the prefix: framework exceptions, other standard exceptions and
// everything else each have their own, while text given to throwError arrives unchanged.
TEST_F(ProtectedCalls, NativeExceptionsReachTheScriptAsLuaErrors)
{
    struct Case
    {
        const char* name;
        std::function<void()> raise;
        const char* prefix;
    };
    // The raised error must stay the last row, since the global err it leaves behind is compared
    // in full after the loop.
    const std::vector<Case> cases = {
        {"framework exception", [] { throw stdext::exception("disk on fire"); }, "C++ call failed: disk on fire\n"},
        {"bad cast", [] { throw LuaBadValueCastException("table", "int"); },
         "C++ call failed: LUA ERROR: attempt to cast a 'table' lua value to 'int'\nstack traceback:"},
        {"standard exception", [] { throw std::runtime_error("out of range"); },
         "C++ std::exception: out of range\nstack traceback:"},
        {"anything else", [] { throw 42; }, "Unknown C++ exception\nstack traceback:"},
        {"raised error", [] { g_lua.throwError("exactly this"); }, "exactly this"},
    };
    for (const auto& [name, raise, prefix] : cases) {
        // Each pass binds "native" anew, and the closure holds its own copy of raise.
        global("native", [raise = raise](LuaInterface* lua) {
            lua->pushInteger(1); // left on the stack, cleared by the callback
            raise();
            return 1;
        });
        run("ok, err = pcall(native, 'argument')");
        EXPECT_EQ(eval("ok"), "false") << name;
        const std::string error = eval("err");
        EXPECT_TRUE(error.starts_with(prefix)) << name << "\n" << error;
        EXPECT_EQ(g_lua.getNativeCallDepth(), 0);
        EXPECT_EQ(g_lua.getTop(), 0);
    }
    // The raised text is exactly the message: no traceback of its own.
    EXPECT_EQ(eval("err"), "exactly this");
    // Outside a native call the same request is a native exception.
    EXPECT_THROW(g_lua.throwError("outside"), stdext::exception);
}

TEST_F(ProtectedCalls, AScriptErrorInsideANativeCallNeverReachesTheNativeCaller)
{
    global("callback", [](LuaInterface* lua) {
        lua->getGlobal("failing");
        // The script error ends inside this call, which logs it instead of passing it on, so the
        // next line still runs and its string becomes the result of callback().
        lua->callHandlerValue(0, 0);
        lua->pushString("carried on");
        return 1;
    });
    run("function failing() error('inner') end");
    std::string result;
    const std::string log = capturingLog([&] { result = eval("callback()"); });
    EXPECT_EQ(result, "carried on");
    EXPECT_TRUE(contains(log, "ERROR: protected lua call failed: LUA ERROR:\ntest:1: inner")) << log;
}

// Counts live instances, to show which native objects a Lua error left behind.
struct Tracked
{
    static inline int live = 0;
    Tracked() { ++live; }
    // Copies must be counted as well, because every destructor subtracts one; otherwise live could
    // reach 0 with an instance still alive.
    Tracked(const Tracked&) { ++live; }
    ~Tracked() { --live; }
};

TEST_F(ProtectedCalls, LuaErrorsUnwindNativeFramesCleanly)
{
    // A Lua error from an unprotected call inside a bound function passes through it unchanged, and LuaJIT's
    // unwinder runs the destructors of that frame on the way.
    global("throughNative", [](LuaInterface* lua) {
        const Tracked alive;
        // A hundred characters exceed the usual small-string storage, so this frame also owns heap
        // memory that the unwinding has to free.
        const std::string text(100, 'x');
        lua->getGlobal("raise");
        lua->call(0, 0);
        return 0;
    });
    // The native-function entry raises its own errors only after the bound function's objects are gone.
    global("failingNative", [](LuaInterface*) -> int {
        const Tracked alive;
        throw stdext::exception("failed with a live object");
    });
    // Lua adds position text only to string errors, so a table shows whether the very same error
    // value comes through the native frame.
    run("function raise() error({code = 7}) end");
    run("ok, err = pcall(throughNative)");
    EXPECT_EQ(eval("ok"), "false");
    EXPECT_EQ(eval("type(err) == 'table' and err.code"), "7");
    EXPECT_EQ(Tracked::live, 0);
    EXPECT_EQ(g_lua.getNativeCallDepth(), 0);

    // From a coroutine: the interface's current state goes back to the main one after each error.
    run(R"(
        co = coroutine.create(function() pcall(throughNative); pcall(failingNative); return 'done' end)
        resumed, value = coroutine.resume(co)
    )");
    // The coroutine gets as far as 'done' only if both of its pcalls caught their errors.
    EXPECT_EQ(eval("value"), "done");
    EXPECT_EQ(Tracked::live, 0);
    EXPECT_EQ(g_lua.getNativeCallDepth(), 0);
    g_lua.pushInteger(3);
    EXPECT_EQ(g_lua.getTop(), 1); // the main state's stack, not the coroutine's
    g_lua.pop();
}

// The traceback of a native exception never depends on what scripts did to the debug library, and the
// interface's current state never stays on a coroutine that a later collection frees.
TEST_F(ProtectedCalls, ANativeExceptionInACoroutineWithoutTheDebugLibrary)
{
    global("failingNative", [](LuaInterface*) -> int { throw stdext::exception("failed in a coroutine"); });
    // Nothing inside this coroutine catches the error, so it dies and resume returns false with
    // the message. Clearing co drops the script's reference to it, which lets the collection below
    // free it.
    run(R"(
        debug = nil
        co = coroutine.create(function() failingNative() end)
        resumed, err = coroutine.resume(co)
        co = nil
    )");
    EXPECT_EQ(eval("resumed"), "false");
    EXPECT_TRUE(eval("err").starts_with("C++ call failed: failed in a coroutine\nstack traceback:\n")) << eval("err");
    EXPECT_EQ(g_lua.getNativeCallDepth(), 0);
    EXPECT_EQ(eval("coroutine.running()"), "nil"); // the main state runs Lua again
    g_lua.collectGarbage();
    run("after = 'the main state runs'");
    EXPECT_EQ(eval("after"), "the main state runs");
    EXPECT_EQ(g_lua.getTop(), 0);
}

TEST_F(ProtectedCalls, NativeCallDepthAndTheLoggersTraceback)
{
    std::vector<int> depths;
    std::string traced;
    // The callback refers to the two locals above, so Lua may call it only while this test body is
    // running.
    global("depth", [&](LuaInterface* lua) {
        depths.push_back(lua->getNativeCallDepth());
        // Only the outermost call gets here: it has stored depth 1, and the nested call then
        // stores 2 and returns at once. Without the condition the function would call itself
        // without end.
        if (depths.size() == 1) {
            lua->getGlobal("depth");
            lua->call(0, 0);
            testing::internal::CaptureStdout();
            // Logged while a native call is still active, so that the traceback has Lua frames to
            // show.
            g_logger.traceError("traced");
            traced = testing::internal::GetCapturedStdout();
        }
        return 0;
    });
    run("depth()");
    EXPECT_EQ(depths, (std::vector<int>{1, 2}));
    EXPECT_EQ(g_lua.getNativeCallDepth(), 0);
    EXPECT_TRUE(traced.starts_with("ERROR: traced\nstack traceback:")) << traced;
    EXPECT_TRUE(contains(traced, "[C++]: Logger::traceError")) << traced;
}

TEST_F(ProtectedCalls, ExceptionTexts)
{
    struct Case
    {
        std::function<std::string()> make;
        const char* prefix;
    };
    // Each row copies the text into a string before its temporary exception is destroyed. The
    // counts appear only for a real expectation: (2, 3) names both numbers, while (-1, 3) gives
    // the same text as no arguments.
    const std::vector<Case> cases = {
        {[] { return std::string(LuaBadNumberOfArgumentsException().what()); },
         "LUA ERROR: attempt to call a function with wrong number of arguments\nstack traceback:"},
        {[] { return std::string(LuaBadNumberOfArgumentsException(2, 3).what()); },
         "LUA ERROR: attempt to call a function with wrong number of arguments (expected 2, but got 3)\n"},
        {[] { return std::string(LuaBadNumberOfArgumentsException(-1, 3).what()); },
         "LUA ERROR: attempt to call a function with wrong number of arguments\n"},
        {[] { return std::string(LuaBadValueCastException("nil", "Position").what()); },
         "LUA ERROR: attempt to cast a 'nil' lua value to 'Position'\nstack traceback:"},
        {[] { return std::string(LuaException("plain", -1).what()); }, "LUA ERROR:\nplain"},
    };
    for (const auto& [make, prefix] : cases) {
        const std::string text = make();
        EXPECT_TRUE(text.starts_with(prefix)) << text;
    }
    // Only the plain exception empties the stack.
    g_lua.pushInteger(1);
    {
        LuaBadValueCastException kept("a", "b");
    }
    EXPECT_EQ(g_lua.getTop(), 1);
    {
        LuaException cleared("c");
    }
    EXPECT_EQ(g_lua.getTop(), 0);
}

} // namespace
