/*
 * Exercises the configuration manager g_configs against real files, first from C++ and then
 * through its Lua bindings. The fixture puts an empty config.ini in place and calls init before
 * each test. A document becomes loaded through load or create, is found by name with get, and
 * stops being loaded at unload or terminate. The settings document lives apart from these:
 * getSettings gives it before any file is named, get does not find it, and terminate saves it
 * while leaving changes to other documents unsaved.
 */
#include "framework/core/config/configmanager.h"
#include "framework/luaengine/luainterface.h"
#include "support/scriptfixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

// This SetUp replaces the inherited one, so it calls that itself, and does so before it adds a
// file or starts g_configs.
class Configs : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        file("config.ini", "");
        g_configs.init();
    }
};

TEST_F(Configs, LoadGivesTheDocumentAlreadyLoaded)
{
    writeDirFile("doc.mwml", "value: first\n");
    // Held until the test ends, so the document stays alive after unload and its address cannot be
    // given to the one loaded later.
    const ConfigPtr first = g_configs.load("doc.mwml");
    ASSERT_TRUE(first);
    writeDirFile("doc.mwml", "value: second\n");
    // Not read again while it is loaded.
    EXPECT_EQ(g_configs.load("doc.mwml"), first);
    EXPECT_EQ(g_configs.get("doc.mwml"), first);
    EXPECT_EQ(first->getValue("value"), "first");

    EXPECT_TRUE(g_configs.unload("doc.mwml"));
    // unload tells whether it had a document to drop, so the same name gives false the second
    // time.
    EXPECT_FALSE(g_configs.unload("doc.mwml"));
    EXPECT_FALSE(g_configs.get("doc.mwml"));
    // The object is still usable through this pointer, but it no longer counts as loaded.
    EXPECT_FALSE(first->isLoaded());
    const ConfigPtr again = g_configs.load("doc.mwml");
    ASSERT_TRUE(again);
    // A new object, read from the file as it is now, which is how the second text finally shows
    // up.
    EXPECT_NE(again, first);
    EXPECT_EQ(again->getValue("value"), "second");

    // A file that is missing or does not parse gives nothing and is not kept.
    EXPECT_FALSE(g_configs.load("missing.mwml"));
    writeDirFile("bad.mwml", " odd indentation\n");
    // A single leading space is not a full indentation step, so the parse fails; logOf runs the
    // load and takes the error it logs.
    logOf([] { EXPECT_FALSE(g_configs.load("bad.mwml")); });
    EXPECT_FALSE(g_configs.get("missing.mwml"));
    EXPECT_FALSE(g_configs.get("bad.mwml"));
}

TEST_F(Configs, CreateWritesAMissingFileAtOnce)
{
    const ConfigPtr created = g_configs.create("fresh.mwml");
    ASSERT_TRUE(created);
    // No save was called: create itself wrote the file, and an empty document comes out as one
    // newline.
    EXPECT_EQ(written("fresh.mwml"), "\n");
    EXPECT_EQ(g_configs.create("fresh.mwml"), created);
    EXPECT_EQ(g_configs.get("fresh.mwml"), created);

    // For a file that already exists, create reads it and does not start it afresh.
    writeDirFile("existing.mwml", "kept: yes\n");
    const ConfigPtr existing = g_configs.create("existing.mwml");
    ASSERT_TRUE(existing);
    EXPECT_EQ(existing->getValue("kept"), "yes");
}

TEST_F(Configs, EmptyNamesAreRefused)
{
    // Three ways to open a document share one check: a null result and the same logged error.
    for (const auto& attempt : std::vector<std::function<ConfigPtr()>>{
             [] { return g_configs.load(""); }, [] { return g_configs.loadSettings(""); },
             [] { return g_configs.create(""); }}) {
        ConfigPtr result;
        const std::string log = logOf([&] { result = attempt(); });
        EXPECT_FALSE(result);
        EXPECT_TRUE(contains(log, "ERROR: Must provide a configuration file to load.")) << log;
    }
    EXPECT_FALSE(g_configs.get(""));
}

// The order carries the test: fill the settings with no file, load one, change both kinds of
// document, then terminate and look at the disk.
TEST_F(Configs, TerminateSavesOnlyTheSettings)
{
    const ConfigPtr settings = g_configs.getSettings();
    ASSERT_TRUE(settings);
    // Before any file is named it can be filled, but not saved.
    settings->setValue("early", "1");
    EXPECT_FALSE(settings->save());

    writeDirFile("settings.mwml", "volume: 5\n");
    // The file is loaded into the object that getSettings gave out earlier, so pointers taken
    // before the load stay current. The early value does not survive it: the file saved below
    // holds volume alone.
    EXPECT_EQ(g_configs.loadSettings("settings.mwml"), settings);
    EXPECT_EQ(settings->getValue("volume"), "5");
    EXPECT_FALSE(g_configs.get("settings.mwml"));
    settings->setValue("volume", "7");

    writeDirFile("other.mwml", "untouched: yes\n");
    // Changed in memory and never saved, so terminate must leave "yes" in the file.
    g_configs.load("other.mwml")->setValue("untouched", "no");

    g_configs.terminate();
    EXPECT_EQ(written("settings.mwml"), "volume: 7\n");
    EXPECT_EQ(written("other.mwml"), "untouched: yes\n");
    EXPECT_FALSE(g_configs.getSettings());
    EXPECT_FALSE(g_configs.get("other.mwml"));

    // A settings file that does not exist yet is made at exit.
    g_configs.init();
    // The result is null because there is nothing to read, yet the name is remembered: terminate
    // writes the settings to it.
    EXPECT_FALSE(g_configs.loadSettings("new-settings.mwml"));
    g_configs.getSettings()->setValue("made", "at exit");
    g_configs.terminate();
    EXPECT_EQ(written("new-settings.mwml"), "made: at exit\n");
}

TEST_F(Configs, TheScriptApi)
{
    // Lists the names that scripts can call, by table. A binding that is renamed or dropped makes
    // type() give something other than "function", and the failure prints its full name.
    const std::vector<std::pair<const char*, std::vector<const char*>>> owners = {
        {"g_configs",
         {"getSettings", "get", "loadSettings", "load", "unload", "setRenderBackend", "getRenderBackend", "create",
          "saveSettings"}},
        {"g_modules",
         {"discoverModules", "autoLoadModules", "discoverModule", "ensureModuleLoaded", "unloadModules",
          "reloadModules", "getModule", "getModules", "getCurrentModule", "enableAutoReload"}},
        {"Config",
         {"save", "setValue", "setList", "getValue", "getList", "exists", "remove", "setNode", "getNode",
          "getNodeSize", "getOrCreateNode", "mergeNode", "getFileName", "clear"}},
        {"Module",
         {"load", "unload", "reload", "canReload", "canUnload", "isLoaded", "isReloadble", "isSandboxed",
          "getDescription", "getName", "getAuthor", "getWebsite", "getVersion", "getSandbox", "isAutoLoad",
          "getAutoLoadPriority"}},
    };
    for (const auto& [table, names] : owners)
        for (const char* name : names)
            EXPECT_EQ(eval(fmt::format("type({}.{})", table, name)), "function") << table << "." << name;
    EXPECT_EQ(eval("Config.__baseName"), "LuaObject");

    // Takes one document from creation through save, unload and a second load. The steps append to
    // trail, so the order of the lines here is the order of the words compared below.
    run(R"(
        local config = g_configs.create('/scripted.mwml')
        config:setValue('name', 'scripted')
        config:setList('list', { 'a', 'b' })
        config:setNode('window', { width = 800, title = 'main', flags = { first = 'x', second = 'y' } })
        config:mergeNode('window', { height = 600 })
        trail[#trail + 1] = config:getFileName()
        trail[#trail + 1] = config:getValue('name')
        trail[#trail + 1] = table.concat(config:getList('list'), ',')
        local window = config:getNode('window')
        trail[#trail + 1] = window.width + window.height
        trail[#trail + 1] = window.title .. ':' .. window.flags.first .. window.flags.second
        trail[#trail + 1] = config:getNodeSize('window')
        trail[#trail + 1] = tostring(config:exists('missing'))
        trail[#trail + 1] = config:getOrCreateNode('defaults', { on = true }).on and 'saved' or 'not saved'
        config:remove('name')
        trail[#trail + 1] = tostring(config:exists('name'))
        trail[#trail + 1] = tostring(config:save())
        trail[#trail + 1] = tostring(g_configs.get('/scripted.mwml') == config)
        trail[#trail + 1] = tostring(g_configs.unload('/scripted.mwml'))
        trail[#trail + 1] = tostring(g_configs.load('/scripted.mwml'):getNode('window').height)
        trail[#trail + 1] = g_configs.getRenderBackend()
        trail[#trail + 1] = g_configs.getSettings():getClassName()
    )");
    // 1400 is width 800 plus the merged height 600, so mergeNode kept what was there. The size 4
    // counts width, title, flags and height, but not the two entries inside flags. The 600 near
    // the end comes from the file, since the document was unloaded after its save.
    EXPECT_EQ(trail(), "/scripted.mwml scripted a,b 1400 main:xy 4 false saved false true true true 600 gl "
                       "Config");
}

} // namespace
