#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace stdext {

// The white space of streams, of the markup and of the C locale: space, \t, \n, \v, \f, \r. Without a locale
// look-up, for the parsers that test every byte.
constexpr bool isWhiteSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The text without white space at either end, without a copy.
constexpr std::string_view trimmed(std::string_view text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && isWhiteSpace(text[first]))
        ++first;
    while (last > first && isWhiteSpace(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// Removes white space from both ends.
void trim(std::string& text);
// Removes every white-space character.
void eraseWhiteSpace(std::string& text);

// Cuts at every separator character; empty pieces are dropped.
std::vector<std::string> split(std::string_view text, std::string_view separators);

// Removes one pair of matching outer quotes (double or single).
std::string unquote(std::string text);

void replace_all(std::string& text, std::string_view search, std::string_view replacement);

std::string join(const std::vector<std::string>& texts, std::string_view separator);

// Resolves a file named inside a document relative to the directory of `sourcePath`; a name that starts
// with "/" is already a virtual path.
std::string resolve_path(const std::string& filePath, std::string_view sourcePath);

// The local time formatted with a strftime pattern (at most 127 characters).
std::string date_time_string(const char* format);

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix);

// ASCII upper-case letters to lower case, in place.
void tolower(std::string& text);

// A lenient integer: the digits in order, a "-" before the first digit negates, the first digit after a "."
// rounds half away from zero, every other character (units such as "px") is skipped; no digit gives 0. The
// result saturates at the 32-bit range.
int to_int(std::string_view text);

// Upper-cases the first character of every word: at the start and after each white-space character.
void ucwords(std::string& text);

// The text as a terminal shows it rather than acts on it: control characters other than newline and tab
// become escapes ("\\r", "\\x1b", "\\x7f"), and so do the C1 controls written in UTF-8 ("\\u009b").
std::string escape_control_characters(std::string_view text);

} // namespace stdext
