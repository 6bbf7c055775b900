/*
 * Drives g_modules through loading, unloading and reloading of small Lua modules written to the
 * test's work directory. A test first writes descriptors and scripts, then has them discovered,
 * and only then loads modules, since a lookup by name needs a discovered module. Scripts and
 * unload code append to the shared Lua table `trail`, so one string shows what ran and in what
 * order. Errors are checked through the captured log, and Lua state such as package.loaded and the
 * sandbox tables through evaluated expressions.
 */
#include "framework/core/modules/modulemanager.h"
#include "framework/luaengine/luainterface.h"
#include "modulefixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

class ModuleLoad : public ModuleTest
{
protected:
    // The names of the known modules in list order, with "*" after the loaded ones.
    static std::string moduleList()
    {
        // `text` is still empty when the first name is added, so that name gets no leading space;
        // a loaded "a" followed by an unloaded "b" gives "a* b".
        std::string text;
        for (const ModulePtr& module : g_modules.getModules())
            text += (text.empty() ? "" : " ") + module->getName() + (module->isLoaded() ? "*" : "");
        return text;
    }
    static bool load(const std::string& name, std::string* log = nullptr)
    {
        // The looked-up module is dereferenced at once, so `name` must belong to a discovered
        // module. The result leaves the lambda by reference, because logOf hands back the output.
        bool result = false;
        const std::string output = logOf([&] { result = g_modules.getModule(name)->load(); });
        // The log is replaced, not appended to, so a test can pass the same string to several
        // loads.
        if (log) *log = output;
        return result;
    }
};

TEST_F(ModuleLoad, DependenciesLoadFirstAndLoadedModulesStandFirst)
{
    // base is wanted by both app and ui, yet must run once. extra depends on app, which names it
    // as load-later, so it can run only after app.
    traced("app", "dependencies: [ ui, base ]\nload-later: [ extra, nowhere ]");
    traced("ui", "dependencies: [ base ]");
    traced("base");
    traced("extra", "dependencies: [ app ]");
    traced("idle");
    g_modules.discoverModules();
    // Discovery gives the names in alphabetical order, not in the order in which the files were
    // written.
    EXPECT_EQ(moduleList(), "app base extra idle ui");

    std::string log;
    EXPECT_TRUE(load("app", &log));
    EXPECT_EQ(trail(), "base ui app extra");
    // A load-later module that nobody has: the load still succeeds.
    EXPECT_TRUE(contains(log, "ERROR: Unable to find module 'nowhere' required by 'app'")) << log;
    // Each module moves to the front as it finishes loading, so the load order base, ui, app,
    // extra reads backwards here, with the unloaded idle pushed to the end.
    EXPECT_EQ(moduleList(), "extra* app* ui* base* idle");
    EXPECT_EQ(eval("package.loaded.app == g_modules.getModule('app'):getSandbox()"), "true");

    // Loaded modules unload in reverse order of loading, each running its unload code.
    g_modules.unloadModules();
    EXPECT_EQ(trail(), "base ui app extra -extra -app -ui -base");
    // Each unloaded module moves to the back: extra goes first and base last, which leaves idle in
    // front and the rest in their order of unloading.
    EXPECT_EQ(moduleList(), "idle extra app ui base");
    EXPECT_EQ(eval("package.loaded.app"), "nil");
}

TEST_F(ModuleLoad, DependencyFailuresNameTheReason)
{
    // `module` is the one to load and `reason` a message its log must hold. The message may name
    // another module further down the chain of dependencies.
    struct Case
    {
        const char* module;
        const char* reason;
    };
    traced("self", "dependencies: [ self ]");
    traced("orphan", "dependencies: [ missing ]");
    traced("ping", "dependencies: [ pong ]");
    traced("pong", "dependencies: [ ping ]");
    // A cycle that does not pass through the module being loaded: found, not walked for ever.
    traced("top", "dependencies: [ left ]");
    traced("left", "dependencies: [ right ]");
    traced("right", "dependencies: [ left ]");
    traced("needsbroken", "dependencies: [ broken ]");
    // The script records itself before it raises its error, which is how the last check can tell
    // that it ran up to that point.
    file("broken/main.lua", "trail[#trail + 1] = 'broken'\nerror('broken on purpose')");
    descriptor("broken", "scripts: [ main ]");
    g_modules.discoverModules();

    // top stands here twice because one load logs two errors, the cycle found at left and then the
    // failure of top itself. Each is looked for in a load of its own, so a failed load must also
    // be repeatable with the same outcome.
    const std::vector<Case> cases = {
        {"self", "Unable to load module 'self': cannot depend on itself"},
        {"orphan", "Unable to load module 'orphan': dependency 'missing' was not found"},
        {"ping", "Unable to load module 'ping': dependency 'pong' is recursively depending on itself: ping -> pong -> "
                 "ping"},
        {"top", "Unable to load module 'left': dependency 'right' is recursively depending on itself: left -> right "
                "-> left"},
        {"top", "Unable to load module 'top': dependency 'left' has failed to load"},
        {"needsbroken", "Unable to load module 'needsbroken': dependency 'broken' has failed to load"},
    };
    for (const Case& c : cases) {
        std::string log;
        EXPECT_FALSE(load(c.module, &log)) << c.module;
        EXPECT_TRUE(contains(log, std::string("ERROR: ") + c.reason)) << log;
        // A failure has to leave no trace: not loaded, not in package.loaded, and no module left
        // as the current one.
        EXPECT_FALSE(g_modules.getModule(c.module)->isLoaded());
        EXPECT_EQ(eval(fmt::format("package.loaded.{}", c.module)), "nil");
        EXPECT_FALSE(g_modules.getCurrentModule());
    }
    EXPECT_TRUE(g_modules.getModule("pong")->hasDependency("ping"));
    // With true as second argument the search follows indirect dependencies, here top -> left ->
    // right. The search for "nothing" must come to an end although left and right depend on each
    // other.
    EXPECT_TRUE(g_modules.getModule("top")->hasDependency("right", true));
    EXPECT_FALSE(g_modules.getModule("top")->hasDependency("nothing", true));
    // The scripts of a failed load ran as far as they got; nothing else did.
    EXPECT_EQ(trail(), "broken");
}

TEST_F(ModuleLoad, AScriptErrorIsLoggedOnceThenTheModuleFails)
{
    // The error stands on the third line of the script, which is the 3 in the expected message.
    // The two lines before it take effect and are not undone.
    file("faulty/main.lua", "trail[#trail + 1] = 'before'\nleftover = true\nerror('faulty on purpose')");
    descriptor("faulty", "scripts: [ main ]\n@onLoad: trail[#trail + 1] = 'onLoad'");
    file("typo/main.lua", "this is not lua");
    descriptor("typo", "scripts: [ main, never ]");
    descriptor("absent", "scripts: [ nothere ]");
    descriptor("badcode", "@onLoad: error('from the descriptor')");
    g_modules.discoverModules();

    std::string log;
    EXPECT_FALSE(load("faulty", &log));
    // Once, with the module's name, the file and line and one traceback.
    const std::string once = "ERROR: Unable to load module 'faulty': LUA ERROR:\n/faulty/main.lua:3: faulty on purpose";
    const size_t first = log.find(once);
    // This has to be an assertion that stops the test, because `first` is used as a search
    // position in the next check.
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("faulty on purpose", first + once.size()), std::string::npos) << log;
    // The first and the last occurrence differ as soon as a second traceback is logged.
    EXPECT_EQ(log.find("stack traceback:"), log.rfind("stack traceback:")) << log;
    // "onLoad" is missing from the trail: the descriptor's load code does not run once a script
    // has failed.
    EXPECT_EQ(trail(), "before");
    EXPECT_EQ(eval("leftover"), "true");
    EXPECT_EQ(eval("package.loaded.faulty"), "nil");

    EXPECT_FALSE(load("typo", &log));
    EXPECT_TRUE(contains(log, "Unable to load module 'typo': ")) << log;
    EXPECT_FALSE(load("absent", &log));
    EXPECT_TRUE(contains(log, "Unable to load module 'absent': unable to open file '/absent/nothere.lua'")) << log;
    EXPECT_FALSE(load("badcode", &log));
    // The 3 is the line of @onLoad in the descriptor, after "Module" and the name; the 1 is the
    // line within the code itself.
    EXPECT_TRUE(contains(log, "/badcode/badcode.mwmod:3:[@onLoad]:1: from the descriptor")) << log;
}

TEST_F(ModuleLoad, DisabledModulesAndOtherDevicesReportSuccessWithoutRunning)
{
    // `devices` is the descriptor's value, `device` what the platform reports during the load, and
    // `runs` whether the scripts are expected to run.
    struct Case
    {
        const char* devices;
        Device device;
        bool runs;
    };
    const Device desktopLinux{DeviceType::Desktop, OperatingSystem::Linux};
    // An entry may name a device type alone or a type with a system, and one match in the list is
    // enough. "[ fridge ]" runs on a desktop, so an unknown device name does not keep a module
    // from loading.
    const std::vector<Case> cases = {
        {"[ mobile ]", desktopLinux, false},
        {"[ desktop ]", desktopLinux, true},
        {"[ desktop:windows ]", desktopLinux, false},
        {"[ desktop:windows, desktop:linux ]", desktopLinux, true},
        {"[ fridge ]", desktopLinux, true},
        {"[ mobile ]", {DeviceType::Mobile, OperatingSystem::Android}, true},
        {"[ mobile:ios ]", {DeviceType::Mobile, OperatingSystem::Android}, false},
    };
    for (size_t i = 0; i < cases.size(); ++i)
        traced(fmt::format("dev{}", i), fmt::format("devices: {}", cases[i].devices));
    traced("off", "enabled: false");
    traced("needsoff", "dependencies: [ off ]");
    g_modules.discoverModules();

    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string name = fmt::format("dev{}", i);
        // The device changes after discovery, so the decision has to be taken at load time. The
        // fixture's TearDown puts the former device back.
        g_platform.setDevice(cases[i].device);
        clearTrail();
        // The load reports success even where nothing ran; only isLoaded and the trail tell the
        // two apart.
        EXPECT_TRUE(load(name)) << cases[i].devices;
        EXPECT_EQ(g_modules.getModule(name)->isLoaded(), cases[i].runs) << cases[i].devices;
        EXPECT_EQ(trail(), cases[i].runs ? name : "") << cases[i].devices;
    }

    clearTrail();
    EXPECT_TRUE(load("off"));
    EXPECT_FALSE(g_modules.getModule("off")->isLoaded());
    // Its dependants load without it.
    EXPECT_TRUE(load("needsoff"));
    EXPECT_EQ(trail(), "needsoff");
}

TEST_F(ModuleLoad, UnloadRunsItsCodeAndEmptiesTheEnvironment)
{
    // keeper is not sandboxed, so a plain global would land in the shared globals. The script
    // therefore writes `note` into its environment table explicitly.
    file("keeper/main.lua", "trail[#trail + 1] = 'keeper'\nlocal env = g_modules.getModule('keeper'):getSandbox()\n"
                            "env.note = 'kept'");
    descriptor("keeper", "scripts: [ main ]\n@onUnload: error('unload fails on purpose')");
    traced("dependent", "dependencies: [ keeper ]");
    g_modules.discoverModules();
    ASSERT_TRUE(load("dependent"));
    // Keeping the table itself in a global lets the later check see that this same table was
    // emptied, not merely replaced by a new one.
    run("env = g_modules.getModule('keeper'):getSandbox()");
    EXPECT_EQ(eval("env.note"), "kept");

    const ModulePtr keeper = g_modules.getModule("keeper");
    // Loading dependent pulled keeper in, and as long as dependent is loaded keeper may be neither
    // unloaded nor reloaded as far as these queries go.
    EXPECT_TRUE(keeper->isDependent());
    EXPECT_FALSE(keeper->canUnload());
    EXPECT_FALSE(keeper->canReload());
    // Unloading does not ask the dependants; a failing unload code is only logged.
    const std::string log = logOf([&] { keeper->unload(); });
    EXPECT_TRUE(contains(log, "ERROR: Unable to unload module 'keeper': ")) << log;
    EXPECT_TRUE(contains(log, "unload fails on purpose")) << log;
    EXPECT_FALSE(keeper->isLoaded());
    EXPECT_EQ(eval("env.note"), "nil");
    EXPECT_EQ(eval("package.loaded.keeper"), "nil");
    EXPECT_EQ(eval("g_modules.getModules()[#g_modules.getModules()]:getName()"), "keeper");
    // Unloading a module that is already unloaded must return without an error.
    keeper->unload();
}

TEST_F(ModuleLoad, ReloadsRunTheScriptsAgainDependenciesFirst)
{
    traced("top", "dependencies: [ middle ]");
    traced("middle", "dependencies: [ bottom ]");
    traced("bottom");
    // fixed must stay loaded and untouched by the general reload, and dormant, which is not loaded
    // beforehand, must not be loaded by it.
    traced("fixed", "reloadable: false");
    traced("dormant");
    g_modules.discoverModules();
    ASSERT_TRUE(load("top"));
    ASSERT_TRUE(load("fixed"));
    clearTrail();

    logOf([] { g_modules.reloadModules(); });
    // A module goes once nothing loaded depends on it; they come back in the opposite order.
    EXPECT_EQ(trail(), "-top -middle -bottom bottom middle top");
    EXPECT_TRUE(g_modules.getModule("fixed")->isLoaded());
    EXPECT_FALSE(g_modules.getModule("dormant")->isLoaded());

    clearTrail();
    const ModulePtr fixed = g_modules.getModule("fixed");
    // Nothing depends on fixed; `reloadable: false` alone is enough to make canUnload answer
    // false.
    EXPECT_FALSE(fixed->canUnload());
    // Module:reload does not ask whether the module is reloadable.
    EXPECT_TRUE(fixed->reload());
    EXPECT_EQ(trail(), "-fixed fixed");
    // middle is reloaded while top still depends on it, and neither top nor bottom runs again. The
    // Lua assert turns a false result into an error.
    run("trail = {}; assert(g_modules.getModule('middle'):reload())");
    EXPECT_EQ(trail(), "-middle middle");
}

TEST_F(ModuleLoad, SandboxedCodeWritesItsOwnTable)
{
    // Assigning `secret` creates a global in the sandbox, whereas the trail lines only read the
    // global `trail` and change the shared table it refers to.
    file("boxed/main.lua", R"(
        secret = 'boxed'
        trail[#trail + 1] = 'reads shared ' .. type(g_logger)
        trail[#trail + 1] = 'current ' .. g_modules.getCurrentModule():getName()
    )");
    // The load and unload code run in the sandbox too, so both can read `secret`. The unload code
    // stores it in a field of `shared`, because a plain global would disappear with the emptied
    // sandbox.
    descriptor("boxed", "sandboxed: true\nscripts: [ main ]\n"
                        "@onLoad: fromOnLoad = secret\n@onUnload: shared.seenAtUnload = secret");
    file("failing/main.lua", "inside = true\nerror('fails inside the sandbox')");
    descriptor("failing", "sandboxed: true\nscripts: [ main ]");
    g_modules.discoverModules();
    run("shared = {}");

    ASSERT_TRUE(load("boxed"));
    EXPECT_EQ(trail(), "reads shared table current boxed");
    EXPECT_EQ(eval("secret"), "nil");
    EXPECT_EQ(eval("fromOnLoad"), "nil");
    run("box = g_modules.getModule('boxed'):getSandbox()");
    EXPECT_EQ(eval("box.secret"), "boxed");
    EXPECT_EQ(eval("box.fromOnLoad"), "boxed");
    EXPECT_EQ(eval("package.loaded.boxed == box"), "true");
    // The shared globals are the normal ones again after the load.
    run("afterwards = 1");
    // rawget is needed because reads in the sandbox fall through to the shared globals, where
    // `afterwards` does exist.
    EXPECT_EQ(eval("rawget(box, 'afterwards')"), "nil");

    g_modules.getModule("boxed")->unload();
    // The unload code still saw `secret`, so the sandbox is emptied only after that code has run.
    EXPECT_EQ(eval("shared.seenAtUnload"), "boxed");

    EXPECT_FALSE(load("failing"));
    // The failing script must give the shared globals back as well: `inside` stays in the sandbox,
    // and `afterFailure`, set later, does not end up there.
    EXPECT_EQ(eval("inside"), "nil");
    run("afterFailure = 1");
    EXPECT_EQ(eval("rawget(g_modules.getModule('failing'):getSandbox(), 'afterFailure')"), "nil");
    EXPECT_EQ(eval("g_modules.getModule('failing'):getSandbox().inside"), "true");
}

TEST_F(ModuleLoad, TheCurrentModuleIsEmptiedByANestedLoad)
{
    // inner loads as a dependency before this script runs. The end of that nested load clears the
    // current module instead of restoring outer, so the script prints "nil".
    file("outer/main.lua", "trail[#trail + 1] = tostring(g_modules.getCurrentModule())");
    descriptor("outer", "scripts: [ main ]\ndependencies: [ inner ]");
    file("inner/main.lua", "trail[#trail + 1] = g_modules.getCurrentModule():getName()");
    descriptor("inner", "scripts: [ main ]");
    g_modules.discoverModules();
    ASSERT_TRUE(load("outer"));
    EXPECT_EQ(trail(), "inner nil");
    EXPECT_EQ(eval("g_modules.getCurrentModule()"), "nil");
}

TEST_F(ModuleLoad, AModuleLoadedFromInsideItsOwnLoadRunsOnce)
{
    // base names, as load-later, the module whose load is under way because it needs base.
    traced("base", "load-later: [ app ]");
    traced("app", "dependencies: [ base ]");
    // The script asks for its own module while that module's load is still under way; a second run
    // would add another "selfish" to the trail.
    file("selfish/main.lua", "trail[#trail + 1] = 'selfish'\ng_modules.getModule('selfish'):load()");
    descriptor("selfish", "scripts: [ main ]");
    g_modules.discoverModules();
    ASSERT_TRUE(load("app"));
    // base's wish for app arrives while app is waiting for base. It must neither start app a
    // second time nor make the load fail.
    EXPECT_EQ(trail(), "base app");
    ASSERT_TRUE(load("selfish"));
    // The trail was not cleared, so it still begins with the two modules of the first load.
    EXPECT_EQ(trail(), "base app selfish");
}

TEST_F(ModuleLoad, TheScriptApi)
{
    traced("api", "description: shown\nauthor: me\nwebsite: here\nversion: 3\nautoload: true\n"
                  "autoload-priority: 7\nreloadable: false\nsandboxed: true");
    // The priority passed here equals the module's own autoload-priority of 7, and that is enough
    // for the module to be loaded.
    run(R"(
        g_modules.discoverModules()
        api = g_modules.getModule('api')
        g_modules.autoLoadModules(7)
    )");
    EXPECT_EQ(eval("api:isLoaded()"), "true");
    EXPECT_EQ(eval("api:getName() .. api:getDescription() .. api:getAuthor() .. api:getWebsite() .. "
                   "api:getVersion()"),
              "apishownmehere3");
    // The method is registered for scripts under exactly this spelling, so scripts have to use it.
    EXPECT_EQ(eval("api:isReloadble()"), "false");
    EXPECT_EQ(eval("api:isSandboxed()"), "true");
    EXPECT_EQ(eval("api:isAutoLoad()"), "true");
    EXPECT_EQ(eval("api:getAutoLoadPriority()"), "7");
    EXPECT_EQ(eval("api:canUnload()"), "false");
    EXPECT_EQ(eval("api:canReload()"), "false");
    EXPECT_EQ(eval("type(api:getSandbox())"), "table");
    EXPECT_EQ(eval("#g_modules.getModules()"), "1");
    // Module names are looked up with regard to case.
    EXPECT_EQ(eval("g_modules.getModule('API')"), "nil");
    // Discovering a known descriptor again must yield the existing module object, not a second
    // one.
    EXPECT_EQ(eval("g_modules.discoverModule('/api/api.mwmod') == api"), "true");
    EXPECT_EQ(eval("Module.__baseName"), "LuaObject");
    run("api:unload(); g_modules.ensureModuleLoaded('api')");
    EXPECT_EQ(trail(), "api -api api");
    // Once everything is unloaded, reloading has nothing to bring back, so api stays unloaded.
    run("g_modules.unloadModules(); g_modules.reloadModules()");
    EXPECT_EQ(eval("api:isLoaded()"), "false");
}

using ModuleLoadDeathTest = ModuleLoad;

TEST_F(ModuleLoadDeathTest, EnsureModuleLoadedEndsTheProgram)
{
    // In this style the child process starts the test program afresh and runs this test up to the
    // expected exit, so the files and the discovery are set up again there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    file("broken/main.lua", "error('broken on purpose')");
    descriptor("broken", "scripts: [ main ]");
    traced("fine");
    g_modules.discoverModules();
    EXPECT_EXIT(g_modules.ensureModuleLoaded("missing"), testing::ExitedWithCode(255),
                "Unable to load 'missing' module");
    EXPECT_EXIT(g_modules.ensureModuleLoaded("broken"), testing::ExitedWithCode(255),
                "Unable to load 'broken' module");
    // The exits above took place in child processes; this process still has its modules and can
    // load one that works.
    g_modules.ensureModuleLoaded("fine");
    EXPECT_EQ(trail(), "fine");
}

} // namespace
