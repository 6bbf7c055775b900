#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The WebSocket frames of a client (RFC 6455, section 5.2): what it writes, masked, and what it reads.

using WebsocketMask = std::array<uint8_t, 4>;

// One frame of a client: the first byte as given (0 meaning a final text frame), the length in its shortest
// form, the mask bit, the key, and the payload masked with it.
std::string encodeClientFrame(std::string_view payload, uint8_t firstByte, const WebsocketMask& mask);

// A key from the system's random source.
WebsocketMask randomWebsocketMask();

struct ServerFrame
{
    enum class Status
    {
        Complete,   // `opcode` and `payload` hold the frame, `size` its bytes
        Incomplete, // the bytes so far end inside the frame
        TooLarge    // the header announces a payload above the bound
    } status = Status::Incomplete;
    uint8_t opcode = 0;
    std::string payload; // unmasked
    size_t size = 0;
};

// Reads the frame at the front of the bytes received so far. The FIN and reserved bits are not examined.
ServerFrame decodeServerFrame(std::string_view bytes, uint64_t maxPayload);
