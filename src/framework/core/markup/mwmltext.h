#pragma once

#include <string_view>

// The white space of the markup language (space, tab, newline, vertical tab, form feed, carriage return) and
// trimming without copies, for the parser, the emitter and the variables, which trim every line and value.
namespace mwml {

constexpr bool isBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

constexpr std::string_view trimmed(std::string_view text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

} // namespace mwml
