#include "client/game-objects/creature.h"
#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/things/thingtypemanager.h"
#include "framework/app/eventdispatcher.h"

#include <algorithm>
#include <cmath>

void Creature::updateWalkAnimation()
{
    if (!m_outfit.isCreature()) return;

    const ThingType* type =
        m_outfit.hasMount() ? g_things.getRawThingType(m_outfit.getMount(), ThingCategoryCreature) : getThingType();
    int phases = type ? type->getAnimationPhases() : 0;
    const bool enhanced = g_game.getFeature(Mwk::GameThingAnimators);
    // Phase 0 is the standing frame unless the animations are enhanced.
    if (!enhanced && phases > 2) --phases;
    if (phases == 0) return;

    const int64_t elapsed = m_walkTimer.ticksElapsed();
    // The step reached its square before its time ran out (a diagonal step): stand.
    if (elapsed < getStepDuration(false) && m_walkedPixels == g_gameConfig.getSpriteSize()) {
        m_walkAnimationPhase = 0;
        return;
    }

    const uint16_t stepDuration = getStepDuration(true);
    if (stepDuration != 0 && elapsed >= 0) {
        const float progress = static_cast<float>(elapsed) / static_cast<float>(stepDuration);
        m_walkAnimationPhase = static_cast<uint8_t>(static_cast<int>(std::min(progress, 0.999f) * phases) + 1);
        return;
    }

    // Without a step duration the legs move on by time.
    int minDelay = 20;
    int animDelay = phases;
    if (enhanced && phases > 2) {
        minDelay = 30;
        animDelay = static_cast<int>(phases / 1.5);
    }
    const int maxDelay = phases > 2 ? 80 : 205;
    const int walkSpeed = m_walkingAnimationSpeed != 0 ? m_walkingAnimationSpeed : lastStepCachedDuration();
    const int footDelay = std::clamp(walkSpeed / animDelay, minDelay, maxDelay);
    if (m_footTimer.ticksElapsed() >= footDelay) {
        m_walkAnimationPhase = m_walkAnimationPhase >= phases ? 1 : m_walkAnimationPhase + 1;
        m_footTimer.restart();
    }
}

void Creature::setStaticWalking(uint16_t speed)
{
    if (!canDraw(Color::white)) return;
    cancelWalkUpdate();
    m_walkingAnimationSpeed = speed;
    if (speed == 0) {
        m_walkAnimationPhase = 0;
        return;
    }
    const int interval = std::min(speed / g_gameConfig.getSpriteSize(), 16);
    m_walkUpdateEvent = g_dispatcher.cycleEvent(
        [self = asCreature()] {
            // Only this event still holds the creature: it is gone, and so is the animation.
            if (self.use_count() == 1) {
                self->cancelWalkUpdate();
                return;
            }
            self->updateWalkAnimation();
        },
        interval);
}
