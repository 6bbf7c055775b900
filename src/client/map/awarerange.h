#pragma once

#include <cstdint>

// How many squares the window the server keeps the client told of reaches west, north, east and south of
// the central position.
struct AwareRange
{
    uint8_t left{0};
    uint8_t top{0};
    uint8_t right{0};
    uint8_t bottom{0};

    constexpr bool operator==(const AwareRange&) const = default;
};
