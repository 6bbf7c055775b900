/*
 * Builds the scripting environment around each test and turns errors from run into test failures.
 * The Lua state must exist before the framework functions are registered, and clearing the trail
 * comes last because it already runs a script.
 */
#include "support/scriptfixture.h"

#include "framework/core/config/configmanager.h"
#include "framework/core/modules/modulemanager.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luafunctions.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

void ScriptTest::SetUp()
{
    WorkDirTest::SetUp();
    g_lua.init();
    registerFrameworkLuaFunctions();
    clearTrail();
}

void ScriptTest::TearDown()
{
    // Modules and settings are dropped while the Lua state they may refer to is still alive.
    g_modules.unloadModules();
    g_modules.clear();
    g_configs.terminate();
    g_lua.collectGarbage();
    g_lua.terminate();
    ResourceTest::TearDown();
}

void ScriptTest::file(const std::string& name, std::string_view content) const
{
    m_temp.write("work/" + name, content);
}

void ScriptTest::run(std::string_view code)
{
    try {
        g_lua.runBuffer(code, "=test");
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
}

std::string ScriptTest::eval(std::string_view expression)
{
    g_lua.evaluateExpression(fmt::format("tostring({})", expression), "=eval");
    return g_lua.popString();
}
