#pragma once

#include "framework/app/spinlock.h"
#include "framework/core/resources/declarations.h"

#include <atomic>
#include <cstdint>
#include <vector>

struct AppearanceAnimation;
class Timer;

// The timing of an animated frame group of a thing type: its phases with their shortest and longest
// durations, how they repeat (passes, forever or back and forth) and where they start. Made and filled once by
// the thing-type loaders. Every thing of the type shares it: getPhase moves the one phase that they all show
// along the frame clock, while getPhaseAt answers for a timer of the caller's own.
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
    // asynchronous), the loop count, the start phase and each phase's minimum and maximum milliseconds. A
    // short file raises the stream's "read failed".
    void unserialize(int animationPhases, const FileStreamPtr& stream);
    // Phases of no duration take the first real one, or 1 ms when none has one.
    void unserializeAppearance(const AppearanceAnimation& animation);

    // The phase to draw at the frame clock's time. A synchronous animator that falls behind by more than a
    // phase jumps to where the clock's time lies in its cycle, so every type shows the same place of it.
    // Safe from the threads that record draw pools at once: its update runs under a lock of its own, and a
    // second call at the same clock time answers without taking it.
    int getPhase();
    // The phase after the timer's elapsed time at that speed (2 runs twice as fast); once the last phase has
    // run through it restarts the timer and answers the last phase. A speed of 0 or less answers phase 0.
    int getPhaseAt(Timer& timer, float speed) const;
    // The longest run in milliseconds: the phases' maxima times the passes (one pass for forever and back and
    // forth).
    int32_t getTotalDuration() const;

    int getAnimationPhases() const { return m_animationPhases; }
    // Negative: back and forth; 0: forever; n: n passes.
    int8_t getLoopCount() const { return m_loopCount; }
    int32_t getAssetLoopCount() const { return m_assetLoopCount; }
    int8_t getStartPhase() const { return m_startPhase; }
    // Milliseconds left in the phase now shown.
    uint16_t getCurrentPhaseDuration() const { return m_phaseDuration; }
    bool isAsync() const { return m_async; }
    bool isComplete() const { return m_isComplete.load(std::memory_order_acquire); }
    const std::vector<PhaseDuration>& getPhaseDurations() const { return m_phaseDurations; }

private:
    friend class AnimatorPeer;

    // A phase's duration: its minimum, or a uniform draw from minimum to maximum.
    int getPhaseDuration(int phase) const;
    // The start phase, or a random one when it is negative.
    uint8_t firstPhase() const;
    // The phase after the current one, counting passes; the current one when the last pass has ended.
    int getLoopPhase();
    // The next phase back and forth, turning at either end without showing the end phase twice.
    int getPingPongPhase();
    // Places the animation where the frame clock's time falls in its cycle.
    void calculateSynchronous();

    int8_t m_startPhase{0};
    int8_t m_loopCount{0};
    int32_t m_assetLoopCount{1};
    uint8_t m_currentLoop{0};
    std::atomic<uint8_t> m_phase{0};
    uint16_t m_phaseDuration{0};
    uint16_t m_animationPhases{0};
    std::atomic<bool> m_isComplete{false};
    bool m_async{false};
    std::vector<PhaseDuration> m_phaseDurations;
    bool m_isGoingBack{false};
    // Stored last of an update, so that a reader that sees this time also sees the phase of it.
    std::atomic<int64_t> m_lastPhaseTicks{0};
    SpinLock m_lock;
};
