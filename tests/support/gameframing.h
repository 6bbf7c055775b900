#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The game framing as the tests' own server writes and reads it, made from the frame layout tables and the
// XTEA formulas alone (never from the client's classes), so that a misreading on either side shows.
struct GameFraming
{
    struct Frame
    {
        uint32_t field{0};       // the 4-byte sequence or checksum field, when present
        uint16_t lengthField{0}; // the first 2 bytes as sent
        std::string payload;
    };

    uint16_t clientVersion{0};
    bool checksum{false};
    bool sequenced{false};
    bool xtea{false};
    std::array<uint32_t, 4> key{};
    uint32_t sequence{0};

    bool blocks() const { return clientVersion >= 1405; }
    bool sharedField() const { return checksum || sequenced; }

    // One frame as the server sends it; `compressed` sets bit 31 of the sequence field.
    std::string frame(std::string_view payload, bool compressed = false);
    // The encrypted (or plain) part after the shared field, before the field and the length are put on.
    std::string body(std::string_view payload) const;
    // A frame around a body made by hand (a broken one, say): the field and the length field only.
    std::string wrap(std::string body, bool compressed = false);
    // Every whole frame in the bytes, deciphered; the bytes of a cut last frame are left out.
    std::vector<Frame> read(std::string_view bytes) const;

    static void encipher(std::string& bytes, const std::array<uint32_t, 4>& key);
    static void decipher(std::string& bytes, const std::array<uint32_t, 4>& key);
    static uint32_t adler32(std::string_view bytes);
    static std::string le16(uint16_t value);
    static std::string le32(uint32_t value);
};
