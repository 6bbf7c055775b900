#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// Reading an HTTP response head as its bytes arrive.

// Where the head ends (just after the empty line) in the bytes received so far, or nothing yet. `searched` is
// the length those bytes had at the previous search: only what could complete the delimiter since is read.
std::optional<size_t> responseHeadEnd(std::string_view received, size_t searched);

// The number after the first "Content-Length: " (exact case) in a head, blanks before it skipped. Nothing when
// the text is missing, has no digits or the number does not fit a 32-bit signed size.
std::optional<int32_t> contentLengthOf(std::string_view head);

// Whether the head holds "Transfer-Encoding: chunked" (exact case).
bool announcesChunkedBody(std::string_view head);
