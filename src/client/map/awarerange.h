#pragma once

#include <cstdint>

// How many squares around the central position the client keeps, or a view shows, on each side.
struct AwareRange
{
    uint8_t left{0};
    uint8_t top{0};
    uint8_t right{0};
    uint8_t bottom{0};

    constexpr bool operator==(const AwareRange&) const = default;
};
