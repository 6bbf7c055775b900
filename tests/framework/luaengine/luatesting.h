#pragma once

#include "framework/luaengine/luainterface.h"
#include "support/logcapture.h"

#include <fmt/format.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

// A fresh Lua state for each test, closed again afterwards, with helpers to run small scripts and to read
// what the logger wrote.
class LuaTest : public testing::Test
{
protected:
    void SetUp() override { g_lua.init(); }
    void TearDown() override
    {
        g_lua.collectGarbage();
        g_lua.terminate();
    }

    // Runs a chunk of Lua; a failure fails the test.
    void run(std::string_view code)
    {
        try {
            g_lua.runBuffer(code, "=test");
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }

    // The value of a Lua expression as text (tostring), the stack left as it was.
    std::string eval(std::string_view expression)
    {
        g_lua.evaluateExpression(fmt::format("tostring({})", expression), "=eval");
        return g_lua.popString();
    }

    // Registers a global native function whose body is a plain closure over the interface.
    void global(const std::string& name, LuaNativeFunction function) { g_lua.registerGlobal(name, function); }
};
