#pragma once

#include "client/game-objects/outfit.h"

#include <cstdint>
#include <string>

// A creature race of the static data.
struct RaceType
{
    uint32_t raceId{0};
    std::string name;
    Outfit outfit;
    bool boss{false};
};
