#pragma once

#include "framework/luaengine/luainterface.h"

#include <string>
#include <vector>

// Lua that makes g_game's handlers of those names append "name(argument argument)" to the global `listTrail`:
// tables as [a,b] in array order, named fields as key=value in key order, items as item<id>x<count or fluid>,
// the rest through tostring.
inline std::string gameHandlerListRecorder(const std::vector<std::string>& names)
{
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "'" : ", '") + name + "'";
    return R"(
        listTrail = {}
        local function words(value)
            if type(value) == 'table' then
                local parts = {}
                for i, element in ipairs(value) do parts[i] = words(element) end
                local keys = {}
                for key in pairs(value) do
                    if type(key) ~= 'number' then table.insert(keys, key) end
                end
                table.sort(keys)
                for _, key in ipairs(keys) do table.insert(parts, key .. '=' .. words(value[key])) end
                return '[' .. table.concat(parts, ',') .. ']'
            end
            if type(value) == 'userdata' then return 'item' .. value:getId() .. 'x' .. value:getCountOrSubType() end
            return tostring(value)
        end
        for _, name in ipairs({)" +
           list + R"(}) do
            g_game[name] = function(...)
                local parts = {}
                for i = 1, select('#', ...) do parts[i] = words((select(i, ...))) end
                table.insert(listTrail, name .. '(' .. table.concat(parts, ' ') .. ')')
            end
        end
    )";
}

// The calls recorded since the last take, space-separated; the trail starts again.
inline std::string takeListTrail()
{
    g_lua.runBuffer("listTrailText = table.concat(listTrail, ' ') listTrail = {}", "listtrail");
    g_lua.getGlobal("listTrailText");
    return g_lua.popString();
}
