#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/regexmatch.h"
#include "framework/luafunctions.h"
#include "framework/stdext/cast.h"
#include "framework/stdext/ipaddress.h"
#include "framework/stdext/string.h"

#include <iostream>
#include <sstream>

namespace {
// The whole text must convert; otherwise one "CAST ERROR: " line and the fallback.
template <typename T> T fromString(const std::string& text, const T& fallback)
{
    T value = fallback;
    if (stdext::cast_by_stream(text, value)) return value;
    std::cerr << "CAST ERROR: " << stdext::cast_exception().what() << std::endl;
    return fallback;
}

template <typename T> std::string toString(const T& value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}
} // namespace

void registerGlobalLuaFunctions()
{
    g_lua.bindGlobal("torect", [](const std::string& text) { return fromString(text, Rect()); });
    g_lua.bindGlobal("topoint", [](const std::string& text) { return fromString(text, Point()); });
    g_lua.bindGlobal("tocolor", [](const std::string& text) { return fromString(text, Color::white); });
    g_lua.bindGlobal("tosize", [](const std::string& text) { return fromString(text, Size()); });
    g_lua.bindGlobal("recttostring", [](const Rect& rect) { return toString(rect); });
    g_lua.bindGlobal("pointtostring", [](const Point& point) { return toString(point); });
    g_lua.bindGlobal("colortostring", [](const Color& color) { return toString(color); });
    g_lua.bindGlobal("sizetostring", [](const Size& size) { return toString(size); });
    g_lua.bindGlobal("iptostring", [](uint32_t address) { return stdext::ip_to_string(address); });
    g_lua.bindGlobal("stringtoip", [](const std::string& text) { return stdext::string_to_ip(text); });
    g_lua.bindGlobal("listSubnetAddresses",
                     [](uint32_t address, uint8_t prefix) { return stdext::listSubnetAddresses(address, prefix); });
    g_lua.bindGlobal("ucwords", [](std::string text) {
        stdext::ucwords(text);
        return text;
    });
    g_lua.bindGlobal("regexMatch", &regexMatch);
}
