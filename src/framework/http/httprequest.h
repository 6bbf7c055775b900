#pragma once

#include "framework/http/urlparts.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

using HttpHeaders = std::unordered_map<std::string, std::string>;

// What goes into the request text besides the URL.
struct HttpRequestOptions
{
    std::string userAgent;
    HttpHeaders customHeaders; // name (with its ": ") immediately followed by the value
    bool isJson = false;       // the content type of a POST
    std::string postData;      // not empty: the request is a POST
};

// The HTTP/1.0 request with the fixed head lines and "Connection: close", so the body ends with the
// connection. Nothing is escaped: the path goes out as written.
std::string httpRequestText(const UrlParts& url, const HttpRequestOptions& options);

// Why the request may not be sent: a CR, LF or NUL in the URL, the user agent or a custom header would
// let the text start head lines or requests of its own. Nothing when it may.
std::optional<std::string> unsafeRequestReason(std::string_view url, const HttpRequestOptions& options);

// True when the text holds CR, LF or NUL.
bool hasLineBreakOrNul(std::string_view text);
