#pragma once

#include "client/game-objects/player.h"

#include <cstdint>
#include <deque>
#include <memory>

// The character that this client plays. It steps ahead of the server: each step it takes before the server
// confirms it is queued as the square it leads to.
class LocalPlayer : public Player
{
public:
    bool isLocalPlayer() override { return true; }

    // The square of the newest step walked ahead of the server; its own position while none is queued.
    Position getLastPreWalkPosition() const { return m_preWalks.empty() ? m_position : m_preWalks.back(); }

    // What the information overlay shows under the player's health bar.
    void setMana(uint32_t mana, uint32_t maxMana)
    {
        m_mana = mana;
        m_maxMana = maxMana;
    }
    void setManaShield(uint32_t manaShield, uint32_t maxManaShield)
    {
        m_manaShield = manaShield;
        m_maxManaShield = maxManaShield;
    }
    void setHarmony(uint8_t harmony) { m_harmony = harmony; }
    void setSerene(bool serene) { m_serene = serene; }
    uint32_t getMana() const { return m_mana; }
    uint32_t getMaxMana() const { return m_maxMana; }
    uint32_t getManaShield() const { return m_manaShield; }
    uint32_t getMaxManaShield() const { return m_maxManaShield; }
    uint8_t getHarmony() const { return m_harmony; }
    bool isSerene() const { return m_serene; }

protected:
    size_t getPreWalkQueueSize() const override { return m_preWalks.size(); }

    std::deque<Position> m_preWalks;
    uint32_t m_mana{0};
    uint32_t m_maxMana{0};
    uint32_t m_manaShield{0};
    uint32_t m_maxManaShield{0};
    uint8_t m_harmony{0};
    bool m_serene{false};
};

using LocalPlayerPtr = std::shared_ptr<LocalPlayer>;
