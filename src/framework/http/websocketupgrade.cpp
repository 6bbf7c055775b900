/*
 * Builds the HTTP request that asks a server to switch to WebSocket and judges its answer. The key
 * links the two: the one from newWebsocketKey goes into websocketUpgradeRequest, and the same key
 * must be given to websocketUpgradeRefusal, which recomputes the accept value with
 * websocketAcceptFor. A refusal of nothing means the upgrade was accepted.
 */
#include "framework/http/websocketupgrade.h"

#include "framework/net/crypt.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <openssl/evp.h>
#include <random>

namespace {

// Fixed by RFC 6455 and appended to the key by both sides; with other text, the accept value of a
// conforming server would not match.
constexpr std::string_view kGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

bool sameNameIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts matter: std::tolower is undefined for negative values, which a plain
               // char above 0x7F can be.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The value of the first head line of that name (the name in any case), or nothing.
std::optional<std::string_view> headerValue(std::string_view head, std::string_view name)
{
    // Begins after the first line break, which skips the status line.
    size_t lineStart = head.find("\r\n");
    while (lineStart != std::string_view::npos) {
        lineStart += 2;
        const size_t lineEnd = head.find("\r\n", lineStart);
        // On a last line without a break, lineEnd is npos; substr then cuts at the end of the
        // head, and the loop stops.
        const std::string_view line = head.substr(lineStart, lineEnd - lineStart);
        const size_t colon = line.find(':');
        if (colon != std::string_view::npos && sameNameIgnoringCase(trimmed(line.substr(0, colon)), name))
            return trimmed(line.substr(colon + 1));
        lineStart = lineEnd;
    }
    return std::nullopt;
}

} // namespace

std::string newWebsocketKey()
{
    thread_local std::random_device source;
    std::array<char, 16> bytes;
    for (char& byte : bytes)
        byte = static_cast<char>(source() >> 24);
    return g_crypt.base64Encode(std::string_view(bytes.data(), bytes.size()));
}

std::string websocketAcceptFor(std::string_view key)
{
    const std::string text = std::string(key) + std::string(kGuid);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha1(), nullptr);
    // SHA-1 fills 20 bytes of the larger buffer, and only those are encoded.
    return g_crypt.base64Encode(std::string_view(reinterpret_cast<const char*>(digest), length));
}

std::string websocketUpgradeRequest(const UrlParts& url, std::string_view key)
{
    return "GET " + url.path + " HTTP/1.1\r\nHost: " + url.host + ":" + url.port +
           "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + std::string(key) +
           "\r\nSec-WebSocket-Version: 13\r\n\r\n";
}

std::optional<std::string> websocketUpgradeRefusal(std::string_view head, std::string_view key)
{
    const std::string_view statusLine = head.substr(0, head.find("\r\n"));
    const size_t space = statusLine.find(' ');
    const std::string_view status = space == std::string_view::npos ? "" : statusLine.substr(space + 1);
    // The space after 101 matters: "101 Switching Protocols" and a bare "101" pass, "1010" does
    // not.
    if (!statusLine.starts_with("HTTP/") || (status != "101" && !status.starts_with("101 ")))
        return "the answer is \"" + std::string(statusLine) + "\", not 101";
    const auto accept = headerValue(head, "Sec-WebSocket-Accept");
    // A missing header and a wrong value give the same refusal. The comparison is exact, since
    // base64 text is case-sensitive.
    if (!accept || *accept != websocketAcceptFor(key)) return std::string("the accept value does not match the key");
    return std::nullopt;
}
