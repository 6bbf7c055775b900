#pragma once

#include <cstddef>
#include <cstdint>

// The five draw pools, in drawing order; LAST counts them and means that no pool is selected.
enum class DrawPoolType : uint8_t
{
    MAP,
    CREATURE_INFORMATION,
    LIGHT,
    FOREGROUND_MAP,
    FOREGROUND,
    LAST
};

inline constexpr size_t kDrawPoolCount = static_cast<size_t>(DrawPoolType::LAST);

// The layer within one pool that drawing code records into; a later order is drawn over an earlier one,
// whatever the sequence of recording.
enum class DrawOrder : uint8_t
{
    FIRST,
    SECOND,
    THIRD,
    FOURTH,
    FIFTH,
};

inline constexpr size_t kDrawOrderCount = 5;
