/*
 * Builds the packets sent to a relay and sorts the bodies that come back. Each builder goes
 * through withHeader, which fills in the length and three little-endian header fields, and then
 * adds its own tail if it has one. read takes a body without the length field and leaves the kind
 * at Malformed until its checks pass.
 */
#include "framework/net/proxypackets.h"

#include <cstring>

namespace proxypackets {
namespace {

void put32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t get32(const uint8_t* at)
{
    return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}

Packet withHeader(size_t tailSize, uint32_t sessionId, uint32_t packetId, uint32_t third)
{
    auto packet = std::make_shared<std::vector<uint8_t>>(lengthSize + headerSize + tailSize);
    uint8_t* at = packet->data();
    // Counts header and tail but not the length field itself: a 5-byte frame gives length 17 in a
    // 19-byte packet. The caller must keep the tail small enough for 16 bits, which maxFrameSize
    // ensures.
    const auto length = static_cast<uint16_t>(headerSize + tailSize);
    at[0] = static_cast<uint8_t>(length);
    at[1] = static_cast<uint8_t>(length >> 8);
    put32(at + 2, sessionId);
    put32(at + 6, packetId);
    put32(at + 10, third);
    return packet;
}

} // namespace

Packet data(uint32_t sessionId, uint32_t packetId, uint32_t acknowledged, std::span<const uint8_t> frame)
{
    auto packet = withHeader(frame.size(), sessionId, packetId, acknowledged);
    std::memcpy(packet->data() + lengthSize + headerSize, frame.data(), frame.size());
    return packet;
}

Packet attach(uint32_t sessionId, uint16_t port)
{
    return withHeader(0, sessionId, 0, port);
}

Packet detach(uint32_t sessionId)
{
    return withHeader(0, sessionId, detachPacketId, 0);
}

Packet ping(uint32_t instance, uint32_t lastPing)
{
    auto packet = withHeader(4, 0, 0, instance);
    put32(packet->data() + lengthSize + headerSize, lastPing);
    return packet;
}

Received read(std::span<const uint8_t> body)
{
    Received received;
    if (body.size() < headerSize) return received;
    received.sessionId = get32(body.data());
    received.packetId = get32(body.data() + 4);
    received.acknowledged = get32(body.data() + 8);
    // Tested before the packet id, since a body with session id 0 belongs to no session and is a
    // pong whatever its other fields hold.
    if (received.sessionId == 0) {
        received.kind = Received::Kind::Pong;
        return received;
    }
    if (received.packetId == detachPacketId) {
        received.kind = Received::Kind::Close;
        return received;
    }
    const auto tail = body.subspan(headerSize);
    // The kind is still Malformed here, although the ids are already filled in.
    if (tail.size() < lengthSize) return received;
    received.kind = Received::Kind::Data;
    received.frame = tail;
    return received;
}

} // namespace proxypackets
