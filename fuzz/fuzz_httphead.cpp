// Reads any bytes as a response arriving in chunks (the first byte sets the chunk size). Searched chunk by
// chunk as the session does, the head ends where a search of all the bytes finds it, and its length, if any,
// is a number the head spells out.
#include "framework/http/responsehead.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const size_t chunk = data[0] % 16 + 1;
    const std::string_view response(reinterpret_cast<const char*>(data + 1), size - 1);
    std::optional<size_t> found;
    for (size_t arrived = 0; arrived < response.size() && !found;) {
        const size_t searched = arrived;
        arrived = std::min(response.size(), arrived + chunk);
        found = responseHeadEnd(response.substr(0, arrived), searched);
    }
    const size_t whole = response.find("\r\n\r\n");
    if (found != (whole == std::string_view::npos ? std::nullopt : std::optional<size_t>(whole + 4))) std::abort();
    const std::string_view head = found ? response.substr(0, *found) : response;
    if (const auto length = contentLengthOf(head)) {
        if (*length < 0 || head.find("Content-Length: ") == std::string_view::npos) std::abort();
        if (head.find(std::to_string(*length)) == std::string_view::npos) std::abort();
    }
    announcesChunkedBody(head);
    return 0;
}
