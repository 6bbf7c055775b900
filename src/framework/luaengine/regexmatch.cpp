#include "framework/luaengine/regexmatch.h"

#include "framework/luaengine/regexoptions.h"
#include "framework/luaengine/regexshape.h"

#include <algorithm>
#include <optional>
#include <re2/re2.h>

namespace {

constexpr size_t kMaxRegexMatches = 10000;

// RE2 is linear in the text, but the factor is the pattern: a search that RE2's automaton cannot finish within
// its memory steps every instruction of the program over every character, and extracting groups costs once
// more for each group. One call of regexMatch may spend this many such steps (characters x instructions x
// groups); RE2's slowest paths take 10 to 16 ns a step here, so a call stays within about 50 ms.
constexpr double kRegexWorkBudget = 5e6;

// The first window of a search reaches this far; each window without a match reaches twice as far as the one
// before, so a distant match costs at most about twice the text up to it.
constexpr size_t kFirstWindow = 1;

// What one call may still spend. Work is charged before it is done, on all that the engine is handed.
class RegexBudget
{
public:
    bool spend(double work)
    {
        if (work > m_left) return false;
        m_left -= work;
        return true;
    }

private:
    double m_left{kRegexWorkBudget};
};

// Where the text holds a byte that no match of the pattern can consume. No match crosses such a byte.
class MatchBarriers
{
public:
    MatchBarriers(const std::string& text, const std::bitset<256>& consumable) : m_size(text.size())
    {
        for (size_t i = 0; i < text.size(); ++i)
            if (!consumable[static_cast<unsigned char>(text[i])]) m_positions.push_back(i);
    }

    // The first barrier at or after the position; the end of the text when none follows.
    size_t firstFrom(size_t position) const
    {
        const auto found = std::lower_bound(m_positions.begin(), m_positions.end(), position);
        return found == m_positions.end() ? m_size : *found;
    }

private:
    size_t m_size;
    std::vector<size_t> m_positions;
};

struct Span
{
    size_t start;
    size_t end;
};

// The first match of the rest of the text, searched window by window: the engine is handed only the window
// (and looks past its end only for the assertions there), and each window is charged before it is searched.
// A window is cut where no match can cross its end: at a barrier, or, for a pattern whose matches are at most
// `longest` bytes, that far past the starts it settles. A match found there that starts no later than the
// window settles is the first of the whole rest; beyond that the next window takes over. A search whose
// windows no longer fit ends the call, as a search that the engine gives up.
class WindowedSearch
{
public:
    WindowedSearch(const RE2& expression, const std::string& text, const RegexShape& shape)
        : m_expression(expression), m_barriers(text, shape.consumable), m_longest(shape.longestMatch),
          m_instructions(expression.ProgramSize())
    {}

    std::optional<Span> firstMatch(const re2::StringPiece& rest, size_t offset, RegexBudget& budget) const
    {
        size_t from = 0;
        for (size_t reach = kFirstWindow;; reach *= 2) {
            const size_t wanted = std::min(from + reach, rest.size());
            size_t end = m_barriers.firstFrom(offset + wanted) - offset;
            // Matches starting up to here lie wholly in the window.
            size_t settled = end;
            if (m_longest && wanted + *m_longest < end) {
                end = wanted + *m_longest;
                settled = wanted;
            }
            if (!budget.spend((static_cast<double>(end - from) + 1) * m_instructions)) return std::nullopt;
            re2::StringPiece found;
            if (m_expression.Match(rest, from, end, RE2::UNANCHORED, &found, 1)) {
                const size_t start = static_cast<size_t>(found.data() - rest.data());
                if (start <= settled) return Span{start, start + found.size()};
            }
            if (end == rest.size()) return std::nullopt;
            from = settled + 1;
        }
    }

    double instructions() const { return m_instructions; }

private:
    const RE2& m_expression;
    MatchBarriers m_barriers;
    std::optional<size_t> m_longest;
    double m_instructions;
};

} // namespace

std::vector<std::vector<std::string>> regexMatch(const std::string& text, const std::string& pattern)
{
    std::vector<std::vector<std::string>> matches;
    if (text.empty() || pattern.empty()) return matches;
    const RE2 expression(pattern, regexMatchOptions());
    if (!expression.ok()) return matches;

    const WindowedSearch search(expression, text, readRegexShape(pattern));
    const int groups = expression.NumberOfCapturingGroups() + 1;
    std::vector<re2::StringPiece> found(static_cast<size_t>(groups));
    RegexBudget budget;
    // Each search starts anew on what follows the last match, so "^" matches at the start of every remainder.
    size_t offset = 0;
    while (matches.size() < kMaxRegexMatches) {
        const re2::StringPiece rest(text.data() + offset, text.size() - offset);
        const std::optional<Span> span = search.firstMatch(rest, offset, budget);
        if (!span) break;
        // Then the groups, over the match alone.
        if (groups > 1) {
            const double work = (static_cast<double>(span->end - span->start) + 1) * search.instructions() * groups;
            if (!budget.spend(work)) break;
            expression.Match(rest, span->start, span->end, RE2::ANCHOR_BOTH, found.data(), groups);
        } else {
            found[0] = re2::StringPiece(rest.data() + span->start, span->end - span->start);
        }
        std::vector<std::string> match;
        match.reserve(found.size());
        for (const re2::StringPiece& group : found)
            match.emplace_back(group.data() ? std::string(group.data(), group.size()) : std::string());
        matches.push_back(std::move(match));
        offset += span->end;
    }
    return matches;
}
