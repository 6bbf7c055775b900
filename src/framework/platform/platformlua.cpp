/*
 * Makes the program's one Platform object available to Lua scripts under the name g_platform. The
 * singleton's name is registered first, then each member function is bound to it together with the
 * address of the C++ object, so scripts and C++ code work on the same instance and see the same
 * device.
 */
#include "framework/luaengine/luabinder.h"
#include "framework/luafunctions.h"
#include "framework/platform/platform.h"

void registerPlatformLuaFunctions()
{
    g_lua.registerSingleton("g_platform");
    // The text is the name scripts call and the pointer is what runs, so renaming the C++ method
    // leaves scripts working as long as the text stays.
    g_lua.bindSingletonMember("g_platform", "spawnProcess", &Platform::spawnProcess, &g_platform);
    g_lua.bindSingletonMember("g_platform", "getProcessId", &Platform::getProcessId, &g_platform);
    g_lua.bindSingletonMember("g_platform", "isProcessRunning", &Platform::isProcessRunning, &g_platform);
    g_lua.bindSingletonMember("g_platform", "copyFile", &Platform::copyFile, &g_platform);
    g_lua.bindSingletonMember("g_platform", "fileExists", &Platform::fileExists, &g_platform);
    g_lua.bindSingletonMember("g_platform", "removeFile", &Platform::removeFile, &g_platform);
    g_lua.bindSingletonMember("g_platform", "killProcess", &Platform::killProcess, &g_platform);
    g_lua.bindSingletonMember("g_platform", "getTempPath", &Platform::getTempPath, &g_platform);
    // A member pointer carries no default arguments: `now` is a full parameter here, and the
    // header's false does not apply by itself. The same holds for openDir and the two short-name
    // getters.
    g_lua.bindSingletonMember("g_platform", "openUrl", &Platform::openUrl, &g_platform);
    g_lua.bindSingletonMember("g_platform", "getCPUName", &Platform::getCPUName, &g_platform);
    g_lua.bindSingletonMember("g_platform", "getTotalSystemMemory", &Platform::getTotalSystemMemory, &g_platform);
    g_lua.bindSingletonMember("g_platform", "getMemoryUsage", &Platform::getMemoryUsage, &g_platform);
    g_lua.bindSingletonMember("g_platform", "getOSName", &Platform::getOSName, &g_platform);
    g_lua.bindSingletonMember("g_platform", "getFileModificationTime", &Platform::getFileModificationTime, &g_platform);
    // Scripts can read the device but not change it through this list, which has no entry for
    // setDevice.
    g_lua.bindSingletonMember("g_platform", "getDevice", &Platform::getDevice, &g_platform);
    g_lua.bindSingletonMember("g_platform", "getDeviceShortName", &Platform::getDeviceShortName, &g_platform);
    g_lua.bindSingletonMember("g_platform", "getOsShortName", &Platform::getOsShortName, &g_platform);
    g_lua.bindSingletonMember("g_platform", "isDesktop", &Platform::isDesktop, &g_platform);
    g_lua.bindSingletonMember("g_platform", "isMobile", &Platform::isMobile, &g_platform);
    g_lua.bindSingletonMember("g_platform", "isBrowser", &Platform::isBrowser, &g_platform);
    g_lua.bindSingletonMember("g_platform", "isConsole", &Platform::isConsole, &g_platform);
    g_lua.bindSingletonMember("g_platform", "openDir", &Platform::openDir, &g_platform);
}
