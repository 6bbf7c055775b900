#include "framework/core/logger.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/luaengine/luaexception.h"
#include "framework/luaengine/luainterface.h"

#include <fmt/format.h>

void LuaInterface::loadScript(const std::string& fileName)
{
    std::string filePath = fileName;
    if (fileName.empty() || fileName.front() != '/') filePath = getCurrentSourcePath(0) + "/" + fileName;
    filePath = g_resources.guessFilePath(filePath, "lua");
    const std::string buffer = g_resources.readFileContents(filePath);
    loadBuffer(buffer, "@" + filePath);
}

int LuaInterface::runScript(const std::string& fileName)
{
    loadScript(fileName);
    safeCall(0, 0);
    return 0;
}

bool LuaInterface::runScriptSafely(const std::string& fileName)
{
    try {
        // The failure is written once, below, with the script's error, its file and line and one traceback.
        loadScript(fileName);
        protectedCall(0, 0);
        return true;
    } catch (const stdext::exception& e) {
        g_logger.error("Failed to load script '{}': {}", fileName, e.what());
        return false;
    }
}

void LuaInterface::loadFiles(const std::string& directory, bool recursive, const std::string& contains)
{
    if (!runFiles(directory, recursive, contains)) error();
}

bool LuaInterface::runFiles(const std::string& directory, bool recursive, const std::string& contains)
{
    // A script's own error unwinds through here unchanged, and LuaJIT's unwinder runs these destructors on
    // its way; a load failure is left on the stack for the caller to raise once its frame holds nothing.
    for (const std::string& name : g_resources.listDirectoryFiles(directory, false, false, false)) {
        const std::string fullPath = directory + "/" + name;
        if (recursive && g_resources.directoryExists(fullPath)) {
            if (!runFiles(fullPath, true, contains)) return false;
            continue;
        }
        if (!g_resources.isFileType(name, "lua")) continue;
        if (!contains.empty() && name.find(contains) == std::string::npos) continue;
        try {
            loadScript(fullPath);
        } catch (const stdext::exception& e) {
            pushString(e.what());
            return false;
        }
        call(0, 0);
    }
    return true;
}

bool LuaInterface::loadScriptFromTop(lua_State* state)
{
    const LuaStateSwitch current(state);
    const std::string fileName = getTop() > 0 ? popString() : std::string();
    try {
        loadScript(fileName);
        return true;
    } catch (const stdext::exception& e) {
        pushString(e.what());
        return false;
    }
}

void LuaInterface::installScriptLoaders()
{
    getGlobal("load");
    pushCFunction(&LuaInterface::luaLoadSourceText, 1);
    pushValue(-1);
    setGlobal("load");
    setGlobal("loadstring");

    // `require` finds scripts in the virtual file system only: the stock searchers of package.path and
    // package.cpath would read the real disk and load native libraries from it. Modules that scripts place in
    // package.preload are still found first.
    getGlobal("package");
    getField("loaders", -1);
    pushCFunction(&LuaInterface::luaScriptLoader);
    rawSeti(2, -2);
    for (const int stock : {3, 4}) {
        pushNil();
        rawSeti(stock, -2);
    }
    pop(1);
    pushString("");
    setField("path", -2);
    pushString("");
    setField("cpath", -2);
    pop(1);

    pushCFunction(&LuaInterface::luaScriptDofile);
    setGlobal("dofile");
    pushCFunction(&LuaInterface::luaScriptDofiles);
    setGlobal("dofiles");
    pushCFunction(&LuaInterface::luaScriptLoadfile);
    setGlobal("loadfile");
}

// The Lua entries below keep no native object alive in their own frames, so the Lua errors they raise or
// let through unwind past no destructor of theirs.
int LuaInterface::luaScriptDofile(lua_State* state)
{
    if (!g_lua.loadScriptFromTop(state)) return lua_error(state);
    lua_call(state, 0, LUA_MULTRET);
    return lua_gettop(state);
}

int LuaInterface::luaScriptLoadfile(lua_State* state)
{
    if (!g_lua.loadScriptFromTop(state)) return lua_error(state);
    return 1;
}

int LuaInterface::luaScriptLoader(lua_State* state)
{
    if (!g_lua.loadScriptFromTop(state)) {
        const LuaStateSwitch current(state);
        g_lua.pushString("\n\t" + g_lua.popString());
    }
    return 1;
}

int LuaInterface::luaScriptDofiles(lua_State* state)
{
    if (!g_lua.runFilesFromArguments(state)) return lua_error(state);
    return 0;
}

bool LuaInterface::runFilesFromArguments(lua_State* state)
{
    const LuaStateSwitch current(state);
    std::string contains;
    bool recursive = false;
    if (getTop() > 2) contains = popString();
    if (getTop() >= 2) recursive = popBoolean();
    const std::string directory = getTop() > 0 ? popString() : std::string();
    return runFiles(directory, recursive, contains);
}
