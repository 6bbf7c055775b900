#include <iostream>
#include <sstream>

// GCC 12 reports a false "may be used uninitialized" inside libstdc++'s regex compiler (its state moves a
// std::function) when it builds with the sanitizers; the regex code itself is the library's.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop

#include "framework/luaengine/luabinder.h"
#include "framework/luafunctions.h"
#include "framework/stdext/cast.h"
#include "framework/stdext/ipaddress.h"
#include "framework/stdext/string.h"

namespace {
// The whole text must convert; otherwise one "CAST ERROR: " line and the fallback.
template<typename T>
T fromString(const std::string& text, const T& fallback)
{
    T value = fallback;
    if (stdext::cast_by_stream(text, value)) return value;
    std::cerr << "CAST ERROR: " << stdext::cast_exception().what() << std::endl;
    return fallback;
}

template<typename T>
std::string toString(const T& value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

constexpr size_t kMaxRegexMatches = 10000;

// Every match of an ECMAScript pattern, each as the whole match followed by its groups. The search runs on
// the engine's polynomial executor, which tracks the states of the pattern side by side instead of
// backtracking, so its time grows with the text times the pattern and its stack with the pattern alone: a
// pathological pattern costs a slow search at worst, never an exponential one or a stack overflow of the
// logic thread. Patterns that need backtracking (back-references) are refused like invalid ones.
std::vector<std::vector<std::string>> regexMatch(std::string text, const std::string& pattern)
{
    std::vector<std::vector<std::string>> matches;
    if (text.empty() || pattern.empty()) return matches;
    try {
        const std::regex expression(pattern, std::regex::ECMAScript | std::regex_constants::__polynomial);
        std::smatch match;
        while (matches.size() < kMaxRegexMatches && std::regex_search(text, match, expression)) {
            std::vector<std::string> groups;
            groups.reserve(match.size());
            for (const auto& group : match) groups.push_back(group.matched ? group.str() : std::string());
            matches.push_back(std::move(groups));
            text = match.suffix().str();
        }
    } catch (const std::exception&) {
        // An invalid pattern, or the engine giving up: what was found so far.
    }
    return matches;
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
