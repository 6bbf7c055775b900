#pragma once

#include "framework/ui/textmarkup.h"

#include <regex>
#include <string>
#include <string_view>

// The text markups' definitions as ECMAScript patterns, and the matches of the scanners and of the patterns
// in one notation, so that tests and the fuzz target can hold the scanners to the definitions. Every match
// from the start, one after the other, as "begin:span;" or "begin:piece|colour;".
namespace textmarkuporacle {

inline const std::regex& spanPattern()
{
    static const std::regex pattern(R"(\[text-event\](.*?)\[/text-event\])");
    return pattern;
}

inline const std::regex& colorPattern()
{
    static const std::regex pattern(R"(\{([^\}]+),[ ]*([^\}]+)\})");
    return pattern;
}

// The regex engine recurses per byte: only short texts may be given to these.
inline std::string regexMatches(const std::string& text, const std::regex& pattern, bool twoGroups)
{
    std::string out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it) {
        out += std::to_string(it->position(0)) + ":" + (*it)[1].str();
        if (twoGroups) out += "|" + (*it)[2].str();
        out += ';';
    }
    return out;
}

inline std::string spanMatches(std::string_view text)
{
    std::string out;
    size_t from = 0;
    while (const auto span = textmarkup::findSpan(text, from)) {
        out += std::to_string(span->begin) + ":";
        out += text.substr(span->textBegin, span->textEnd - span->textBegin);
        out += ';';
        from = span->end;
    }
    return out;
}

inline std::string colorMatches(std::string_view text)
{
    std::string out;
    size_t from = 0;
    while (const auto piece = textmarkup::findColorPiece(text, from)) {
        out += std::to_string(piece->begin) + ":" + std::string(piece->piece) + "|" + std::string(piece->color) + ";";
        from = piece->end;
    }
    return out;
}

} // namespace textmarkuporacle
