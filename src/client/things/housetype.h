#pragma once

#include "client/game-objects/position.h"

#include <cstdint>
#include <string>

// A house of the static data.
struct HouseType
{
    uint32_t id{0};
    std::string name;
    std::string description;
    uint32_t rent{0};
    uint32_t beds{0};
    // Its size in tiles.
    uint32_t sqm{0};
    // A guildhall.
    bool gh{false};
    bool shop{false};
    std::string city;
    Position position;
};
