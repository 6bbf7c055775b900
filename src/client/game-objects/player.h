#pragma once

#include "client/game-objects/creature.h"

#include <memory>

// A creature that another person plays.
class Player : public Creature
{
public:
    bool isPlayer() override { return true; }
};

using PlayerPtr = std::shared_ptr<Player>;
