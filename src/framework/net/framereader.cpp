/*
 * Takes the body of one received frame apart in the order the layout demands: shared field, XTEA
 * layer, then compression. Deciphering happens in place, and the payload is a view that first
 * points into the body and, after inflation, into the inflater's output. The outcome starts as
 * Dropped, so an early return loses just that frame, while a failed inflation ends the
 * conversation.
 */
#include "framework/net/framereader.h"

#include "framework/core/logger.h"

#include <fmt/format.h>
#include <string>
#include <zlib.h>

namespace {

uint32_t loadU32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// The header bytes as the header space holds them, two hexadecimal digits and a space each.
std::string headerText(std::array<uint8_t, 2> lengthField, std::span<const uint8_t> body, uint16_t headerSize)
{
    std::string text;
    for (uint16_t i = 0; i < headerSize; ++i) {
        // The first two bytes come from the length field and the rest from the body, so index 2 is
        // body[0]; positions beyond a short body print as 00.
        const uint8_t byte = i < 2 ? lengthField[i] : (i - 2u < body.size() ? body[i - 2u] : 0);
        text += fmt::format("{:02X} ", byte);
    }
    return text;
}

// Deciphers the part after the shared field in place and finds the payload in it.
bool decipher(std::span<uint8_t> part, const FrameLayout& layout, const xtea::Key& key,
              std::span<const uint8_t>& payload)
{
    // An empty part cannot hold the pad count or the inner length.
    if (part.empty() || part.size() % 8 != 0) {
        g_logger.traceError("invalid encrypted network message");
        return false;
    }
    // Works in place, so the body's enciphered bytes are gone afterwards.
    xtea::decrypt(part.data(), part.size(), key);
    const size_t size = part.size();
    if (layout.blocks()) {
        const size_t padding = part[0];
        // The part holds at least 8 bytes here, so size - 1 cannot wrap. In a 16-byte part a pad
        // count of 5 leaves 10 payload bytes from offset 1, and 15 leaves an empty payload.
        if (padding > size - 1) {
            g_logger.traceError("invalid decrypted network message");
            return false;
        }
        payload = part.subspan(1, size - 1 - padding);
        return true;
    }
    const uint32_t inner = static_cast<uint32_t>(part[0]) | static_cast<uint32_t>(part[1]) << 8;
    // The inner length leaves out its own 2 bytes: a 16-byte part can announce at most 14, and
    // with 11 the last 3 bytes are ignored as padding.
    if (inner + 2 > size) {
        g_logger.traceError("invalid decrypted network message");
        return false;
    }
    payload = part.subspan(2, inner);
    return true;
}

} // namespace

uint32_t frameBodyLength(const FrameLayout& layout, uint16_t lengthField)
{
    // In the block layout a field of 2 gives 2 * 8 + 4 = 20 bytes, the 4 being outside the block
    // count; in the older layout the field is already in bytes.
    return layout.blocks() ? uint32_t{lengthField} * 8 + 4 : lengthField;
}

FrameBody readFrameBody(std::span<uint8_t> body, std::array<uint8_t, 2> lengthField, const FrameLayout& layout,
                        const xtea::Key& key, MessageInflater& inflater, size_t room)
{
    FrameBody frame;
    bool compressed = false;
    if (layout.sharedField()) {
        if (body.size() < 4) {
            g_logger.traceError("invalid network message header, size: {}", body.size());
            return frame;
        }
        const uint32_t field = loadU32(body.data());
        frame.prefix = 4;
        // With sequencing on, the field is not compared as a checksum, even when the checksum
        // switch is on too.
        if (layout.sequenced) {
            // The checksum covers the bytes as received, so it has to be compared before decipher
            // changes them.
            compressed = (field & FrameLayout::kCompressedBit) != 0;
        } else if (field != adler32(adler32(0, nullptr, 0), body.data() + 4, static_cast<uInt>(body.size() - 4))) {
            g_logger.traceError("got a network message with invalid checksum, header: {}, size: {}",
                                headerText(lengthField, body, layout.headerSize()), 2 + body.size());
            return frame;
        }
    }

    frame.payload = body.subspan(frame.prefix);
    if (layout.xtea && !decipher(body.subspan(frame.prefix), layout, key, frame.payload)) {
        g_logger.traceError("failed to decrypt message");
        return frame;
    }
    // Measured from the payload's actual start, so it includes the pad count or inner length:
    // after a shared field, 4 + 1 = 5 with blocks and 4 + 2 = 6 with XTEA below 1405.
    frame.prefix = static_cast<size_t>(frame.payload.data() - body.data());

    if (compressed) {
        // The inflated payload has to fit behind the prefix, so the prefix is taken off the room.
        switch (inflater.inflate(frame.payload, room - frame.prefix)) {
        case MessageInflater::Outcome::Inflated:
            frame.payload = inflater.output();
            break;
        case MessageInflater::Outcome::Dropped:
            return frame;
        case MessageInflater::Outcome::Failed:
            g_logger.error("A compressed game message could not be inflated; the connection ends");
            frame.outcome = FrameBody::Outcome::Failed;
            return frame;
        }
    }
    frame.outcome = FrameBody::Outcome::Message;
    return frame;
}
