/*
 * Checks both directions of WebSocket framing: encodeClientFrame builds masked frames from a
 * payload, and decodeServerFrame reads one frame from the start of a buffer. The decoder answers
 * Complete, Incomplete or TooLarge, so a reader can append data and try again, or give up on an
 * oversized frame from its header alone.
 */
#include "framework/http/websocketframe.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

const WebsocketMask kMask = {0x12, 0x34, 0x56, 0x78};

// Builds the text byte by byte, because a string made from a literal would end at the first zero
// byte.
std::string bytes(std::initializer_list<int> values)
{
    std::string text;
    for (const int value : values)
        text.push_back(static_cast<char>(value));
    return text;
}

TEST(WebsocketFrameTest, AClientFrameTakesTheShortestLengthFormAndMasksItsPayload)
{
    struct Case
    {
        size_t length;
        std::string header; // without the key
    };
    // In the second byte 0x80 marks a masked payload and the rest is the length. Up to 125 it
    // stands there directly; 126 (0xFE with the mark) announces two length bytes and 127 (0xFF)
    // eight, highest byte first. So 126 is the first length to need the longer form, and 65536 the
    // first to need the longest.
    const std::vector<Case> cases = {
        {0, bytes({0x81, 0x80})},
        {125, bytes({0x81, 0x80 | 125})},
        {126, bytes({0x81, 0xFE, 0x00, 0x7E})},
        {65535, bytes({0x81, 0xFE, 0xFF, 0xFF})},
        {65536, bytes({0x81, 0xFF, 0, 0, 0, 0, 0, 0x01, 0x00, 0x00})},
    };
    for (const auto& c : cases) {
        std::string payload(c.length, '\0');
        for (size_t i = 0; i < payload.size(); ++i)
            payload[i] = static_cast<char>('a' + i % 26);
        // A first byte of 0 selects the default, 0x81, a final text frame.
        const std::string frame = encodeClientFrame(payload, 0, kMask);
        ASSERT_EQ(frame.size(), c.header.size() + 4 + c.length) << c.length;
        EXPECT_EQ(frame.substr(0, c.header.size()), c.header) << c.length;
        EXPECT_EQ(frame.substr(c.header.size(), 4), bytes({0x12, 0x34, 0x56, 0x78})) << c.length;
        std::string unmasked = frame.substr(c.header.size() + 4);
        // XOR with the same key restores the text. The key index counts from the start of the
        // payload, not of the frame.
        for (size_t i = 0; i < unmasked.size(); ++i)
            unmasked[i] = static_cast<char>(unmasked[i] ^ static_cast<char>(kMask[i % 4]));
        EXPECT_EQ(unmasked, payload) << c.length;
    }
}

TEST(WebsocketFrameTest, TheCallersFirstByteIsWrittenAsGiven)
{
    EXPECT_EQ(encodeClientFrame("abc", 0x8A, kMask)[0], static_cast<char>(0x8A));
    // An empty payload still carries the four key bytes, six bytes in all.
    EXPECT_EQ(encodeClientFrame("", 0x88, kMask), bytes({0x88, 0x80, 0x12, 0x34, 0x56, 0x78}));
}

TEST(WebsocketFrameTest, RandomMasksDiffer)
{
    std::set<WebsocketMask> masks;
    for (int i = 0; i < 8; ++i)
        masks.insert(randomWebsocketMask());
    // Asks only for two different masks among eight, since random values may repeat.
    EXPECT_GT(masks.size(), 1u);
}

TEST(WebsocketFrameTest, ServerFramesAreReadWithEveryLengthFormAndAnOptionalMask)
{
    const std::string longPayload(300, 'p');
    const std::string hugePayload(70000, 'q');
    struct Case
    {
        std::string name;
        std::string frame;
        uint8_t opcode;
        std::string payload;
    };
    // The length bytes 0x01 0x2C make 300, and 0x01 0x11 0x70 make 70000. The opcode is the low
    // four bits of the first byte, so 0x70 gives 0. A close frame's two status bytes stay in the
    // payload.
    const std::vector<Case> cases = {
        {"short text", bytes({0x81, 3}) + "abc", 1, "abc"},
        {"empty", bytes({0x81, 0}), 1, ""},
        {"16-bit length", bytes({0x82, 126, 0x01, 0x2C}) + longPayload, 2, longPayload},
        {"64-bit length", bytes({0x81, 127, 0, 0, 0, 0, 0, 0x01, 0x11, 0x70}) + hugePayload, 1, hugePayload},
        {"masked", bytes({0x81, 0x83, 1, 2, 3, 4, 'a' ^ 1, 'b' ^ 2, 'c' ^ 3}), 1, "abc"},
        // FIN and the reserved bits are not examined.
        {"continuation", bytes({0x70, 2}) + "xy", 0, "xy"},
        {"close", bytes({0x88, 4, 0x03, 0xE8}) + "ok", 8, bytes({0x03, 0xE8}) + "ok"},
    };
    for (const auto& c : cases) {
        // The added "next" stands for the start of a following frame: neither payload nor size may
        // include it.
        const ServerFrame whole = decodeServerFrame(c.frame + "next", 1 << 20);
        ASSERT_EQ(whole.status, ServerFrame::Status::Complete) << c.name;
        EXPECT_EQ(whole.opcode, c.opcode) << c.name;
        EXPECT_EQ(whole.payload, c.payload) << c.name;
        EXPECT_EQ(whole.size, c.frame.size()) << c.name;
        // Every shorter prefix waits for more.
        for (size_t cut = 0; cut < c.frame.size(); cut += std::max<size_t>(1, c.frame.size() / 50))
            EXPECT_EQ(decodeServerFrame(c.frame.substr(0, cut), 1 << 20).status, ServerFrame::Status::Incomplete)
                << c.name << " cut at " << cut;
    }
}

TEST(WebsocketFrameTest, AnAnnouncedPayloadAboveTheBoundIsTooLargeBeforeItArrives)
{
    // Bare headers without payload, so the verdict has to come from the announced length and take
    // precedence over Incomplete.
    const std::vector<std::string> headers = {
        bytes({0x81, 126, 0x03, 0xE9}),                                     // 1001
        bytes({0x81, 127, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), // would wrap any sum
        bytes({0x81, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}),
    };
    for (const auto& header : headers)
        EXPECT_EQ(decodeServerFrame(header, 1000).status, ServerFrame::Status::TooLarge) << header.size();
    // 0x03E8 is 1000, exactly the bound, which is still allowed; the frame merely lacks its
    // payload.
    EXPECT_EQ(decodeServerFrame(bytes({0x81, 126, 0x03, 0xE8}), 1000).status, ServerFrame::Status::Incomplete);
    // Without a bound that stops it, the largest length still never completes on a few bytes.
    EXPECT_EQ(decodeServerFrame(headers[1] + "abc", UINT64_MAX).status, ServerFrame::Status::Incomplete);
}

} // namespace
