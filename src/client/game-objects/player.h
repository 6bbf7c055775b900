#pragma once

#include "client/game-objects/creature.h"

#include <cstdint>
#include <memory>

// A creature that another person plays.
class Player : public Creature
{
public:
    bool isPlayer() override { return true; }

    // The vocation the player object keeps for itself, apart from the creature's own byte: the information
    // drawing asks it whether the bars show mana.
    uint8_t getVocation() const { return m_playerVocation; }
    // Tells "onVocationChange"(new, old) when it changes.
    void setVocation(uint8_t vocation);
    bool isMage() const;
    bool isMonk() const;

private:
    uint8_t m_playerVocation{0};
};

using PlayerPtr = std::shared_ptr<Player>;
