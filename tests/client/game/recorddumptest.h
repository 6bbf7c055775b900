#pragma once

#include "client/game/gamescripttest.h"
#include "client/things/thingtypemanager.h"
#include "framework/luaengine/luavaluecasts.h"
#include "support/thingtypepeer.h"

#include <string>

// The client's script API with a few item types, and the Lua function `dump(value)`: a table as {...} with its
// array entries first, then its string keys sorted as key=value; numbers whole ("%.17g"), texts quoted, an
// item as #id.
class RecordDumpTest : public GameScriptTest
{
protected:
    void SetUp() override
    {
        GameScriptTest::SetUp();
        g_things.init();
        ThingTypeManagerPeer::fill(ThingCategoryItem, 200);
        run(R"(
            function dump(value)
                if type(value) == 'userdata' then return '#' .. value:getId() end
                if type(value) == 'number' then return string.format('%.17g', value) end
                if type(value) == 'string' then return "'" .. value .. "'" end
                if type(value) ~= 'table' then return tostring(value) end
                local parts = {}
                for _, each in ipairs(value) do parts[#parts + 1] = dump(each) end
                local keys = {}
                for key in pairs(value) do
                    if type(key) == 'string' then keys[#keys + 1] = key end
                end
                table.sort(keys)
                for _, key in ipairs(keys) do parts[#parts + 1] = key .. '=' .. dump(value[key]) end
                return '{' .. table.concat(parts, ' ') .. '}'
            end
        )");
    }
    void TearDown() override
    {
        GameScriptTest::TearDown();
        g_things.terminate();
    }

    // Pushes the value through its conversion and names it.
    template <typename T> static void setGlobal(const char* name, const T& value)
    {
        luavalue_push(value);
        g_lua.setGlobal(name);
    }
    // The dump of the value as Lua receives it, kept as the global `pushed`.
    template <typename T> static std::string dumped(const T& value)
    {
        setGlobal("pushed", value);
        return eval("dump(pushed)");
    }
};
