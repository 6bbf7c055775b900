/*
 * Publishes the application object to Lua as the table g_app. Names, run state, exit and restart
 * go to the one global application, while the build facts come from free functions that need no
 * object.
 */
#include "framework/app/buildinfo.h"
#include "framework/app/graphicalapplication.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luafunctions.h"

void registerApplicationLuaFunctions()
{
    // The members are bound through the base class, but calls to virtual ones such as exit still
    // reach the override of the derived application.
    Application* const app = &g_app;
    g_lua.registerSingleton("g_app");
    g_lua.bindSingletonMember("g_app", "setName", &Application::setName, app);
    g_lua.bindSingletonMember("g_app", "setCompactName", &Application::setCompactName, app);
    g_lua.bindSingletonMember("g_app", "setOrganizationName", &Application::setOrganizationName, app);
    g_lua.bindSingletonMember("g_app", "isRunning", &Application::isRunning, app);
    g_lua.bindSingletonMember("g_app", "isStopping", &Application::isStopping, app);
    g_lua.bindSingletonMember("g_app", "getName", &Application::getName, app);
    g_lua.bindSingletonMember("g_app", "getCompactName", &Application::getCompactName, app);
    g_lua.bindSingletonMember("g_app", "getVersion", buildinfo::version);
    g_lua.bindSingletonMember("g_app", "getBuildCompiler", buildinfo::compiler);
    g_lua.bindSingletonMember("g_app", "getBuildDate", buildinfo::date);
    g_lua.bindSingletonMember("g_app", "getBuildRevision", buildinfo::revision);
    g_lua.bindSingletonMember("g_app", "getBuildCommit", buildinfo::commit);
    g_lua.bindSingletonMember("g_app", "getBuildType", buildinfo::type);
    g_lua.bindSingletonMember("g_app", "getBuildArch", buildinfo::architecture);
    g_lua.bindSingletonMember("g_app", "getOs", buildinfo::operatingSystem);
    g_lua.bindSingletonMember("g_app", "getStartupOptions", &Application::getStartupOptions, app);
    // Application::exit calls onExit without asking onClose first, and stops whatever the script
    // answers; the script gets that answer back. Application::restart launches the new process and
    // then ends through exit as well.
    g_lua.bindSingletonMember("g_app", "exit", &Application::exit, app);
    g_lua.bindSingletonMember("g_app", "restart", &Application::restart, app);
}
