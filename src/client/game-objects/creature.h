#pragma once

#include "client/game-objects/outfit.h"
#include "client/game-objects/thing.h"
#include "client/game/direction.h"
#include "framework/core/timer.h"

#include <memory>

// A living thing on the map. What the tiles read of it: its outfit, whether others may pass it, and the step
// it is walking from one square to the next.
class Creature : public Thing
{
public:
    bool isCreature() override { return true; }

    const Outfit& getOutfit() const { return m_outfit; }
    // True unless the server marked the creature as blocking.
    bool isPassable() const { return m_passable; }
    Mwk::Direction getDirection() const { return m_direction; }

    bool isWalking() const { return m_walking; }
    const Position& getLastStepFromPosition() const { return m_lastStepFromPosition; }
    const Position& getLastStepToPosition() const { return m_lastStepToPosition; }
    // The part of the current step already walked: 0 at its start, 1 at its end.
    float getStepProgress() const
    {
        if (m_stepDuration == 0) return 1.0f;
        return static_cast<float>(m_walkTimer.ticksElapsed()) / static_cast<float>(m_stepDuration);
    }
    // How far the creature is lifted by the things under it while it walks, in pixels.
    int getDrawElevation() const { return m_drawElevation; }

protected:
    Outfit m_outfit;
    Mwk::Direction m_direction{Mwk::South};
    Position m_lastStepFromPosition;
    Position m_lastStepToPosition;
    Timer m_walkTimer;
    uint16_t m_stepDuration{0};
    int m_drawElevation{0};
    bool m_passable{true};
    bool m_walking{false};
};

using CreaturePtr = std::shared_ptr<Creature>;
