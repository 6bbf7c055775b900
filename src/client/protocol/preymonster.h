#pragma once

#include "client/game-objects/outfit.h"

#include <string>

// A monster a prey slot hunts or offers, as the server names and dresses it.
struct PreyMonster
{
    std::string name;
    Outfit outfit;
};
