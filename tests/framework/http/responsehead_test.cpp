/*
 * Checks the helpers that read a raw HTTP response head: its length field, the position where it
 * ends and whether it announces a chunked body. Field names are matched in one exact spelling, so
 * lower-case variants count as absent.
 */
#include "framework/http/responsehead.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

TEST(ResponseHead, TheContentLengthIsReadFromItsExactSpelling)
{
    struct Case
    {
        std::string head;
        std::optional<int32_t> length;
    };
    // Spaces before the number are skipped and reading stops at the first other character, so "7x"
    // gives 7. Without a digit there is no length.
    const std::vector<Case> cases = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n", 100},
        {"HTTP/1.1 200 OK\r\nContent-Length:    7x\r\n\r\n", 7},
        {"HTTP/1.1 200 OK\r\ncontent-length: 5\r\n\r\n", std::nullopt},
        {"HTTP/1.1 200 OK\r\nContent-Length: \r\n\r\n", std::nullopt},
        {"HTTP/1.1 200 OK\r\nContent-Length: 2147483647\r\n\r\n", 2147483647},
        // Beyond the size field: as if absent.
        {"HTTP/1.1 200 OK\r\nContent-Length: 2147483648\r\n\r\n", std::nullopt},
        {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\n", std::nullopt},
        {"Content-Length: ", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(contentLengthOf(c.head), c.length) << c.head;
}

TEST(ResponseHead, TheEndIsFoundWhereverTheChunksSplitTheDelimiter)
{
    const std::string response = "HTTP/1.1 200 OK\r\nA: b\r\n\r\nbody\r\n\r\n";
    // One past the first blank line, 25 here. The body holds the same delimiter again, which must
    // not be taken for the end.
    const size_t end = response.find("\r\n\r\n") + 4;
    for (size_t first = 0; first <= response.size(); ++first) {
        for (size_t second = first; second <= response.size(); ++second) {
            // Arriving in three chunks, searched after each as the session does.
            std::optional<size_t> found;
            size_t searched = 0;
            for (const size_t arrived : {first, second, response.size()}) {
                if (!found) found = responseHeadEnd(std::string_view(response).substr(0, arrived), searched);
                // The next search has to look back up to three characters before this point: with
                // a first chunk of 23 characters, the delimiter starts at 21.
                searched = arrived;
            }
            EXPECT_EQ(found, end) << first << " " << second;
        }
    }
    EXPECT_EQ(responseHeadEnd("HTTP/1.1 200 OK\r\n\r", 0), std::nullopt);
}

TEST(ResponseHead, ChunkedBodiesAreRecognisedByTheirExactSpelling)
{
    EXPECT_TRUE(announcesChunkedBody("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"));
    EXPECT_FALSE(announcesChunkedBody("HTTP/1.1 200 OK\r\ntransfer-encoding: chunked\r\n\r\n"));
    EXPECT_FALSE(announcesChunkedBody("HTTP/1.1 200 OK\r\n\r\n"));
}

} // namespace
