#pragma once

#include "framework/luaengine/regexoptions.h"

#include <re2/re2.h>
#include <string>
#include <vector>

// regexMatch's results as the engine alone finds them, each search handed the whole rest of the text and no
// limit on the work: what the windowed, budgeted searches must agree with.
inline std::vector<std::vector<std::string>> regexMatchOverWholeRests(const std::string& text,
                                                                      const std::string& pattern)
{
    std::vector<std::vector<std::string>> matches;
    if (text.empty()) return matches;
    const RE2 expression(pattern, regexMatchOptions());
    std::vector<re2::StringPiece> found(static_cast<size_t>(expression.NumberOfCapturingGroups() + 1));
    re2::StringPiece rest(text);
    while (matches.size() < 10000 &&
           expression.Match(rest, 0, rest.size(), RE2::UNANCHORED, found.data(), static_cast<int>(found.size()))) {
        std::vector<std::string> match;
        for (const re2::StringPiece& group : found)
            match.emplace_back(group.data() ? std::string(group.data(), group.size()) : std::string());
        matches.push_back(std::move(match));
        rest.remove_prefix(static_cast<size_t>(found[0].data() - rest.data()) + found[0].size());
    }
    return matches;
}
