/*
 * Drives a windowless application from the test's own thread and checks what startup, close
 * requests, signals and shutdown do. start() initialises an application and keeps it in a list;
 * lua() plants script handlers in the global Lua state, and eval() reads back as text what they
 * recorded. The dispatcher, the script state and the file system are globals shared by the
 * applications, so one is ended with deinit() and then terminate() before the next starts. A test
 * that ends its own application also takes it off the list, or TearDown() would end it again.
 */
#include "framework/app/application.h"
#include "framework/app/eventdispatcher.h"
#include "framework/app/threadpool.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/luaengine/luainterface.h"
#include "framework/platform/platform.h"
#include "support/contains.h"
#include "support/resourcefixture.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

// The application's life without a window: init, a few logic iterations on this thread, deinit and terminate,
// with the real Lua state and script API.
class ScriptedApplication : public Application
{
public:
    void run() override {}
};

class ApplicationLifecycle : public WorkDirTest
{
protected:
    void TearDown() override
    {
        // The applications go before the base fixture's working directory does, since ending one
        // can still write files into it.
        for (auto& app : m_apps) {
            app->deinit();
            app->terminate();
        }
        WorkDirTest::TearDown();
    }

    // The returned reference survives further growth of the list, as the list holds pointers, but
    // not the removal of the application from it.
    ScriptedApplication& start(std::vector<std::string> args, std::string* log = nullptr)
    {
        auto& app = *m_apps.emplace_back(std::make_unique<ScriptedApplication>());
        const std::string output = logOf([&] { app.init(args, nullptr); });
        if (log) *log = output;
        return app;
    }

    static void lua(std::string_view code) { g_lua.runBuffer(code, "=test"); }
    static std::string eval(std::string_view expression)
    {
        g_lua.evaluateExpression(expression);
        return g_lua.popString();
    }
    // The script must have set closeCount: an unset one reads as "nil", on which std::stoi throws.
    static int closes() { return std::stoi(eval("tostring(closeCount)")); }

    std::vector<std::unique_ptr<ScriptedApplication>> m_apps;
};

TEST_F(ApplicationLifecycle, StartupOptionsAndTheMobileDevice)
{
    struct Case
    {
        std::vector<std::string> args;
        // Each argument after the program name with a space before it: "-mob" and "x" give " -mob
        // x".
        std::string options;
        bool logged;
        bool mobile;
    };
    const Case cases[] = {
        {{"marlwick"}, "", false, false},
        {{"marlwick", "-mobile"}, " -mobile", true, true},
        // Any option holding the text counts, as the option has always been matched.
        {{"marlwick", "--no-mobile"}, " --no-mobile", true, true},
        {{"marlwick", "-mob", "x"}, " -mob x", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        std::vector<std::string> args = c.args;
        g_platform.init(args);
        std::string log;
        const Application& app = start(c.args, &log);
        EXPECT_EQ(app.getStartupOptions(), c.options);
        EXPECT_EQ(app.getStartupArgs(), c.args);
        EXPECT_EQ(contains(log, "Startup options: " + c.options + "\n"), c.logged) << log;
        // With no options even the beginning of the line must be missing; the check above alone
        // would accept a line of another form.
        EXPECT_EQ(contains(log, "Startup options"), c.logged) << log;
        EXPECT_EQ(g_platform.isMobile(), c.mobile);
        m_apps.back()->deinit();
        m_apps.back()->terminate();
        m_apps.pop_back();
        WorkDirTest::TearDown();
        WorkDirTest::SetUp();
    }
}

TEST_F(ApplicationLifecycle, BothBlocksOfTheScriptApiShareOneTableAndTellTheBuildAsItIs)
{
    start({"marlwick"});
    lua(R"(
        missing = {}
        for _, name in ipairs({'setName', 'setCompactName', 'setOrganizationName', 'isRunning', 'isStopping',
                'getName', 'getCompactName', 'getVersion', 'getBuildCompiler', 'getBuildDate', 'getBuildRevision',
                'getBuildCommit', 'getBuildType', 'getBuildArch', 'getOs', 'getStartupOptions', 'exit', 'restart',
                'isOnInputEvent', 'optimize', 'forceEffectOptimization', 'setDrawEffectOnTop', 'getFps',
                'getGraphicsFps', 'getProcessingFps', 'getMaxFps', 'setMaxFps', 'getTargetFps', 'setTargetFps',
                'resetTargetFps', 'isDrawingTexts', 'setDrawTexts', 'setDrawAnimatedTexts', 'isDrawingAnimatedTexts',
                'setLoadingAsyncTexture', 'isEncrypted', 'isScaled', 'setHUDScale', 'setCreatureInformationScale',
                'setAnimatedTextScale', 'setStaticTextScale', 'doScreenshot', 'doMapScreenshot'}) do
            if type(g_app[name]) ~= 'function' then table.insert(missing, name) end
        end
    )");
    EXPECT_EQ(eval("table.concat(missing, ' ')"), "");
    EXPECT_EQ(eval("g_app.getOs()"), "linux");
    EXPECT_EQ(eval("g_app.getName()"), "Marlwick - Sablecrest");
    // Values that differ between builds are matched by form: the date, for one, is three letters,
    // a day padded with a space below ten, and a four-digit year.
    EXPECT_EQ(eval("tostring(g_app.getVersion():match('^%d+%.%d+%.%d+$') ~= nil)"), "true");
    EXPECT_EQ(eval("tostring(g_app.getBuildDate():match('^%a%a%a [ %d]%d %d%d%d%d$') ~= nil)"), "true");
    EXPECT_EQ(eval("tostring(g_app.getBuildRevision():match('^%d+$') ~= nil)"), "true");
    EXPECT_EQ(eval("tostring(g_app.getBuildCompiler():match('^GCC %d') ~= nil)"), "true");
    EXPECT_NE(eval("g_app.getBuildCommit()"), "dev");
    EXPECT_EQ(eval("tostring(g_app.isEncrypted())"), "false");
    lua("g_app.setTargetFps(30)");
    EXPECT_EQ(eval("g_app.getTargetFps()"), "30");
    lua("g_app.resetTargetFps()");
    EXPECT_EQ(eval("g_app.getTargetFps()"), "0");
}

TEST_F(ApplicationLifecycle, CloseAsksTheScriptAndExitStopsWhateverItAnswers)
{
    ScriptedApplication& app = start({"marlwick"});
    // onClose answers true, which keeps the application open; onExit answers false, which does not
    // hold up the stop.
    lua("calls = {} g_app.onClose = function() table.insert(calls, 'close') return true end "
        "g_app.onExit = function() table.insert(calls, 'exit') return false end");

    EXPECT_TRUE(app.close());
    EXPECT_FALSE(app.isStopping()) << "the script took the close request";

    // Without a handler to take it, close() goes on to the exit, which adds the one "exit" to the
    // list after the "close" of the first call.
    lua("g_app.onClose = nil");
    EXPECT_FALSE(app.close());
    EXPECT_TRUE(app.isStopping());
    EXPECT_EQ(eval("table.concat(calls, ' ')"), "close exit");
}

TEST_F(ApplicationLifecycle, TheFirstInterruptBecomesOneCloseOnTheLogicThread)
{
    // A signal while the application stops changes nothing, and does not use up the one forwarded request.
    ScriptedApplication& stopped = start({"marlwick"});
    lua("closeCount = 0 g_app.onClose = function() closeCount = closeCount + 1 return true end");
    stopped.exit();
    std::raise(SIGINT);
    stopped.poll();
    EXPECT_EQ(closes(), 0);
    stopped.deinit();
    stopped.terminate();
    m_apps.clear();
    WorkDirTest::TearDown();
    WorkDirTest::SetUp();

    ScriptedApplication& app = start({"marlwick"});
    lua("closeCount = 0 g_app.onClose = function() closeCount = closeCount + 1 return true end");
    // std::raise() returns after the handler has run, so both signals are in before the first
    // poll().
    std::raise(SIGINT);
    std::raise(SIGTERM);
    EXPECT_EQ(closes(), 0) << "the handler itself runs no script";
    app.poll();
    app.poll();
    // A third signal, after the first has been delivered, must not ask again: the count stays at
    // one.
    std::raise(SIGINT);
    app.poll();
    EXPECT_EQ(closes(), 1);
    EXPECT_FALSE(app.isStopping()) << "the script kept the application open";
}

TEST_F(ApplicationLifecycle, DeinitCallsOnTerminateAndRunsWhatIsQueued)
{
    ScriptedApplication& app = start({"marlwick"});
    lua("trail = {} g_app.onTerminate = function() table.insert(trail, 'terminate') "
        "g_dispatcher.addEvent(function() table.insert(trail, 'queued') end) end");
    // Queued before deinit(), yet it runs after onTerminate: the handler is called first and the
    // queue is emptied next, with the event the handler adds at its end.
    g_dispatcher.addEvent([] { g_lua.runBuffer("table.insert(trail, 'earlier')", "=test"); });
    app.deinit();
    EXPECT_EQ(eval("table.concat(trail, ' ')"), "terminate earlier queued");
    app.terminate();
    EXPECT_TRUE(app.isTerminated());
    m_apps.clear();
}

TEST_F(ApplicationLifecycle, AFileThatAPoolTaskStillWritesAtTheEndIsWrittenBeforeTheFileSystemCloses)
{
    ScriptedApplication& app = start({"marlwick"});
    // Nothing here waits for the detached task. Its sleep keeps the write pending while deinit()
    // is called, so the file exists only if the shutdown waits for the pool while files can still
    // be written.
    g_asyncPool.detach([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        g_resources.writeFileContents("/late.png", "the picture");
    });
    app.deinit();
    app.terminate();
    m_apps.clear();
    EXPECT_EQ(readWholeFile(m_temp / "write/late.png"), "the picture");
}

} // namespace
