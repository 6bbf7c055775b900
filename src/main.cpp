#include <iostream>
#include <string>
#include <vector>

#include "framework/app/commandline.h"
#include "framework/core/config/configmanager.h"
#include "framework/core/logger.h"
#include "framework/core/modules/modulemanager.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luafunctions.h"
#include "framework/platform/platform.h"

int main(int argc, char* argv[])
{
    std::vector<std::string> args(argv, argv + argc);
    g_platform.init(args);

    try {
        // The result says whether an embedded package was mounted; the start goes on either way.
        g_resources.init(args[0].c_str());
    } catch (const std::exception& e) {
        g_logger.fatal("Unable to start the virtual file system: {}", e.what());
    }
    // A newer signed copy of the executable, left beside it by a self-update, runs in this one's place.
    if (g_resources.launchNewestExecutable(args)) return 0;
    if (!g_resources.discoverWorkDir("init.lua"))
        g_logger.fatal("Unable to find work directory, the application cannot be initialized.");

    if (hasHelpOption(args)) {
        printUsage(std::cout, args[0]);
        return 0;
    }

    // config.ini is read before the Lua state exists: nothing in it depends on scripts.
    g_configs.init();
    g_lua.init();
    registerFrameworkLuaFunctions();

    if (!g_lua.runScriptSafely("init.lua")) g_logger.fatal("Unable to run script init.lua!");

    // The modules' unload code still runs with the Lua state and the file system in place.
    g_modules.unloadModules();
    g_modules.clear();
    g_lua.collectGarbage();
    g_lua.terminate();
    g_configs.terminate();
    g_resources.terminate();
    return 0;
}
