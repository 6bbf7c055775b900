#include <iostream>
#include <sstream>

// GCC 12 reports a false "may be used uninitialized" inside libstdc++'s regex compiler (its state moves a
// std::function) when it builds with the sanitizers; the regex code itself is the library's.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include "framework/luaengine/luabinder.h"
#include "framework/luafunctions.h"
#include "framework/stdext/cast.h"
#include "framework/stdext/ipaddress.h"
#include "framework/stdext/string.h"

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
// Characters the engine may look at in one call of regexMatch, over all its searches.
constexpr int64_t kRegexStepBudget = 4'000'000;

struct RegexBudgetExceeded
{
};

// A text position that charges every look at a character to a shared budget and gives up once it is spent.
class BudgetedIterator
{
public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    BudgetedIterator() = default;
    BudgetedIterator(const char* position, int64_t* budget) : m_position(position), m_budget(budget) {}

    reference operator*() const
    {
        if (--*m_budget < 0) throw RegexBudgetExceeded();
        return *m_position;
    }
    BudgetedIterator& operator++()
    {
        ++m_position;
        return *this;
    }
    BudgetedIterator operator++(int)
    {
        BudgetedIterator before = *this;
        ++m_position;
        return before;
    }
    BudgetedIterator& operator--()
    {
        --m_position;
        return *this;
    }
    BudgetedIterator operator--(int)
    {
        BudgetedIterator before = *this;
        --m_position;
        return before;
    }
    bool operator==(const BudgetedIterator& other) const { return m_position == other.m_position; }
    const char* position() const { return m_position; }

private:
    const char* m_position{nullptr};
    int64_t* m_budget{nullptr};
};

// Every match of an ECMAScript pattern, each as the whole match followed by its groups. Two bounds keep a
// pathological pattern from taking the logic thread down: the search runs on the engine's polynomial
// executor, which follows the pattern's states side by side instead of backtracking (no exponential time,
// and a stack depth set by the pattern, not the text), and every character the engine reads is charged to a
// budget of kRegexStepBudget for the whole call; once it is spent the search ends like a search the engine
// gave up. Patterns that need backtracking (back-references) are refused like invalid ones.
std::vector<std::vector<std::string>> regexMatch(const std::string& text, const std::string& pattern)
{
    std::vector<std::vector<std::string>> matches;
    if (text.empty() || pattern.empty()) return matches;
    int64_t budget = kRegexStepBudget;
    try {
        const std::regex expression(pattern, std::regex::ECMAScript | std::regex_constants::__polynomial);
        const BudgetedIterator end(text.data() + text.size(), &budget);
        BudgetedIterator begin(text.data(), &budget);
        std::match_results<BudgetedIterator> match;
        while (matches.size() < kMaxRegexMatches && std::regex_search(begin, end, match, expression)) {
            std::vector<std::string> groups;
            groups.reserve(match.size());
            for (const auto& group : match)
                groups.push_back(group.matched ? std::string(group.first.position(), group.second.position())
                                               : std::string());
            matches.push_back(std::move(groups));
            // The next search starts on what follows the match.
            begin = match.suffix().first;
        }
    } catch (const std::exception&) {
        // An invalid pattern: what was found so far (nothing).
    } catch (const RegexBudgetExceeded&) {
        // The work allowed for one call is spent: what was found so far.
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
