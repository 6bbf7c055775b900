#pragma once

#include "client/game-objects/creature.h"

#include <memory>

// A creature the server plays to fight.
class Monster : public Creature
{
public:
    bool isMonster() override { return true; }
};

using MonsterPtr = std::shared_ptr<Monster>;
