#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace marlwick::protobuf::appearances {
class SpriteAnimation;
}

// The animation of a frame group as the asset catalogue's appearances describe it: what the animator reads of
// the catalogue's SpriteAnimation message.
struct AppearanceAnimation
{
    enum LoopType : int8_t
    {
        LoopPingPong = -1,
        LoopInfinite = 0,
        LoopCounted = 1
    };

    struct Phase
    {
        uint32_t durationMin{0};
        uint32_t durationMax{0};
    };

    // The message's fields; a loop count only when the message has one.
    static AppearanceAnimation fromMessage(const marlwick::protobuf::appearances::SpriteAnimation& message);

    uint32_t defaultStartPhase{0};
    bool synchronized{false};
    // A message without a loop type reads as back and forth.
    LoopType loopType{LoopPingPong};
    std::optional<uint32_t> loopCount;
    std::vector<Phase> phases;
};
