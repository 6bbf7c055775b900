#pragma once

#include "client/game-objects/animator.h"
#include "client/game-objects/animatorappearance.h"

#include <cstdint>
#include <vector>

// Builds animators of given timings and reads and sets their running state, so that a test can start an
// animation at a chosen place of its cycle.
class AnimatorPeer
{
public:
    explicit AnimatorPeer(Animator& animator) : m_animator(animator) {}

    // An animator as the catalogue reader makes it; loopCount is the loop type (-1, 0 or 1) or a pass count.
    static void fill(Animator& animator, const std::vector<Animator::PhaseDuration>& durations, bool synchronized,
                     int8_t loopCount, int8_t startPhase = 0)
    {
        AppearanceAnimation animation;
        animation.synchronized = synchronized;
        animation.loopType = AppearanceAnimation::LoopInfinite;
        for (const Animator::PhaseDuration& duration : durations)
            animation.phases.push_back({duration.minimum, duration.maximum});
        animation.defaultStartPhase = static_cast<uint32_t>(static_cast<uint8_t>(startPhase));
        animator.unserializeAppearance(animation);
        animator.m_loopCount = loopCount;
    }

    // The phase now shown, with its milliseconds left, as of the frame-clock time of the last update.
    AnimatorPeer& state(uint8_t phase, uint16_t phaseDuration, int64_t lastPhaseTicks)
    {
        m_animator.m_phase = phase;
        m_animator.m_phaseDuration = phaseDuration;
        m_animator.m_lastPhaseTicks = lastPhaseTicks;
        return *this;
    }
    int phase() const { return m_animator.m_phase; }
    int phaseDuration() const { return m_animator.m_phaseDuration; }
    int64_t lastPhaseTicks() const { return m_animator.m_lastPhaseTicks; }
    int drawDuration(int phase) const { return m_animator.getPhaseDuration(phase); }
    int startPhase() const { return m_animator.firstPhase(); }

private:
    Animator& m_animator;
};
