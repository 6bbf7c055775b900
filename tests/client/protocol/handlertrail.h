#pragma once

#include <string>
#include <vector>

// Lua that makes g_game's handlers of those names append "name:argument:argument" to the global `trail`:
// positions as x,y,z, lights as intensity/colour, userdata as "player", the rest through tostring (nil too).
inline std::string gameHandlerRecorder(const std::vector<std::string>& names)
{
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "'" : ", '") + name + "'";
    return R"(
        trail = trail or {}
        local function text(value)
            if type(value) == 'table' and value.x then return value.x .. ',' .. value.y .. ',' .. value.z end
            if type(value) == 'table' then return value.intensity .. '/' .. value.color end
            if type(value) == 'userdata' then return 'player' end
            return tostring(value)
        end
        for _, name in ipairs({)" +
           list + R"(}) do
            g_game[name] = function(...)
                local words = {name}
                for i = 1, select('#', ...) do table.insert(words, text((select(i, ...)))) end
                table.insert(trail, table.concat(words, ':'))
            end
        end
    )";
}
