#include "framework/http/urlparts.h"

#include <algorithm>
#include <array>

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return (x | 0x20) == y; }); // b is lower case letters
}

bool isKnownScheme(std::string_view scheme)
{
    constexpr std::array<std::string_view, 4> known{"http", "https", "ws", "wss"};
    return std::any_of(known.begin(), known.end(), [&](std::string_view k) { return equalsIgnoringCase(scheme, k); });
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

bool UrlParts::secure() const
{
    return equalsIgnoringCase(scheme, "https") || equalsIgnoringCase(scheme, "wss");
}

UrlParts parseUrl(std::string_view url)
{
    // Hand-written rather than a regular expression: the standard library's engine recurses per character and
    // would overflow the stack on a long URL.
    UrlParts parts;
    std::string_view rest = url;
    // Any other text before "://" fails below: a host holds no ":" and a port no "/".
    const size_t separator = rest.find("://");
    if (separator != std::string_view::npos && separator < rest.find('/') && isKnownScheme(rest.substr(0, separator))) {
        parts.scheme = rest.substr(0, separator);
        rest.remove_prefix(separator + 3);
    } else {
        parts.scheme = "http";
    }

    const size_t hostEnd = rest.find_first_of("/ :");
    if (hostEnd == 0 || hostEnd == std::string_view::npos) return {};
    parts.host = rest.substr(0, hostEnd);
    rest.remove_prefix(hostEnd);

    if (rest.front() == ':') {
        rest.remove_prefix(1);
        const size_t digits = static_cast<size_t>(std::find_if_not(rest.begin(), rest.end(), isDigit) - rest.begin());
        if (digits == 0) return {};
        parts.port = rest.substr(0, digits);
        rest.remove_prefix(digits);
    } else {
        parts.port = parts.secure() ? "443" : "80";
    }

    if (rest.empty() || rest.front() != '/' || rest.find_first_of("\r\n") != std::string_view::npos) return {};
    parts.path = rest;
    return parts;
}
