/*
 * Converts between payloads and WebSocket frames in memory, without touching a socket. A sender
 * draws a mask with randomWebsocketMask and passes it to encodeClientFrame. A reader gives
 * decodeServerFrame its buffer again until a frame is complete, then moves on by frame.size bytes.
 */
#include "framework/http/websocketframe.h"

#include <random>

namespace {

// XOR with the repeating four-byte key is its own inverse, so the same loop masks outgoing and
// unmasks incoming payloads.
void unmask(char* data, size_t size, const uint8_t* key)
{
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<char>(static_cast<uint8_t>(data[i]) ^ key[i % 4]);
}

void appendBigEndian(std::string& to, uint64_t value, int bytes)
{
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        to.push_back(static_cast<char>((value >> shift) & 0xFF));
}

} // namespace

std::string encodeClientFrame(std::string_view payload, uint8_t firstByte, const WebsocketMask& mask)
{
    std::string frame;
    // 14 is the largest header: 2 fixed bytes, 8 of length and 4 of mask.
    frame.reserve(payload.size() + 14);
    frame.push_back(static_cast<char>(firstByte == 0 ? 0x81 : firstByte));
    if (payload.size() <= 125) {
        frame.push_back(static_cast<char>(0x80 | payload.size()));
    } else if (payload.size() <= 0xFFFF) {
        // 0xFE is the mask bit plus 126, the marker for a two-byte length: 300 bytes give FE 01
        // 2C.
        frame.push_back(static_cast<char>(0xFE));
        appendBigEndian(frame, payload.size(), 2);
    } else {
        frame.push_back(static_cast<char>(0xFF));
        appendBigEndian(frame, payload.size(), 8);
    }
    frame.append(reinterpret_cast<const char*>(mask.data()), mask.size());
    const size_t start = frame.size();
    frame.append(payload);
    unmask(frame.data() + start, payload.size(), mask.data());
    return frame;
}

WebsocketMask randomWebsocketMask()
{
    thread_local std::random_device source;
    WebsocketMask mask;
    for (uint8_t& byte : mask)
        byte = static_cast<uint8_t>(source() >> 24);
    return mask;
}

ServerFrame decodeServerFrame(std::string_view bytes, uint64_t maxPayload)
{
    ServerFrame frame;
    if (bytes.size() < 2) return frame;
    const auto byteAt = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    const bool masked = (byteAt(1) & 0x80) != 0;
    uint64_t length = byteAt(1) & 0x7F;
    size_t header = 2;
    if (length >= 126) {
        const size_t lengthBytes = length == 126 ? 2 : 8;
        if (bytes.size() < header + lengthBytes) return frame;
        length = 0;
        for (size_t i = 0; i < lengthBytes; ++i)
            length = (length << 8) | byteAt(header + i);
        header += lengthBytes;
    }
    // Tested before the payload has to arrive, so an oversized frame is refused from its header
    // instead of being buffered.
    if (length > maxPayload) {
        frame.status = ServerFrame::Status::TooLarge;
        return frame;
    }
    if (masked) header += 4;
    // Compared without adding, so no announced length wraps the sum around.
    if (bytes.size() < header || bytes.size() - header < length) return frame;
    frame.status = ServerFrame::Status::Complete;
    frame.opcode = byteAt(0) & 0x0F;
    frame.payload.assign(bytes.substr(header, static_cast<size_t>(length)));
    // header already counts the mask, so the key is the four bytes just before the payload.
    if (masked)
        unmask(frame.payload.data(), frame.payload.size(), reinterpret_cast<const uint8_t*>(bytes.data()) + header - 4);
    frame.size = header + static_cast<size_t>(length);
    return frame;
}
