/*
 * Checks how parseUrl splits a URL into scheme, host, port and path, and when the result counts as
 * secure. A missing scheme becomes http and a missing port follows from the scheme. A URL that is
 * not accepted gives four empty parts instead of an error, so callers have to look for that.
 */
#include "framework/http/urlparts.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct UrlCase
{
    std::string url;
    UrlParts expected;
    bool secure;
};

TEST(UrlParsing, SplitsAcceptedUrlsAndGivesEmptyPartsForTheRest)
{
    // Expected parts are in the order scheme, host, port, path. A "://" inside the query does not
    // start a new URL, with or without a leading scheme.
    const std::vector<UrlCase> cases = {
        {"example.org/x", {"http", "example.org", "80", "/x"}, false},
        {"https://example.org/", {"https", "example.org", "443", "/"}, true},
        {"wss://example.org/chat", {"wss", "example.org", "443", "/chat"}, true},
        {"ws://example.org/chat", {"ws", "example.org", "80", "/chat"}, false},
        // The scheme keeps its spelling; the default port and TLS come from it in any case.
        {"HTTPS://example.org/", {"HTTPS", "example.org", "443", "/"}, true},
        {"WsS://example.org/", {"WsS", "example.org", "443", "/"}, true},
        {"Http://example.org/", {"Http", "example.org", "80", "/"}, false},
        // TLS follows the scheme, not the port.
        {"https://example.org:8443/login", {"https", "example.org", "8443", "/login"}, true},
        {"http://example.org:443/login", {"http", "example.org", "443", "/login"}, false},
        {"http://127.0.0.1:8080/a?b=1", {"http", "127.0.0.1", "8080", "/a?b=1"}, false},
        {"http://h/r?u=http://other/x", {"http", "h", "80", "/r?u=http://other/x"}, false},
        {"h/r?u=http://other/x", {"http", "h", "80", "/r?u=http://other/x"}, false},
        // Not accepted: no path, an empty port, other schemes, a bracketed IPv6 host, line breaks in the path.
        {"http://example.org", {}, false},
        {"http://example.org:8080", {}, false},
        {"http://example.org:/x", {}, false},
        {"ftp://example.org/x", {}, false},
        {"hp://example.org/x", {}, false},
        {"httpss://example.org/x", {}, false},
        {"http://[::1]:80/x", {}, false},
        {"http:///x", {}, false},
        {"http://a b/x", {}, false},
        {"http://h/a\r\nX: y", {}, false},
        {"http://h/a\nb", {}, false},
        {"", {}, false},
    };
    for (const auto& c : cases) {
        const UrlParts parts = parseUrl(c.url);
        EXPECT_EQ(parts.scheme, c.expected.scheme) << c.url;
        EXPECT_EQ(parts.host, c.expected.host) << c.url;
        EXPECT_EQ(parts.port, c.expected.port) << c.url;
        EXPECT_EQ(parts.path, c.expected.path) << c.url;
        // A refused URL must not count as secure either.
        EXPECT_EQ(parts.secure(), c.secure) << c.url;
    }
}

TEST(UrlParsing, AVeryLongUrlIsParsedWithoutExhaustingTheStack)
{
    // 1 << 20 is 1048576 characters, enough to overflow a typical stack if the parser recursed
    // once per character.
    const std::string path = "/" + std::string(1 << 20, 'a');
    EXPECT_EQ(parseUrl("http://h" + path).path, path);
    // The same for the host: without a scheme, everything before the first slash belongs to it.
    EXPECT_EQ(parseUrl(std::string(1 << 20, 'h') + "/").host.size(), size_t{1} << 20);
}

} // namespace
