#pragma once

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
