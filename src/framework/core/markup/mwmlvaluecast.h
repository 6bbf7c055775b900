#pragma once

#include <concepts>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

#include "framework/stdext/cast.h"

class Color;

// The conversions between the value text of a markup node and the typed values that code reads and writes.
namespace mwml {

// The text cast: a value that starts and ends with a double quote loses both quotes and has its escapes
// resolved; any other value comes back as written.
std::string textValue(std::string_view raw);
// Resolves \\, \", \t, \n and \' in one left-to-right pass, so an escaped backslash never starts another
// escape; any other backslash stays as written.
std::string unescape(std::string_view text);
// The double-quoted form that textValue (and the parser's quoted tags) read back as `text`.
std::string quote(std::string_view text);

// Any colour text of the colour reader that uses up the whole value; a reader failure is a cast failure.
bool castValue(std::string_view raw, Color& out);
template<typename T>
bool castValue(std::string_view raw, T& out)
{
    return stdext::cast(raw, out);
}

template<typename T>
std::string toText(const T& value)
{
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (std::same_as<T, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_arithmetic_v<T>) {
        return fmt::format("{}", value);
    } else {
        std::ostringstream stream;
        stream << value;
        return stream.str();
    }
}

} // namespace mwml
