#pragma once

#include <string_view>

// Lua that watches a registration: each global named in the table `watched` (set before) is replaced, as it is
// made, by a stand-in that writes every name stored into it to `names[global]`, in order; `made` lists the
// watched globals in the order they were made. Run `kRegistrationUnwatch` after the registration.
inline constexpr std::string_view kRegistrationWatch = R"(
    made, names = {}, {}
    setmetatable(_G, {__newindex = function(globals, key, value)
        if not watched[key] then return rawset(globals, key, value) end
        made[#made + 1] = key
        local stored = {}
        names[key] = stored
        rawset(globals, key, setmetatable({}, {__index = value, __newindex = function(_, name, f)
            stored[#stored + 1] = name
            value[name] = f
        end}))
    end})
)";
inline constexpr std::string_view kRegistrationUnwatch = "setmetatable(_G, nil)";
