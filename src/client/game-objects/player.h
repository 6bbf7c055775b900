#pragma once

#include "client/game-objects/creature.h"

#include <cstdint>
#include <memory>

// A creature that another person plays.
class Player : public Creature
{
public:
    bool isPlayer() override { return true; }

    // The player's vocation, which the server sends apart from the creature's own vocation byte.
    void setVocation(uint8_t vocation) { m_playerVocation = vocation; }
    uint8_t getVocation() const { return m_playerVocation; }
    bool isMage() const { return m_playerVocation == 3 || m_playerVocation == 4 || m_playerVocation == 13 || m_playerVocation == 14; }
    bool isMonk() const { return m_playerVocation == 5 || m_playerVocation == 15; }

protected:
    uint8_t m_playerVocation{0};
};

using PlayerPtr = std::shared_ptr<Player>;
