/*
 * Pins the exact text of an HTTP request and the check that refuses unsuitable input before one is
 * written. The text is built from a parsed URL and the options: request line, Host, User-Agent,
 * fixed lines, custom headers, then the Content lines and body of a POST. An empty body makes the
 * request a GET.
 */
#include "framework/http/httprequest.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// These lines stand between User-Agent and the custom headers in all requests. "Connection: close"
// fits answers that end with the connection.
const std::string kFixedLines = "Accept: */*\r\n"
                                "Accept-Language: en-US,en;q=0.9\r\n"
                                "Accept-Encoding: identity\r\n"
                                "Cache-Control: no-cache\r\n"
                                "Connection: close\r\n";

struct RequestCase
{
    const char* name;
    std::string url;
    // In the initializers below the order is user agent, custom headers, JSON flag, body.
    HttpRequestOptions options;
    std::string expected;
};

TEST(HttpRequestText, IsWrittenByteForByte)
{
    const std::vector<RequestCase> cases = {
        {"GET keeps the query and drops the port from Host",
         "http://127.0.0.1:8080/a?b=1",
         {"agent/1", {}, false, ""},
         "GET /a?b=1 HTTP/1.0\r\nHost: 127.0.0.1\r\nUser-Agent: agent/1\r\n" + kFixedLines + "\r\n"},
        {"POST of abc as a form",
         "https://example.org/submit",
         {"agent/1", {}, false, "abc"},
         "POST /submit HTTP/1.0\r\nHost: example.org\r\nUser-Agent: agent/1\r\n" + kFixedLines +
             "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 3\r\n\r\nabc"},
        {"POST of JSON text stays a form without isJson",
         "http://h/p",
         {"a", {}, false, "{}"},
         "POST /p HTTP/1.0\r\nHost: h\r\nUser-Agent: a\r\n" + kFixedLines +
             "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 2\r\n\r\n{}"},
        {"POST as JSON",
         "http://h/p",
         {"a", {}, true, "{}"},
         "POST /p HTTP/1.0\r\nHost: h\r\nUser-Agent: a\r\n" + kFixedLines +
             "Content-Type: application/json\r\nContent-Length: 2\r\n\r\n{}"},
        {"a custom header follows the fixed lines, name and value joined as given",
         "http://h/",
         {"a", {{"X-Token: ", "t1"}}, false, ""},
         "GET / HTTP/1.0\r\nHost: h\r\nUser-Agent: a\r\n" + kFixedLines + "X-Token: t1\r\n\r\n"},
    };
    // The comparison covers the whole text, so changed order, spacing or line ends fail too.
    // Content-Length counts the body alone: 3 for "abc", 2 for "{}".
    for (const auto& c : cases)
        EXPECT_EQ(httpRequestText(parseUrl(c.url), c.options), c.expected) << c.name;
}

TEST(HttpRequestText, EveryCustomHeaderAppearsOnceBeforeThePostHead)
{
    const HttpRequestOptions options{"a", {{"A: ", "1"}, {"B: ", "2"}, {"C: ", "3"}}, true, "x"};
    const std::string text = httpRequestText(parseUrl("http://h/"), options);
    // Marks where the POST head begins. The custom headers are located one by one against it, so
    // their order among themselves stays open.
    const size_t contentType = text.find("Content-Type: ");
    for (const char* line : {"\r\nA: 1\r\n", "\r\nB: 2\r\n", "\r\nC: 3\r\n"}) {
        const size_t at = text.find(line);
        ASSERT_NE(at, std::string::npos) << line;
        // Searching from at + 1 finds a second copy if there is one.
        EXPECT_EQ(text.find(line, at + 1), std::string::npos) << line;
        EXPECT_LT(at, contentType) << line;
    }
}

TEST(HttpRequestText, LineBreaksAndNulInTheUrlOrAHeaderRefuseTheRequest)
{
    // The length is given because construction from a plain C string would stop at the NUL and
    // leave just "a".
    const std::string nul("a\0b", 3);
    struct Case
    {
        std::string url;
        HttpRequestOptions options;
        bool refused;
    };
    // The first case is the harmless one, to show that the check does not refuse everything. The
    // others put a single kind of break in one place: path, host, user agent, header name or
    // header value. A lone line feed is enough.
    const std::vector<Case> cases = {
        {"http://h/ok", {"agent", {{"X: ", "v"}}, false, ""}, false},
        {"http://h/a\r\nX-Evil: 1", {"agent", {}, false, ""}, true},
        {"http://h\n/a", {"agent", {}, false, ""}, true},
        {"http://h/" + nul, {"agent", {}, false, ""}, true},
        {"http://h/", {"agent\r\nX: 1", {}, false, ""}, true},
        {"http://h/", {"agent", {{"X: ", "v\r\nY: w"}}, false, ""}, true},
        {"http://h/", {"agent", {{"X\n: ", "v"}}, false, ""}, true},
        {"http://h/", {"agent", {{"X: ", nul}}, false, ""}, true},
    };
    for (const auto& c : cases) {
        const auto reason = unsafeRequestReason(c.url, c.options);
        EXPECT_EQ(reason.has_value(), c.refused) << c.url;
        // The text is read only when there is one, since an accepted request has no reason.
        if (reason) {
            EXPECT_NE(reason->find("line break or NUL"), std::string::npos) << *reason;
        }
    }
}

} // namespace
