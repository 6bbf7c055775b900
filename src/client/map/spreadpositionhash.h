#pragma once

#include "client/game-objects/position.h"

#include <cstddef>
#include <cstdint>
#include <functional>

// The position hash multiplied out over the whole word, for abseil's flat maps: they take the probe group and
// the tag from the low bits, where the plain hash of neighbouring squares barely differs.
struct SpreadPositionHash
{
    size_t operator()(const Position& position) const noexcept
    {
        const uint64_t hash = std::hash<Position>{}(position) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(hash ^ (hash >> 32));
    }
};
