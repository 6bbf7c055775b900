// Reads any bytes as a script's URL. An accepted URL splits into parts that build it again and that the
// request text carries without a line break of their own; anything else gives four empty parts.
#include "framework/http/httprequest.h"
#include "framework/http/urlparts.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string url(reinterpret_cast<const char*>(data), size);
    const UrlParts parts = parseUrl(url);
    if (parts.empty()) {
        if (!parts.scheme.empty() || !parts.port.empty() || !parts.path.empty()) std::abort();
        return 0;
    }
    if (parts.host.find_first_of("/ :") != std::string::npos || parts.path.front() != '/') std::abort();
    if (parts.path.find_first_of("\r\n") != std::string::npos) std::abort();
    const bool hadScheme = url.find("://") != std::string::npos && url.find("://") < url.find('/');
    const bool hadPort =
        url.compare(hadScheme ? parts.scheme.size() + 3 + parts.host.size() : parts.host.size(), 1, ":") == 0;
    const std::string rebuilt =
        (hadScheme ? parts.scheme + "://" : "") + parts.host + (hadPort ? ":" + parts.port : "") + parts.path;
    if (rebuilt != url) std::abort();
    const std::string head = "GET " + parts.path + " HTTP/1.0\r\nHost: " + parts.host + "\r\n";
    if (!httpRequestText(parts, {}).starts_with(head)) std::abort();
    return 0;
}
