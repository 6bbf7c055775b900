/*
 * Checks the client's half of the websocket opening handshake as functions on strings, with no
 * socket involved. A key goes into the upgrade request, and the same key is later needed to judge
 * the head of the answer, whose accept value must be the one derived from it. The judging function
 * returns a reason for refusing, so an empty optional means that the connection opens.
 */
#include "framework/http/websocketupgrade.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

// The example handshake of RFC 6455, section 1.3.
const std::string kSampleKey = "dGhlIHNhbXBsZSBub25jZQ==";
const std::string kSampleAccept = "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=";

TEST(WebsocketUpgradeTest, TheAcceptValueIsTheRfcs)
{
    EXPECT_EQ(websocketAcceptFor(kSampleKey), kSampleAccept);
}

TEST(WebsocketUpgradeTest, EachKeyIsSixteenFreshRandomBytes)
{
    const std::string a = newWebsocketKey();
    const std::string b = newWebsocketKey();
    // Base64 writes 3 bytes as 4 characters, so 24 characters stand for 18 bytes less one for each
    // "=". The two at the end leave exactly 16.
    EXPECT_EQ(a.size(), 24u);
    EXPECT_TRUE(a.ends_with("=="));
    EXPECT_NE(a, b);
}

TEST(WebsocketUpgradeTest, TheRequestAlwaysWritesThePortOnTheHostLine)
{
    struct Case
    {
        std::string url;
        std::string requestLine;
        std::string hostLine;
    };
    // The first two URLs name no port, so 443 and 80 must come from the scheme.
    const std::vector<Case> cases = {
        {"wss://example.org/chat", "GET /chat HTTP/1.1", "Host: example.org:443"},
        {"ws://example.org/", "GET / HTTP/1.1", "Host: example.org:80"},
        {"wss://example.org:8443/a?b=1", "GET /a?b=1 HTTP/1.1", "Host: example.org:8443"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(websocketUpgradeRequest(parseUrl(c.url), "KEY"),
                  c.requestLine + "\r\n" + c.hostLine +
                      "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: KEY\r\n"
                      "Sec-WebSocket-Version: 13\r\n\r\n")
            << c.url;
}

TEST(WebsocketUpgradeTest, OnlyStatus101WithTheKeysAcceptValueOpens)
{
    // Brings its own line end, so the single "\r\n" that a case adds after it is the blank line
    // ending the head.
    const std::string accept = "Sec-WebSocket-Accept: " + kSampleAccept + "\r\n";
    struct Case
    {
        std::string head;
        bool opens;
    };
    // The second head has no reason phrase, a lower-case header name and blanks around the value,
    // and still opens. "1010" guards against matching only the first three digits of the status.
    const std::vector<Case> cases = {
        {"HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n" + accept + "\r\n", true},
        {"HTTP/1.1 101\r\nsec-websocket-accept:   " + kSampleAccept + "  \r\n\r\n", true},
        {"HTTP/1.1 404 Not Found\r\n" + accept + "\r\n", false},
        {"HTTP/1.1 200 OK\r\n" + accept + "\r\n", false},
        {"HTTP/1.1 1010 Odd\r\n" + accept + "\r\n", false},
        {"HTTP/1.1 101 Switching Protocols\r\n\r\n", false},
        {"HTTP/1.1 101 Switching Protocols\r\nSec-WebSocket-Accept: " + websocketAcceptFor("other") + "\r\n\r\n",
         false},
        {"garbage\r\n" + accept + "\r\n", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!websocketUpgradeRefusal(c.head, kSampleKey).has_value(), c.opens) << c.head;
    // The reason quotes the status line without its line end.
    EXPECT_EQ(websocketUpgradeRefusal("HTTP/1.1 404 Not Found\r\n\r\n", kSampleKey),
              std::optional<std::string>("the answer is \"HTTP/1.1 404 Not Found\", not 101"));
}

} // namespace
