#pragma once

#include <cstdint>

// Which frame layout the game framing uses and how many header bytes a received frame puts before the
// header space's end, from the client version and the three switches of the conversation.
struct FrameLayout
{
    static constexpr uint16_t kBlockLayoutVersion = 1405;
    static constexpr uint16_t kWorldNameVersion = 1200;
    static constexpr uint32_t kCompressedBit = 0x80000000;

    uint16_t clientVersion{0};
    bool checksum{false};
    bool sequenced{false};
    bool xtea{false};

    // From 1405 the length field counts 8-byte blocks and a pad count precedes the payload.
    bool blocks() const { return clientVersion >= kBlockLayoutVersion; }
    // The 4-byte field is there when either switch that fills it is on.
    bool sharedField() const { return checksum || sequenced; }
    // The length field, the shared field and, below 1405 with XTEA, the inner length; from 1405 the pad count.
    uint16_t headerSize() const
    {
        const uint16_t field = sharedField() ? 4 : 0;
        if (blocks()) return static_cast<uint16_t>(2 + field + 1);
        return static_cast<uint16_t>(2 + field + (xtea ? 2 : 0));
    }
};
