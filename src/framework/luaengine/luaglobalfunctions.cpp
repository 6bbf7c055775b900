#include "framework/luaengine/luabinder.h"
#include "framework/luafunctions.h"
#include "framework/stdext/cast.h"
#include "framework/stdext/ipaddress.h"
#include "framework/stdext/string.h"

#include <iostream>
#include <re2/re2.h>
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

constexpr size_t kMaxRegexMatches = 10000;

// RE2 is linear in the text, but the factor is the pattern: a search that RE2's automaton cannot finish within
// its memory steps every instruction of the program over every character, and extracting groups costs once
// more for each group. One call of regexMatch may spend this many such steps (characters x instructions x
// groups); RE2's slowest paths take 10 to 16 ns a step here, so a call stays within about 50 ms. A search whose
// worst case no longer fits ends the call with what was found, as a search that the engine gives up.
constexpr double kRegexWorkBudget = 5e6;

// What one call may still spend; a search is charged its worst case before it runs.
class RegexBudget
{
public:
    bool spend(double work)
    {
        if (work > m_left) return false;
        m_left -= work;
        return true;
    }
    void refund(double work) { m_left += work; }

private:
    double m_left{kRegexWorkBudget};
};

// Every match of a pattern, each as the whole match followed by its groups. RE2 refuses what it cannot run in
// time linear in the text (back-references, look-around) and programs beyond its memory cap, like an invalid
// pattern: nothing is found. The text is bytes as scripts hold them, each byte one character (Latin-1).
std::vector<std::vector<std::string>> regexMatch(const std::string& text, const std::string& pattern)
{
    std::vector<std::vector<std::string>> matches;
    if (text.empty() || pattern.empty()) return matches;
    RE2::Options options;
    options.set_encoding(RE2::Options::EncodingLatin1);
    options.set_log_errors(false);
    const RE2 expression(pattern, options);
    if (!expression.ok()) return matches;

    const double instructions = expression.ProgramSize();
    const int groups = expression.NumberOfCapturingGroups() + 1;
    std::vector<re2::StringPiece> found(static_cast<size_t>(groups));
    RegexBudget budget;
    // Each search starts anew on what follows the last match, so "^" matches at the start of every remainder.
    re2::StringPiece rest(text);
    while (matches.size() < kMaxRegexMatches) {
        // First where the match lies, which the automaton mostly finds without stepping the program: it is
        // charged the whole remainder and given back what lies beyond the match.
        const double searchWork = (static_cast<double>(rest.size()) + 1) * instructions;
        if (!budget.spend(searchWork)) break;
        if (!expression.Match(rest, 0, rest.size(), RE2::UNANCHORED, found.data(), 1)) break;
        const size_t start = static_cast<size_t>(found[0].data() - rest.data());
        const size_t end = start + found[0].size();
        budget.refund(static_cast<double>(rest.size() - end) * instructions);
        // Then the groups, over the match alone.
        if (groups > 1) {
            if (!budget.spend((static_cast<double>(end - start) + 1) * instructions * groups)) break;
            expression.Match(rest, start, end, RE2::ANCHOR_BOTH, found.data(), groups);
        }
        std::vector<std::string> match;
        match.reserve(found.size());
        for (const re2::StringPiece& group : found)
            match.emplace_back(group.data() ? std::string(group.data(), group.size()) : std::string());
        matches.push_back(std::move(match));
        rest.remove_prefix(end);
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
