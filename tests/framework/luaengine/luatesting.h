#pragma once

#include "framework/luaengine/luainterface.h"
#include "framework/luaengine/luavaluecasts.h"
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

    // Pushes the value through its conversion and names it.
    template <typename T> void setGlobal(const char* name, const T& value)
    {
        luavalue_push(value);
        g_lua.setGlobal(name);
    }

    // The table of the global's keys and values, sorted by key, as "key=value" joined by spaces.
    std::string tableContents(std::string_view global)
    {
        return eval(fmt::format("(function(t) local keys = {{}} for k in pairs(t) do keys[#keys + 1] = k end "
                                "table.sort(keys) for i, k in ipairs(keys) do keys[i] = k .. '=' .. "
                                "tostring(t[k]) end return table.concat(keys, ' ') end)({})",
                                global));
    }

    // Registers a global native function whose body is a plain closure over the interface.
    void global(const std::string& name, LuaNativeFunction function) { g_lua.registerGlobal(name, function); }
};
