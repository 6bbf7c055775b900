#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// The animation of a frame group as the asset catalogue's appearances describe it. The appearances loader
// fills it from the catalogue's SpriteAnimation message; the animator reads nothing else of the message.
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

    uint32_t defaultStartPhase{0};
    bool synchronized{false};
    // A message without a loop type reads as back and forth.
    LoopType loopType{LoopPingPong};
    std::optional<uint32_t> loopCount;
    std::vector<Phase> phases;
};
