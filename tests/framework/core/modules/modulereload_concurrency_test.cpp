// Live reload: the file times are scanned on the worker pool and each reload comes back through
// g_dispatcher. Self-contained, because the ThreadSanitizer build compiles only the concurrency tests.
#include "framework/app/eventdispatcher.h"
#include "framework/core/clock.h"
#include "framework/core/modules/modulemanager.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/app/threadpool.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luafunctions.h"
#include "support/modulemanagerpeer.h"
#include "support/tempdir.h"

#include <chrono>
#include <fcntl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace {

class LiveReload : public testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : {"alpha", "beta", "fixed"}) {
            m_dir.write(fmt::format("{0}/{0}.mwmod", name),
                        fmt::format("Module\n  name: {0}\n  reloadable: {1}\n  scripts: [ main ]\n"
                                    "  @onUnload: trail[#trail + 1] = '-{0}'\n",
                                    name, std::string_view(name) == "fixed" ? "false" : "true"));
            m_dir.write(fmt::format("{0}/main.lua", name), fmt::format("trail[#trail + 1] = '{}'", name));
        }
        m_dir.write("alpha/sub/extra.lua", "-- watched too");
        // Its directory is not named after it, so it has no files to watch.
        m_dir.write("elsewhere/ghost.mwmod", "Module\n  name: ghost\n");
        for (const char* file : {"alpha/alpha.mwmod", "alpha/main.lua", "alpha/sub/extra.lua", "beta/beta.mwmod",
                                 "beta/main.lua", "fixed/fixed.mwmod", "fixed/main.lua"})
            setTime(file, 0);

        g_resources.init("");
        ASSERT_TRUE(g_resources.addSearchPath(m_dir.path().string()));
        g_lua.init();
        registerFrameworkLuaFunctions();
        g_dispatcher.init();
        ModuleManager::Hooks hooks;
        hooks.applicationName = [] { return std::string("Test App"); };
        hooks.setWindowTitle = [this](const std::string& title) { m_titles.push_back(title); };
        g_modules.setHooks(std::move(hooks));
    }

    void TearDown() override
    {
        g_asyncPool.wait();
        g_dispatcher.shutdown();
        ModuleManagerPeer::disableAutoReload();
        g_modules.unloadModules();
        g_modules.clear();
        g_modules.setHooks({});
        g_lua.collectGarbage();
        g_lua.terminate();
        g_resources.terminate();
    }

    // The file's modification time, in seconds after a fixed past moment.
    void setTime(const std::string& file, int seconds) const
    {
        const timespec when{1'600'000'000 + seconds, 0};
        const timespec times[2] = {when, when};
        ASSERT_EQ(utimensat(AT_FDCWD, (m_dir / file).c_str(), times, 0), 0) << file;
    }

    static void run(const std::string& code) { g_lua.runBuffer(code, "=test"); }
    static std::string trail()
    {
        g_lua.evaluateExpression("table.concat(trail, ' ')");
        return g_lua.popString();
    }

    // Runs the logic thread's dispatcher until the trail reads `expected` or the time is up; the trail then.
    static std::string pollUntil(const std::string& expected, int ms)
    {
        const int64_t until = Clock::realMillis() + ms;
        while (Clock::realMillis() < until && trail() != expected) {
            g_clock.update();
            g_dispatcher.poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return trail();
    }

    TempDir m_dir;
    std::vector<std::string> m_titles;
};

TEST_F(LiveReload, AChangedFileReloadsItsModuleOnTheLogicThread)
{
    testing::internal::CaptureStdout();
    run("trail = {}\ng_modules.discoverModules()\n"
        "for _, name in ipairs({'alpha', 'beta', 'fixed'}) do g_modules.getModule(name):load() end\n"
        "trail = {}\ng_modules.enableAutoReload()\ng_modules.enableAutoReload()");
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("WARNING: ERROR: unable to find any file for module(ghost)"), std::string::npos) << log;
    EXPECT_EQ(m_titles, std::vector<std::string>{"Test App (LIVE RELOAD ENABLED)"});
    EXPECT_TRUE(g_modules.isAutoReloadEnabled());

    // Nothing changed: the scans queue nothing.
    EXPECT_EQ(pollUntil("never", 1200), "");

    testing::internal::CaptureStdout();
    setTime("alpha/sub/extra.lua", 10);
    EXPECT_EQ(pollUntil("-alpha alpha", 3000), "-alpha alpha");
    log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Reloading alpha\n"), std::string::npos) << log;

    // Several changes at once: one module per scan, the first of the watch list first (the most recently
    // loaded module leads it), and a module with two changed files is reloaded twice. A scan queued by the last
    // poll may still run on a worker: it must not see the first of these changes before the others.
    run("trail = {}");
    g_asyncPool.wait();
    setTime("alpha/main.lua", 20);
    setTime("alpha/alpha.mwmod", 20);
    setTime("beta/main.lua", 20);
    const std::string reloads = "-beta beta -alpha alpha -alpha alpha";
    EXPECT_EQ(pollUntil(reloads, 5000), reloads);

    // A module that is not reloadable is never watched; a time that moves backwards is no change.
    run("trail = {}");
    g_asyncPool.wait();
    setTime("fixed/main.lua", 30);
    setTime("beta/main.lua", 5);
    EXPECT_EQ(pollUntil("never", 1500), "");
}

} // namespace
