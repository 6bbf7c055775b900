#pragma once

#include "client/game-objects/creature.h"

#include <memory>

// A creature the server plays to trade and talk with.
class Npc : public Creature
{
public:
    bool isNpc() override { return true; }
};

using NpcPtr = std::shared_ptr<Npc>;
