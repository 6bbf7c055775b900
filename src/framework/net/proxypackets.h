#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// The bytes exchanged with a relay server: every packet is a 2-byte little-endian length, a 12-byte header
// (session id, packet id, a third field by kind) and a tail by kind.
namespace proxypackets {

using Packet = std::shared_ptr<std::vector<uint8_t>>;

inline constexpr size_t lengthSize = 2;
inline constexpr size_t headerSize = 12;
inline constexpr uint32_t detachPacketId = 0xFFFFFFFF;
// The largest game frame a data packet carries: the packet's length field counts at most 65,535 bytes.
inline constexpr size_t maxFrameSize = 0xFFFF - headerSize - lengthSize;

Packet data(uint32_t sessionId, uint32_t packetId, uint32_t acknowledged, std::span<const uint8_t> frame);
Packet attach(uint32_t sessionId, uint16_t port);
Packet detach(uint32_t sessionId);
Packet ping(uint32_t instance, uint32_t lastPing);

// What a relay sent, read from the body that followed the length field (L bytes).
struct Received
{
    enum class Kind
    {
        Malformed,
        Pong,
        Close,
        Data
    };
    Kind kind{Kind::Malformed};
    uint32_t sessionId{0};
    uint32_t packetId{0};
    uint32_t acknowledged{0};
    // Data only: the game frame, its own 2-byte length first, as the server framed it; it points into the body.
    std::span<const uint8_t> frame;
};

// A body shorter than the header, or a data packet too short to hold a frame's length field, is malformed: the
// connection that carried it is dropped. A data packet's frame is its whole tail: what the frame's length field
// counts (bytes, or blocks from client version 1405) depends on the conversation's framing, so the protocol
// that knows it checks the frame against its length.
Received read(std::span<const uint8_t> body);

} // namespace proxypackets
