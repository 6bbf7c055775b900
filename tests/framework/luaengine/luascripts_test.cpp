/*
 * Checks how scripts are found, compiled and run through the virtual file system: dofile,
 * loadfile, require, dofiles and the C++ calls beside them. The fixture writes small scripts into
 * a temporary directory, mounts it as the root and then starts Lua. Scripts record their runs in
 * the global `trail`, so a test clears it, makes a call and compares the text to see which files
 * ran and in what order. Other tests read the error text a caller gets, which tells where a name
 * was looked up and which function added to the message.
 */
#include "framework/core/resources/resourcemanager.h"
#include "framework/luaengine/luaexception.h"
#include "luatesting.h"
#include "support/contains.h"
#include "support/tempdir.h"

namespace {

// A work directory of small scripts, mounted as the root of the virtual file system. Each script appends its
// name (and what it learnt) to the global `trail`.
class ScriptLoading : public LuaTest
{
protected:
    void SetUp() override
    {
        m_dir.write("init.lua", "trail = (trail or '') .. 'init;'");
        m_dir.write("z.lua", "trail = trail .. 'z;'\nreturn 'z1', 'z2'");
        m_dir.write("modules/a/x.lua", R"(
            trail = trail .. 'x@' .. where() .. ';'
            dofile('y')
            dofile('/z.lua')
            nested = require('nested')
            return 'x done'
        )");
        m_dir.write("modules/a/y.lua", "trail = trail .. 'y@' .. where() .. ';'");
        m_dir.write("modules/a/nested.lua", "return 'nested from ' .. where()");
        m_dir.write("modules/a/broken.lua", "this is not lua");
        m_dir.write("modules/a/fails.lua", "trail = trail .. 'fails;'\nerror('fails on purpose')");
        m_dir.write("list/b.lua", "trail = trail .. 'b;'");
        m_dir.write("list/a.lua", "trail = trail .. 'a;'");
        m_dir.write("list/notes.txt", "trail = trail .. 'notes;'");
        m_dir.write("list/sub/c.lua", "trail = trail .. 'c;'");
        g_resources.init(""); // false: no embedded package, which is as it should be
        // An ASSERT, because no script could be found without the mount.
        ASSERT_TRUE(g_resources.addSearchPath(m_dir.path().string()));
        LuaTest::SetUp();
        // Returns the folder of the calling script and, after "|", what the resource manager makes
        // of a relative name. Both halves must agree: inside x.lua they are "/modules/a" and
        // "/modules/a/file.png".
        global("where", [](LuaInterface* lua) {
            lua->pushString(lua->getCurrentSourcePath(1) + "|" + g_resources.resolvePath("file.png"));
            return 1;
        });
        // Scripts other than init.lua append to `trail` without a default, and joining text to nil
        // is a Lua error.
        run("trail = ''");
    }
    void TearDown() override
    {
        // The reverse of SetUp: Lua ends before the file system its scripts are loaded from.
        LuaTest::TearDown();
        g_resources.terminate();
    }

    // As a member it is destroyed after TearDown, so the directory exists for as long as it is
    // mounted.
    TempDir m_dir;
};

TEST_F(ScriptLoading, RelativeNamesFollowTheRunningScript)
{
    // No script runs: a relative name is taken from the root.
    g_lua.loadScript("init");
    // setGlobal pops what it stores, so the chunk is doubled first; the remaining copy is the one
    // safeCall runs.
    g_lua.pushValue(-1);
    g_lua.setGlobal("chunk");
    EXPECT_EQ(eval("debug.getinfo(chunk, 'S').source"), "@/init.lua");
    g_lua.safeCall(0, 0);
    EXPECT_EQ(eval("trail"), "init;");

    // x.lua runs in /modules/a, so 'y' becomes /modules/a/y.lua and 'nested' is found beside it,
    // while '/z.lua' is taken from the root.
    run("trail = ''; result = dofile('/modules/a/x.lua')");
    EXPECT_EQ(eval("trail"), "x@/modules/a|/modules/a/file.png;y@/modules/a|/modules/a/file.png;z;");
    EXPECT_EQ(eval("result"), "x done");
    EXPECT_EQ(eval("nested"), "nested from /modules/a|/modules/a/file.png");
    // z.lua returns two values and dofile passes both on.
    EXPECT_EQ(eval("select('#', dofile('z'))"), "2");
    // Outside a script again, the virtual file system resolves from the root.
    EXPECT_EQ(g_resources.resolvePath("file.png"), "/file.png");
}

TEST_F(ScriptLoading, LoadfileAndTheRequireLoader)
{
    run("chunk = loadfile('/modules/a/y.lua')");
    EXPECT_EQ(eval("type(chunk)"), "function");
    // loadfile only compiles: y.lua would have added to `trail` had it run.
    EXPECT_EQ(eval("trail"), "");
    run("ok, err = pcall(loadfile, 'missing')");
    EXPECT_EQ(eval("ok"), "false");
    EXPECT_TRUE(eval("err").starts_with("unable to open file '/missing.lua': ")) << eval("err");

    run("ok, err = pcall(require, 'modules/a/broken')");
    EXPECT_EQ(eval("ok"), "false");
    // require reports a script that does not compile as "not found" too; the loader's own line,
    // after a newline and tab, tells the syntax error from a missing file.
    const std::string error = eval("err");
    EXPECT_TRUE(contains(error, "module 'modules/a/broken' not found")) << error;
    EXPECT_TRUE(contains(error, "\n\tLUA ERROR: /modules/a/broken.lua:1:")) << error;
    run("ok, err = pcall(require, 'nowhere')");
    EXPECT_TRUE(contains(eval("err"), "\n\tunable to open file '/nowhere.lua'")) << eval("err");
}

TEST_F(ScriptLoading, ErrorsOfDofileReachTheCallerUnchanged)
{
    run("ok, err = pcall(dofile, '/modules/a/fails.lua')");
    EXPECT_EQ(eval("ok"), "false");
    EXPECT_EQ(eval("err"), "/modules/a/fails.lua:2: fails on purpose");
    run("ok, err = pcall(dofile, 'missing')");
    EXPECT_TRUE(eval("err").starts_with("unable to open file '/missing.lua': ")) << eval("err");
}

TEST_F(ScriptLoading, Dofiles)
{
    struct Case
    {
        const char* call;
        const char* trail;
    };
    // The second argument turns on subdirectories and the third picks files by name. a.lua runs
    // before b.lua although it was written later, and notes.txt is left out in every case.
    for (const auto& [call, trail] : std::vector<Case>{{"dofiles('/list')", "a;b;"},
                                                       {"dofiles('/list', false, 'b')", "b;"},
                                                       {"dofiles('/list', true)", "a;b;c;"},
                                                       {"dofiles('/list', true, 'c')", "c;"}}) {
        run(std::string("trail = ''; ") + call);
        EXPECT_EQ(eval("trail"), trail) << call;
    }
    // A failing script stops the run; its error reaches the caller.
    run("trail = ''; ok, err = pcall(dofiles, '/modules/a')");
    // By name, broken.lua comes before the other four scripts of the folder, so its syntax error
    // is the one reported.
    EXPECT_EQ(eval("ok"), "false");
    EXPECT_TRUE(contains(eval("err"), "LUA ERROR: /modules/a/broken.lua:1:")) << eval("err");
}

TEST_F(ScriptLoading, RunScriptSafely)
{
    EXPECT_TRUE(g_lua.runScriptSafely("init.lua"));
    EXPECT_EQ(eval("trail"), "init;");
    // Starts as true, so that the false expected below must come from the call.
    bool result = true;
    const std::string log = capturingLog([&] { result = g_lua.runScriptSafely("missing.lua"); });
    EXPECT_FALSE(result);
    EXPECT_TRUE(log.starts_with("ERROR: Failed to load script 'missing.lua': unable to open file '/missing.lua': "))
        << log;
    const std::string failing = capturingLog([&] { result = g_lua.runScriptSafely("/modules/a/fails.lua"); });
    EXPECT_FALSE(result);
    EXPECT_TRUE(contains(failing, "ERROR: Failed to load script '/modules/a/fails.lua': LUA ERROR:\n")) << failing;
}

// LuaJIT does not verify bytecode, so every way a script can compile a chunk takes source text only.
TEST_F(ScriptLoading, PrecompiledChunksAreRefused)
{
    run("bytecode = string.dump(function() return 'ran' end)");
    g_lua.getGlobal("bytecode");
    const std::string bytecode = g_lua.popString();
    // The directory is already mounted, so the new file can be reached at once as /compiled.lua.
    m_dir.write("compiled.lua", bytecode);

    try {
        // The leading "=" makes Lua use the rest as the chunk's name unchanged, hence "compiled:"
        // in the message.
        g_lua.loadBuffer(bytecode, "=compiled");
        ADD_FAILURE() << "bytecode was loaded";
    } catch (const LuaException& e) {
        EXPECT_TRUE(contains(e.what(), "LUA ERROR: compiled: precompiled chunks are refused")) << e.what();
    }
    struct Case
    {
        const char* load; // leaves the chunk, or nil and the error, in `chunk, err`
        const char* error;
    };
    // Covers files, strings and a reader function. Asking for mode 'b' does not help, and the
    // reader hands over three bytes first and the rest later, so the refusal must also work on a
    // chunk that comes in pieces.
    for (const auto& [load, error] : std::vector<Case>{
             {"chunk, err = pcall(dofile, '/compiled.lua')", "/compiled.lua: precompiled chunks are refused"},
             {"chunk, err = pcall(loadfile, '/compiled.lua')", "/compiled.lua: precompiled chunks are refused"},
             {"chunk, err = pcall(require, 'compiled')",
              "\n\tLUA ERROR: /compiled.lua: precompiled chunks are refused"},
             {"chunk, err = load(bytecode)", "load: precompiled chunks are refused"},
             {"chunk, err = load(bytecode, '=named', 'b')", "named: precompiled chunks are refused"},
             {"chunk, err = loadstring(bytecode)", "load: precompiled chunks are refused"},
             {"local parts = {bytecode:sub(1, 3), bytecode:sub(4)}\n"
              "chunk, err = load(function() return table.remove(parts, 1) end)",
              "load: precompiled chunks are refused"},
         }) {
        SCOPED_TRACE(load);
        // Clears both globals, so an error left by the previous case cannot satisfy this one.
        run(std::string("chunk, err = nil, nil\n") + load);
        EXPECT_NE(eval("chunk"), "true"); // false from pcall, nil from load
        EXPECT_TRUE(contains(eval("err"), error)) << eval("err");
        // A refused module must not be remembered as loaded, or a second require would succeed.
        EXPECT_EQ(eval("package.loaded.compiled"), "nil");
    }
    EXPECT_EQ(g_lua.getTop(), 0);

    // Source text loads as before, with its name and environment.
    EXPECT_EQ(eval("load('return 1 + 1')()"), "2");
    EXPECT_EQ(eval("load('return x', '=named', 't', {x = 5})()"), "5");
    EXPECT_EQ(eval("loadstring('return ...', '=named')(3)"), "3");
    // The second result of pcall is the error, whose "named:1:" shows that the chunk name was
    // kept.
    EXPECT_EQ(eval("select(2, pcall(load('error(\\'e\\')', '=named')))"), "named:1: e");
}

// `require` looks into the virtual file system alone, whatever package.path and package.cpath say.
TEST_F(ScriptLoading, RequireNeverReadsTheRealDisk)
{
    // This second directory is never mounted, so its files exist for the operating system but not
    // for g_resources.
    const TempDir disk;
    disk.write("ondisk.lua", "return 'from the disk'");
    disk.write("native.so", "not a library");
    EXPECT_EQ(eval("package.path .. '|' .. package.cpath"), "|");
    // Points both search paths at files that do exist, so a loader that followed them would find
    // something.
    run(fmt::format("package.path = '{0}/?.lua;./?.lua' package.cpath = '{0}/?.so;./?.so'", disk.path().string()));
    for (const char* name : {"ondisk", "native"}) {
        SCOPED_TRACE(name);
        run(fmt::format("ok, err = pcall(require, '{}')", name));
        EXPECT_EQ(eval("ok"), "false");
        EXPECT_TRUE(contains(eval("err"), fmt::format("\n\tunable to open file '/{}.lua'", name))) << eval("err");
        // Lua's standard loaders list each path they tried in the error; the directory's absence
        // shows that it was not even looked at.
        EXPECT_FALSE(contains(eval("err"), disk.path().string())) << eval("err");
    }
    // package.preload is still consulted, as it needs no file.
    run("package.preload.early = function() return 'preloaded' end");
    EXPECT_EQ(eval("require('early')"), "preloaded");
    // z.lua returns 'z1' and 'z2', but require hands on the first value alone.
    EXPECT_EQ(eval("require('z')"), "z1");
}

TEST_F(ScriptLoading, FunctionsAndExpressionsFromText)
{
    // Text that is not itself a function becomes the body of one whose first argument is `self`;
    // text starting with "function" is taken as it stands, and empty text gives nil.
    g_lua.loadFunction("return self.x");
    g_lua.setGlobal("getX");
    EXPECT_EQ(eval("getX({x = 4})"), "4");
    g_lua.loadFunction("function(a) return a * 2 end");
    g_lua.setGlobal("double");
    EXPECT_EQ(eval("double(21)"), "42");
    g_lua.loadFunction("");
    EXPECT_TRUE(g_lua.isNil(-1));
    g_lua.pop();

    g_lua.evaluateExpression("1 + 2");
    EXPECT_EQ(g_lua.popInteger(), 3);
    // The helper globals used for evaluation must not stay behind where scripts could see them.
    EXPECT_EQ(eval("__exp"), "nil");
    EXPECT_EQ(eval("__func"), "nil");
    g_lua.evaluateExpression("");
    EXPECT_TRUE(g_lua.isNil(-1));
    g_lua.pop();

    EXPECT_THROW(g_lua.evaluateExpression("1 +"), LuaException);
    // A failed evaluation throws but still leaves the stack balanced.
    EXPECT_EQ(g_lua.getTop(), 0);
}

} // namespace
