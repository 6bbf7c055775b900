/*
 * Writes module descriptors and scripts into the test's directory, has g_modules discover them and
 * checks the modules that come out. The tests cover keys and defaults, script paths, repeated
 * discovery, broken descriptors, linked directories and automatic loading. A module set up with
 * traced() shows up by name in trail() once it is loaded, so that string gives both what was
 * loaded and in which order.
 */
#include "framework/core/modules/modulemanager.h"
#include "modulefixture.h"

#include <filesystem>
#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

using Scripts = std::vector<std::string>;

// Adds nothing to ModuleTest; it gives these tests a suite name of their own.
class ModuleDescriptor : public ModuleTest
{
};

TEST_F(ModuleDescriptor, KeysAndTheirDefaults)
{
    descriptor("full", R"(description: All keys
author: someone
website: https://example.invalid/full
version: 2.1
enabled: false
autoload: true
reloadable: false
sandboxed: true
autoload-priority: -5
devices: [ mobile, desktop:windows, fridge, console:ios ]
dependencies:
  - base
  - ~
  - extra
scripts: [ main.lua, /shared/util.lua, ui/panel, ui/.hidden ]
load-later: [ later ]
unknown-key: ignored
@onLoad: trail[#trail + 1] = 'loaded'
@onUnload: |
  trail[#trail + 1] = 'unloaded')");
    descriptor("bare", "");
    g_modules.discoverModules();

    const ModulePtr full = g_modules.getModule("full");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->getDescription(), "All keys");
    EXPECT_EQ(full->getAuthor(), "someone");
    EXPECT_EQ(full->getWebsite(), "https://example.invalid/full");
    EXPECT_EQ(full->getVersion(), "2.1");
    EXPECT_FALSE(full->isEnabled());
    EXPECT_TRUE(full->isAutoLoad());
    EXPECT_FALSE(full->isReloadable());
    EXPECT_TRUE(full->isSandboxed());
    EXPECT_EQ(full->getAutoLoadPriority(), -5);
    // An unknown device such as "fridge" is kept as an entry with no type instead of being
    // dropped, and a device without a system gets OperatingSystem::None.
    const std::vector<Device> devices = {{DeviceType::Mobile, OperatingSystem::None},
                                         {DeviceType::Desktop, OperatingSystem::Windows},
                                         {DeviceType::None, OperatingSystem::None},
                                         {DeviceType::Console, OperatingSystem::IOS}};
    EXPECT_EQ(full->getSupportedDevices(), devices);
    // The "~" item is null and leaves no entry.
    EXPECT_EQ(full->getDependencies(), Scripts({"base", "extra"}));
    // Relative entries get the module's directory in front, while "/shared/util.lua" is already
    // absolute. The .lua ending is dropped, but the dot that begins ".hidden" belongs to the name
    // and stays.
    EXPECT_EQ(full->getScripts(), Scripts({"/full/main", "/shared/util", "/full/ui/panel", "/full/ui/.hidden"}));
    EXPECT_EQ(full->getLoadLaterModules(), Scripts({"later"}));
    // The chunk names point at the descriptor's lines, as Lua error messages show them.
    EXPECT_EQ(full->getOnLoadCode(),
              Module::Code("trail[#trail + 1] = 'loaded'", "@/full/full.mwmod:20:[@onLoad]"));
    // The code was written as a "|" block, so it ends with a newline that the one-line @onLoad
    // lacks. Its chunk name gives the line of the key, not of the first line of code.
    EXPECT_EQ(full->getOnUnloadCode(),
              Module::Code("trail[#trail + 1] = 'unloaded'\n", "@/full/full.mwmod:21:[@onUnload]"));

    const ModulePtr bare = g_modules.getModule("bare");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->getDescription(), "none");
    EXPECT_EQ(bare->getAuthor(), "none");
    EXPECT_EQ(bare->getWebsite(), "none");
    EXPECT_EQ(bare->getVersion(), "none");
    EXPECT_TRUE(bare->isEnabled());
    EXPECT_FALSE(bare->isAutoLoad());
    EXPECT_TRUE(bare->isReloadable());
    EXPECT_FALSE(bare->isSandboxed());
    // This default is also why a module without a priority of its own is left out by
    // autoLoadModules(9998) in the last test.
    EXPECT_EQ(bare->getAutoLoadPriority(), 9999);
    EXPECT_TRUE(bare->getSupportedDevices().empty());
    EXPECT_TRUE(bare->getScripts().empty());
    EXPECT_EQ(bare->getOnLoadCode(), Module::Code());
    EXPECT_FALSE(bare->isLoaded());
    // Names are compared byte for byte.
    EXPECT_FALSE(g_modules.getModule("Bare"));
}

TEST_F(ModuleDescriptor, WildcardScriptsListLuaFilesOnce)
{
    file("wild/lib/a.lua", "");
    file("wild/lib/b.txt", "");
    file("wild/lib/sub/c.lua", "");
    // The wildcard goes into subdirectories and takes only .lua files, so it adds sub/c and passes
    // over b.txt. "lib/a.lua" and "lib/a" end up as the same name.
    descriptor("wild", "scripts: [ lib/a.lua, lib/*, lib/a ]");
    const ModulePtr module = g_modules.discoverModule("/wild/wild.mwmod");
    ASSERT_TRUE(module);
    // A name the wildcard finds again is not entered twice; the same explicit entry written twice is.
    EXPECT_EQ(module->getScripts(), Scripts({"/wild/lib/a", "/wild/lib/sub/c", "/wild/lib/a"}));
}

TEST_F(ModuleDescriptor, RediscoveryAddsOnlyWhatIsNew)
{
    traced("twice", "dependencies: [ dep ]\nload-later: [ other ]\ndevices: [ desktop ]");
    traced("dep");
    g_modules.discoverModules();
    // The second pass reads the same files again; if lists were simply appended to, each one
    // checked below would hold its entries twice.
    g_modules.discoverModules();
    const ModulePtr module = g_modules.getModule("twice");
    ASSERT_TRUE(module);
    EXPECT_EQ(g_modules.getModules().size(), 2u);
    EXPECT_EQ(module->getScripts(), Scripts({"/twice/main"}));
    EXPECT_EQ(module->getDependencies(), Scripts({"dep"}));
    EXPECT_EQ(module->getLoadLaterModules(), Scripts({"other"}));
    EXPECT_EQ(module->getSupportedDevices().size(), 1u);
    // The dependency is loaded first. No module called "other" exists, and a missing load-later
    // name does not make load() fail.
    logOf([&] { EXPECT_TRUE(module->load()); });
    EXPECT_EQ(trail(), "dep twice");

    // A second descriptor of the same name updates the module: its scalar keys win, its new entries join.
    file("copy/more.lua", "trail[#trail + 1] = 'more'");
    // The name key decides which module is updated, not the directory or the file name. The
    // relative "more" belongs to this descriptor's directory and becomes /copy/more, while
    // "/twice/main" is already listed and is not entered again.
    ScriptTest::file("copy/copy.mwmod", "Module\n  name: twice\n  version: 9\n  scripts: [ /twice/main, more ]\n");
    const ModulePtr again = g_modules.discoverModule("/copy/copy.mwmod");
    EXPECT_EQ(again, module);
    EXPECT_EQ(module->getVersion(), "9");
    EXPECT_EQ(module->getScripts(), Scripts({"/twice/main", "/copy/more"}));
    EXPECT_EQ(g_modules.getModules().size(), 2u);
}

TEST_F(ModuleDescriptor, BrokenDescriptorsAreReportedAndTheOthersStillFound)
{
    struct Case
    {
        const char* name;
        const char* text;
        const char* reason;
        // Whether discoverModule still returns a module after the error. With a valid name and a
        // bad value after it the module object already exists and is returned; without a readable
        // name the result is null.
        bool partlyFilled;
    };
    const std::vector<Case> cases = {
        {"nomodule", "Other\n  name: nomodule\n", "child node with tag 'Module' not found", false},
        {"noname", "Module\n  version: 1\n", "child node with tag 'name' not found", false},
        {"syntax", "Module\n   name: syntax\n", "must indent every 2 spaces", false},
        {"badbool", "Module\n  name: badbool\n  autoload: yes\n", "failed to cast node value 'yes'", true},
        {"badint", "Module\n  name: badint\n  autoload-priority: 1.5\n", "failed to cast node value '1.5'", true},
    };
    // These texts bring their own Module and name lines, since some of the cases leave out exactly
    // those.
    for (const Case& c : cases)
        ScriptTest::file(std::string(c.name) + "/" + c.name + ".mwmod", c.text);
    traced("good");

    const std::string log = logOf([] { g_modules.discoverModules(); });
    for (const Case& c : cases) {
        const std::string file = fmt::format("/{0}/{0}.mwmod", c.name);
        EXPECT_TRUE(contains(log, fmt::format("ERROR: Unable to discover module from file '{}': ", file))) << log;
        EXPECT_TRUE(contains(log, c.reason)) << c.name << "\n" << log;
        EXPECT_FALSE(g_modules.getModule(c.name)) << c.name;
        ModulePtr result;
        logOf([&] { result = g_modules.discoverModule(file); });
        // A returned module is not necessarily a registered one: badbool and badint give a pointer
        // here, yet getModule does not find them and the final count is 1.
        EXPECT_EQ(result != nullptr, c.partlyFilled) << c.name;
    }
    EXPECT_TRUE(g_modules.getModule("good"));
    EXPECT_EQ(g_modules.getModules().size(), 1u);
}

TEST_F(ModuleDescriptor, ALinkedModuleDirectoryIsSkippedWithAWarning)
{
    traced("present");
    // The real directories lie beside "work" and are reached just through the links made below.
    m_temp.write("elsewhere/linked/linked.mwmod", "Module\n  name: linked\n");
    m_temp.write("elsewhere/notes/readme.txt", "no module here");
    std::filesystem::create_directory_symlink(m_temp / "elsewhere/linked", m_temp / "work/linked");
    std::filesystem::create_directory_symlink(m_temp / "elsewhere/notes", m_temp / "work/notes");

    const std::string log = logOf([] { g_modules.discoverModules(); });
    // The linked notes directory holds no descriptor and must cause no warning; comparing the
    // whole log checks that too.
    EXPECT_EQ(log, "WARNING: Skipping module directory '" + (m_temp / "work/linked").string() +
                       "': it is a symbolic link, which the virtual file system does not follow (put the directory "
                       "itself there)\n");
    EXPECT_TRUE(g_modules.getModule("present"));
    EXPECT_FALSE(g_modules.getModule("linked"));
}

TEST_F(ModuleDescriptor, AutoLoadInPriorityBands)
{
    traced("late", "autoload: true");
    traced("first", "autoload: true\nautoload-priority: 5");
    traced("tie_b", "autoload: true\nautoload-priority: 50");
    // Written after tie_b but loaded before it, so the order in which the test creates modules
    // plays no part.
    traced("tie_a", "autoload: true\nautoload-priority: 50");
    traced("manual", "autoload-priority: 1");
    g_modules.discoverModules();

    // The limit is inclusive: 5 and 50 are within 9998, while "late" has the default of 9999 and
    // waits for the next call. "manual" has the lowest priority number but does not ask for
    // automatic loading.
    logOf([] { g_modules.autoLoadModules(9998); });
    // Equal priorities load in discovery order, which is the listing order of the root.
    EXPECT_EQ(trail(), "first tie_a tie_b");
    // The range covers the earlier modules again, but those already loaded are not run a second
    // time.
    logOf([] { g_modules.autoLoadModules(9999); });
    EXPECT_EQ(trail(), "first tie_a tie_b late");
    EXPECT_FALSE(g_modules.getModule("manual")->isLoaded());

    // Discovering again rebuilds the table from the descriptors without loading anything twice.
    g_modules.discoverModules();
    // The limit is above each priority used here, so a module that had lost its loaded state would
    // show up twice in the trail.
    logOf([] { g_modules.autoLoadModules(100000); });
    EXPECT_EQ(trail(), "first tie_a tie_b late");
}

} // namespace
