#pragma once

#include "framework/core/resources/declarations.h"

#include <cstdint>
#include <vector>

struct AppearanceAnimation;

// The timing of an animated frame group of a thing type: its phases with their shortest and longest
// durations, how they repeat and where they start. Made and filled once by the thing-type loaders; the
// phase to draw at a moment is the game objects' part.
class Animator
{
public:
    struct PhaseDuration
    {
        uint16_t minimum{0};
        uint16_t maximum{0};
        constexpr bool operator==(const PhaseDuration&) const = default;
    };

    // From the older thing-type file, after the caller read the phase count: the synchronous byte (0 means
    // asynchronous), the loop count, the start phase and each phase's minimum and maximum milliseconds.
    void unserialize(int animationPhases, const FileStreamPtr& stream);
    void unserializeAppearance(const AppearanceAnimation& animation);

    int getAnimationPhases() const { return m_animationPhases; }
    // Negative: back and forth; 0: forever; n: n passes.
    int8_t getLoopCount() const { return m_loopCount; }
    int32_t getAssetLoopCount() const { return m_assetLoopCount; }
    int8_t getStartPhase() const { return m_startPhase; }
    bool isAsync() const { return m_async; }
    uint8_t getPhase() const { return m_phase; }
    const std::vector<PhaseDuration>& getPhaseDurations() const { return m_phaseDurations; }

private:
    // The start phase, or a random one when it is negative.
    uint8_t firstPhase() const;

    int8_t m_startPhase{0};
    int8_t m_loopCount{0};
    int32_t m_assetLoopCount{1};
    uint8_t m_phase{0};
    uint16_t m_animationPhases{0};
    bool m_async{false};
    std::vector<PhaseDuration> m_phaseDurations;
};
