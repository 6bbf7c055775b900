/*
 * Searches the raw text of a response head without splitting it into header fields. The functions
 * keep no state, so a caller reading in pieces passes the earlier length back in.
 */
#include "framework/http/responsehead.h"

#include <limits>

namespace {
constexpr std::string_view kHeadEnd = "\r\n\r\n";
}

std::optional<size_t> responseHeadEnd(std::string_view received, size_t searched)
{
    // Steps back three bytes, as the delimiter may straddle two reads: with 10 bytes searched, the
    // search resumes at 7.
    const size_t from = searched < kHeadEnd.size() ? 0 : searched - (kHeadEnd.size() - 1);
    const size_t at = received.find(kHeadEnd, from);
    if (at == std::string_view::npos) return std::nullopt;
    return at + kHeadEnd.size();
}

std::optional<int32_t> contentLengthOf(std::string_view head)
{
    constexpr std::string_view name = "Content-Length: ";
    const size_t at = head.find(name);
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view rest = head.substr(at + name.size());
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
        rest.remove_prefix(1);
    int64_t value = 0;
    size_t digits = 0;
    for (; digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9'; ++digits) {
        value = value * 10 + (rest[digits] - '0');
        // Checked after each digit, so value never exceeds 2147483647 before the next
        // multiplication and the int64_t cannot overflow.
        if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
    }
    if (digits == 0) return std::nullopt;
    return static_cast<int32_t>(value);
}

bool announcesChunkedBody(std::string_view head)
{
    return head.find("Transfer-Encoding: chunked") != std::string_view::npos;
}
