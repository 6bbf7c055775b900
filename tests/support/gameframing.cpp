/*
 * Builds game frames from payloads and takes them apart again. For sending, body() lays out and
 * pads the payload and enciphers it when xtea is set, then wrap() puts the optional 4-byte field
 * and the length in front. read() undoes these steps in the opposite order. The settings in the
 * struct choose the layout for both directions, and only wrap() changes state, by counting up the
 * sequence.
 */
#include "support/gameframing.h"

namespace {

constexpr uint32_t kDelta = 0x9E3779B9;

uint32_t word(const std::string& bytes, size_t at)
{
    // Starts at the highest byte and shifts down to the lowest, so the bytes 78 56 34 12 give
    // 0x12345678.
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

void putWord(std::string& bytes, size_t at, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

} // namespace

void GameFraming::encipher(std::string& bytes, const std::array<uint32_t, 4>& k)
{
    // Works in place on whole 8-byte blocks; up to 7 bytes left over at the end stay as they are.
    for (size_t at = 0; at + 8 <= bytes.size(); at += 8) {
        uint32_t y = word(bytes, at), z = word(bytes, at + 4), sum = 0;
        for (int cycle = 0; cycle < 32; ++cycle) {
            y += (((z << 4) ^ (z >> 5)) + z) ^ (sum + k[sum & 3]);
            sum += kDelta;
            z += (((y << 4) ^ (y >> 5)) + y) ^ (sum + k[(sum >> 11) & 3]);
        }
        putWord(bytes, at, y);
        putWord(bytes, at + 4, z);
    }
}

void GameFraming::decipher(std::string& bytes, const std::array<uint32_t, 4>& k)
{
    for (size_t at = 0; at + 8 <= bytes.size(); at += 8) {
        // This is kDelta times 32, cut to 32 bits: the value sum has reached when encipher() ends
        // its last cycle.
        uint32_t y = word(bytes, at), z = word(bytes, at + 4), sum = 0xC6EF3720;
        for (int cycle = 0; cycle < 32; ++cycle) {
            // The steps of encipher() backwards: z first, with the sum it was made with, and y
            // only after kDelta is taken off.
            z -= (((y << 4) ^ (y >> 5)) + y) ^ (sum + k[(sum >> 11) & 3]);
            sum -= kDelta;
            y -= (((z << 4) ^ (z >> 5)) + z) ^ (sum + k[sum & 3]);
        }
        putWord(bytes, at, y);
        putWord(bytes, at + 4, z);
    }
}

uint32_t GameFraming::adler32(std::string_view bytes)
{
    uint32_t a = 1, b = 0;
    for (const char c : bytes) {
        // Reducing at every byte keeps both sums below 65521, so each fits its 16-bit half. The
        // single byte 97 gives a = 98 and b = 98, so 0x00620062.
        a = (a + static_cast<uint8_t>(c)) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

std::string GameFraming::le16(uint16_t value)
{
    return {static_cast<char>(value), static_cast<char>(value >> 8)};
}

std::string GameFraming::le32(uint32_t value)
{
    return le16(static_cast<uint16_t>(value)) + le16(value >> 16);
}

std::string GameFraming::body(std::string_view payload) const
{
    std::string part;
    if (blocks()) {
        // The count byte, payload and padding together fill whole blocks: 10 payload bytes get 5
        // of padding, 16 in all, and 7 bytes get none.
        const size_t padding = 7 - payload.size() % 8;
        part = std::string(1, static_cast<char>(padding)) + std::string(payload) + std::string(padding, '\0');
    } else if (xtea) {
        part = le16(static_cast<uint16_t>(payload.size())) + std::string(payload);
        // The outer % 8 adds nothing when the part already fills its blocks; a 5-byte payload
        // makes 7 bytes and gets one zero.
        part += std::string((8 - part.size() % 8) % 8, '\0');
    } else {
        part = std::string(payload);
    }
    if (xtea) encipher(part, key);
    return part;
}

std::string GameFraming::wrap(std::string part, bool compressed)
{
    // The sequence wins when both flags are set. The checksum covers the body as sent, after
    // enciphering.
    if (sequenced)
        part = le32(sequence++ | (compressed ? 0x80000000u : 0u)) + part;
    else if (checksum)
        part = le32(adler32(part)) + part;
    // With blocks the length counts 8-byte units without the 4-byte field, so that field must be
    // present: 4 + 16 bytes give 2.
    const size_t length = blocks() ? (part.size() - 4) / 8 : part.size();
    return le16(static_cast<uint16_t>(length)) + part;
}

std::string GameFraming::frame(std::string_view payload, bool compressed)
{
    return wrap(body(payload), compressed);
}

std::vector<GameFraming::Frame> GameFraming::read(std::string_view bytes) const
{
    std::vector<Frame> frames;
    size_t at = 0;
    while (at + 2 <= bytes.size()) {
        Frame frame;
        frame.lengthField =
            static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
        const size_t size = blocks() ? size_t{frame.lengthField} * 8 + 4 : frame.lengthField;
        if (at + 2 + size > bytes.size()) break;
        std::string part(bytes.substr(at + 2, size));
        at += 2 + size;
        if (sharedField()) {
            // The field lies outside the cipher, so it has to come off before deciphering for the
            // blocks to line up.
            frame.field = word(part, 0);
            part.erase(0, 4);
        }
        if (xtea) decipher(part, key);
        if (blocks()) {
            const size_t padding = static_cast<uint8_t>(part[0]);
            frame.payload = part.substr(1, part.size() - 1 - padding);
        } else if (xtea) {
            // The inner length tells the payload from the zeros that pad it; substr stops at the
            // end of the part if the length is larger.
            const size_t inner = static_cast<uint8_t>(part[0]) | static_cast<uint8_t>(part[1]) << 8;
            frame.payload = part.substr(2, inner);
        } else {
            frame.payload = part;
        }
        frames.push_back(frame);
    }
    return frames;
}
