/*
 * Builds the complete text of an HTTP/1.0 request and tests the strings that go into it.
 * httpRequestText pastes its input in unchanged, so a caller has to run unsafeRequestReason first
 * and give up when it returns a text.
 */
#include "framework/http/httprequest.h"

#include <fmt/format.h>

std::string httpRequestText(const UrlParts& url, const HttpRequestOptions& options)
{
    const bool post = !options.postData.empty();
    std::string text = fmt::format("{} {} HTTP/1.0\r\n"
                                   "Host: {}\r\n"
                                   "User-Agent: {}\r\n"
                                   "Accept: */*\r\n"
                                   "Accept-Language: en-US,en;q=0.9\r\n"
                                   "Accept-Encoding: identity\r\n"
                                   "Cache-Control: no-cache\r\n"
                                   "Connection: close\r\n",
                                   post ? "POST" : "GET", url.path, url.host, options.userAgent);
    // The name brings its own separator: "X-Id: " and "7" give "X-Id: 7". The map is unordered, so
    // the headers come out in no fixed order.
    for (const auto& [name, value] : options.customHeaders)
        text += name + value + "\r\n";
    if (post) {
        text += options.isJson ? "Content-Type: application/json\r\n"
                               : "Content-Type: application/x-www-form-urlencoded\r\n";
        // The size counts bytes, not characters, and the empty line ends the head: "a=1" is
        // announced as 3.
        text += fmt::format("Content-Length: {}\r\n\r\n", options.postData.size());
        text += options.postData;
    } else {
        text += "\r\n";
    }
    return text;
}

bool hasLineBreakOrNul(std::string_view text)
{
    // The explicit length 3 keeps the NUL in the search set; without it the view would stop before
    // that character.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != text.npos;
}

std::optional<std::string> unsafeRequestReason(std::string_view url, const HttpRequestOptions& options)
{
    if (hasLineBreakOrNul(url)) return "the URL holds a line break or NUL character; remove it from the URL";
    if (hasLineBreakOrNul(options.userAgent))
        return "the user agent holds a line break or NUL character; set one without it";
    for (const auto& [name, value] : options.customHeaders)
        if (hasLineBreakOrNul(name) || hasLineBreakOrNul(value))
            return "a custom header holds a line break or NUL character; set the header without it";
    return std::nullopt;
}
