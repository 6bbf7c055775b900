/*
 * Checks the relay packet format in both directions, byte by byte. The builders give a whole
 * packet, with its two length bytes in front; the reader is handed the body after those bytes and
 * sorts it into pong, close, data or malformed. Expected bytes are written out by hand rather than
 * built with the code under test, so a mistake shared by writer and reader would still show.
 */
#include "framework/net/proxypackets.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;
using Kind = proxypackets::Received::Kind;

TEST(ProxyPackets, BuildersWriteTheRelayFormat)
{
    const Bytes frame{0x03, 0x00, 0x1E, 0x01, 0x02};
    struct Case
    {
        const char* name;
        proxypackets::Packet packet;
        Bytes expected;
    };
    // The length in front counts what follows it, not itself: the 5-byte frame after three 4-byte
    // fields gives 12 + 5 = 17, or 0x11. In the ping, 258 is 0x0102 and so is written 02 01; in
    // the attach, 7000 is 0x1B58 and is written 58 1B. A detach differs from an attach by the
    // packet id 0xFFFFFFFF.
    for (const auto& [name, packet, expected] : std::vector<Case>{
             {"ping",
              proxypackets::ping(258, 250),
              {0x10, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0x02, 0x01, 0, 0, 0xFA, 0, 0, 0}},
             {"attach", proxypackets::attach(5, 7000), {0x0C, 0x00, 5, 0, 0, 0, 0, 0, 0, 0, 0x58, 0x1B, 0, 0}},
             {"detach", proxypackets::detach(5), {0x0C, 0x00, 5, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
             {"data",
              proxypackets::data(5, 1, 0, frame),
              {0x11, 0x00, 5, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0x03, 0x00, 0x1E, 0x01, 0x02}},
             // Every field little-endian, all four bytes of each.
             {"data fields",
              proxypackets::data(0x04030201, 0x08070605, 0x0C0B0A09, Bytes{0x01, 0x00, 0xAA}),
              {0x0F, 0x00, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0x01, 0x00, 0xAA}}}) {
        EXPECT_EQ(*packet, expected) << name;
    }
}

TEST(ProxyPackets, TheLargestFrameStillFitsTheLengthField)
{
    // The largest frame fills the packet to 65535 bytes: 2 of length, 12 of header and 65521 of
    // frame. The length field then holds 65535 - 2 = 65533, which is FD FF in little-endian order.
    const Bytes frame(proxypackets::maxFrameSize, 0x42);
    const auto packet = proxypackets::data(9, 1, 0, frame);
    ASSERT_EQ(packet->size(), 65535u);
    EXPECT_EQ((*packet)[0], 0xFD);
    EXPECT_EQ((*packet)[1], 0xFF);
}

TEST(ProxyPackets, ReaderTellsTheKindsApartAndRefusesWhatDoesNotFit)
{
    // The body starts at the session id, without the length bytes. Session 0 makes it a pong,
    // packet id 0xFFFFFFFF a close, and other bodies need at least two bytes after the 12-byte
    // header to be data.
    struct Case
    {
        const char* name;
        Bytes body;
        Kind kind;
        Bytes frame;
    };
    for (const auto& [name, body, kind, frame] : std::vector<Case>{
             {"11 bytes", Bytes(11, 0), Kind::Malformed, {}},
             {"12 bytes of session 0", Bytes(12, 0), Kind::Pong, {}},
             // A pong's contents are not examined.
             {"pong with a tail", {0, 0, 0, 0, 9, 9, 9, 9, 9, 9, 9, 9, 1}, Kind::Pong, {}},
             {"close", {5, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}, Kind::Close, {}},
             {"data",
              {5, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0x02, 0x00, 0xAB, 0xCD},
              Kind::Data,
              {0x02, 0x00, 0xAB, 0xCD}},
             // The frame is the whole tail whatever its length field says: whether that counts bytes or
             // blocks is the conversation's framing, which the protocol checks.
             {"data with slack",
              {5, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 0xAB, 0xCD},
              Kind::Data,
              {0x01, 0x00, 0xAB, 0xCD}},
             {"empty inner frame", {5, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00}, Kind::Data, {0x00, 0x00}},
             {"data without a tail", {5, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, Kind::Malformed, {}},
             {"one tail byte", {5, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0x01}, Kind::Malformed, {}},
             {"inner length past the body",
              {5, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0x03, 0x00, 0xAB, 0xCD},
              Kind::Data,
              {0x03, 0x00, 0xAB, 0xCD}},
             // One block after the 4-byte field: 14 bytes, where a byte count would cut 3.
             {"frame counted in blocks",
              {5, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 0, 0, 0, 0, 6, 0x1E, 0, 0, 0, 0, 0, 0},
              Kind::Data,
              {0x01, 0x00, 0, 0, 0, 0, 6, 0x1E, 0, 0, 0, 0, 0, 0}}}) {
        const auto received = proxypackets::read(body);
        EXPECT_EQ(received.kind, kind) << name;
        // For kinds other than Data the expected frame is empty, so this also checks that no tail
        // is handed out with a pong or a malformed body.
        EXPECT_EQ(Bytes(received.frame.begin(), received.frame.end()), frame) << name;
    }
}

TEST(ProxyPackets, ReaderTakesTheHeaderFieldsOfData)
{
    // The two zero bytes at the end are the shortest tail that still reads as data. The
    // acknowledgement has its top bit set, so a signed or shortened read of the field would show.
    const Bytes body{0x78, 0x56, 0x34, 0x12, 7, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00};
    const auto received = proxypackets::read(body);
    EXPECT_EQ(received.sessionId, 0x12345678u);
    EXPECT_EQ(received.packetId, 7u);
    EXPECT_EQ(received.acknowledged, 0xFFFFFFFEu);
}

} // namespace
