/*
 * Checks what registerFrameworkLuaFunctions gives to scripts: that the names exist, and that
 * timers and the logger behave when driven from Lua. Tests set up Lua globals with run, let time
 * pass with pollFor and read results back as text through eval. A scheduled callback runs only
 * while the test polls the dispatcher or when the script calls execute, so polling must come
 * before a timer's result is checked. The logger is shared with C++, so tests undo what they
 * change in it.
 */
#include "framework/app/eventdispatcher.h"
#include "framework/core/clock.h"
#include "framework/core/logger.h"
#include "framework/luafunctions.h"
#include "luatesting.h"

#include <thread>

namespace {

class ScriptApi : public LuaTest
{
protected:
    void SetUp() override
    {
        LuaTest::SetUp();
        registerFrameworkLuaFunctions();
        g_dispatcher.init();
    }
    void TearDown() override
    {
        // The dispatcher goes first: its pending events hold Lua callbacks, which have to be let
        // go while the Lua side is still up.
        g_dispatcher.shutdown();
        LuaTest::TearDown();
    }

    // Runs the dispatcher until `ms` milliseconds of frame time have passed.
    void pollFor(int ms)
    {
        // The deadline is taken from the real clock, because g_clock is moved on by the loop
        // itself.
        const int64_t until = Clock::realMillis() + ms;
        do {
            g_clock.update();
            g_dispatcher.poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        } while (Clock::realMillis() < until);
        // The last update in the loop may have been taken shortly before the deadline, with the
        // sleep filling the rest. This extra round brings the frame time past the full `ms`, so an
        // event due right at the end still runs.
        g_clock.update();
        g_dispatcher.poll();
    }
};

TEST_F(ScriptApi, TheNamesOfTheRegistration)
{
    struct Owner
    {
        const char* table;
        std::vector<const char*> names;
    };
    const std::vector<Owner> owners = {
        {"_G",
         {"torect", "topoint", "tocolor", "tosize", "recttostring", "pointtostring", "colortostring", "sizetostring",
          "iptostring", "stringtoip", "listSubnetAddresses", "ucwords", "regexMatch"}},
        {"g_platform",
         {"spawnProcess",
          "getProcessId",
          "isProcessRunning",
          "copyFile",
          "fileExists",
          "removeFile",
          "killProcess",
          "getTempPath",
          "openUrl",
          "getCPUName",
          "getTotalSystemMemory",
          "getMemoryUsage",
          "getOSName",
          "getFileModificationTime",
          "getDevice",
          "getDeviceShortName",
          "getOsShortName",
          "isDesktop",
          "isMobile",
          "isBrowser",
          "isConsole",
          "openDir"}},
        {"g_clock", {"micros", "millis", "seconds", "realMillis", "realMicros"}},
        {"g_logger",
         {"log", "fireOldMessages", "setLogFile", "setOnLog", "debug", "info", "warning", "error", "fatal", "setLevel",
          "getLevel"}},
        {"g_dispatcher",
         {"addEvent", "addEventEx", "scheduleEvent", "scheduleEventEx", "cycleEvent", "cycleEventEx", "deferEvent",
          "deferEventEx"}},
        {"Event", {"cancel", "execute", "isCanceled", "isExecuted", "getClassName"}},
        {"ScheduledEvent", {"nextCycle", "ticks", "remainingTicks", "delay", "cyclesExecuted", "maxCycles", "cancel"}},
        {"g_resources",
         {"fileExists", "readFileContents", "resolvePath", "guessFilePath", "getWorkDir", "listDirectoryFiles",
          "fileChecksum", "selfChecksum"}},
        {"g_stats",
         {"types", "get", "clear", "clearAll", "getSlow", "clearSlow", "getSleepTime", "resetSleepTime",
          "getWidgetsInfo"}},
    };
    // A name that is not registered evaluates to "nil" instead of "function", and the message then
    // gives the exact table and name.
    for (const auto& [table, names] : owners)
        for (const char* name : names)
            EXPECT_EQ(eval(fmt::format("type({}.{})", table, name)), "function") << table << "." << name;
    EXPECT_EQ(eval("ScheduledEvent.__baseName"), "Event");
    EXPECT_EQ(eval("g_platform.getDevice().type"), "1");
    EXPECT_EQ(eval("g_platform.getOSName()"), "Linux");
}

// No Lua variable names the callback, so the pending event alone keeps it alive. If the event held
// no proper reference, the full collections before the 20 ms are over would free the function and
// `ran` would stay 0.
TEST_F(ScriptApi, AScheduledFunctionRunsAfterAFullCollection)
{
    run(R"(
        ran = 0
        event = g_dispatcher.scheduleEvent(function() ran = ran + 1 end, 20)
        collectgarbage("collect")
        collectgarbage("collect")
    )");
    g_lua.collectGarbage();
    EXPECT_EQ(eval("event:getClassName()"), "ScheduledEvent");
    EXPECT_EQ(eval("event:delay()"), "20");
    EXPECT_EQ(eval("event:isExecuted()"), "false");
    // 60 ms leaves slack beyond the delay of 20, and `ran` must still be 1 afterwards, since
    // scheduleEvent fires once.
    pollFor(60);
    EXPECT_EQ(eval("ran"), "1");
    EXPECT_EQ(eval("event:isExecuted()"), "true");

    // A cancelled one never runs; execute reaches the override of the scheduled event.
    run("cancelled = g_dispatcher.scheduleEvent(function() ran = 100 end, 10); cancelled:cancel()");
    // Polls well past the delay of 10 ms; had the cancel failed, `ran` would now be 100.
    pollFor(30);
    EXPECT_EQ(eval("ran"), "1");
    EXPECT_EQ(eval("cancelled:isCanceled()"), "true");
    // With a period of 1000 ms and no poll in between, the step of `ran` from 1 to 2 can come from
    // execute alone, which also counts as a cycle.
    run("manual = g_dispatcher.cycleEvent(function() ran = ran + 1 end, 1000); manual:execute()");
    EXPECT_EQ(eval("ran"), "2");
    EXPECT_EQ(eval("manual:cyclesExecuted()"), "1");
    run("manual:cancel(); g_dispatcher.addEvent(nil)");
    pollFor(5);
}

// The timer's callback has `countdown` as an upvalue, and `countdown.event` leads back to the
// timer. The collector cannot break this loop while C++ holds the callback. The sentinel is a
// userdata from newproxy because LuaJIT runs __gc for userdata but not for plain tables.
TEST_F(ScriptApi, AShutdownFreesAScriptTimerThatItsOwnCallbackHolds)
{
    run(R"(
        freed = false
        local sentinel = newproxy(true)
        getmetatable(sentinel).__gc = function() freed = true end
        local countdown = { sentinel = sentinel }
        countdown.event = g_dispatcher.scheduleEvent(function() return countdown end, 60000)
    )");
    g_lua.collectGarbage();
    ASSERT_EQ(eval("freed"), "false") << "the pending timer holds it";

    // TearDown calls shutdown once more, so it has to bear a second call.
    g_dispatcher.shutdown();
    g_lua.collectGarbage();
    EXPECT_EQ(eval("freed"), "true");
}

TEST_F(ScriptApi, TheLoggerFromScripts)
{
    const std::string log = capturingLog([&] {
        run("g_logger.info('hello'); g_logger.warning('careful'); g_logger.log(4, 'broken')");
        run("g_logger.setOnLog(function(level, message) heard = (heard or '') .. level .. ':' .. message .. ';' end)");
        run("g_logger.info('later')");
        pollFor(5);
    });
    EXPECT_EQ(log, "hello\nWARNING: careful\nERROR: broken\nlater\n");
    // The callback hears 'later' alone: the three earlier messages were logged before it was set
    // and are not replayed.
    EXPECT_EQ(eval("heard"), "2:later;");
    EXPECT_EQ(eval("g_logger.getLevel()"), std::to_string(g_logger.getLevel()));
    // g_logger outlives the fixture, so it must not keep a callback into this test's Lua state.
    run("g_logger.setOnLog(nil)");
}

TEST_F(ScriptApi, ScriptsSetAndReadTheLoggersLevel)
{
    // Other tests share g_logger, so its level is put back at the end. The checks in between use
    // EXPECT, which carries on after a failure and still reaches that line.
    const Fw::LogLevel before = g_logger.getLevel();
    const std::string log = capturingLog([&] {
        run("g_logger.setLevel(4)");
        run("g_logger.warning('dropped'); g_logger.error('kept')");
    });
    EXPECT_EQ(eval("g_logger.getLevel()"), "4");
    EXPECT_EQ(g_logger.getLevel(), Fw::LogError);
    EXPECT_EQ(log, "ERROR: kept\n");
    g_logger.setLevel(before);
}

} // namespace
