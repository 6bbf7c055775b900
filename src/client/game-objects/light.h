#pragma once

#include <cstdint>

// The light a thing gives: its intensity and a colour index of the 8-bit palette.
struct Light
{
    uint8_t intensity{0};
    uint8_t color{215};

    constexpr bool operator==(const Light&) const = default;
};
