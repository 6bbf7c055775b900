#pragma once

#include "framework/net/framelayout.h"
#include "framework/net/messageinflater.h"
#include "framework/net/xtea.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// What a received frame's length field announces: the bytes of the body still to read. 32 bits: 65,535
// blocks are far more than a frame may carry, and 16 bits would wrap them into a short read.
uint32_t frameBodyLength(const FrameLayout& layout, uint16_t lengthField);

// One received frame's body taken apart in place: the shared field checked, the XTEA part deciphered and
// its padding cut off, a compressed payload inflated. Each refusal is logged.
struct FrameBody
{
    enum class Outcome
    {
        Message,
        // This frame is lost; the conversation goes on with the next one.
        Dropped,
        // The conversation cannot go on (the deflate stream is broken, or the result does not fit).
        Failed
    };
    Outcome outcome{Outcome::Dropped};
    // The fields before the payload: they stay in the message, already read.
    size_t prefix{0};
    std::span<const uint8_t> payload;
};

// `lengthField` is the frame's first two bytes, for the log; `room` is the space the input buffer has from
// the body's start on.
FrameBody readFrameBody(std::span<uint8_t> body, std::array<uint8_t, 2> lengthField, const FrameLayout& layout,
                        const xtea::Key& key, MessageInflater& inflater, size_t room);
