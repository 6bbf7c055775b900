#include "client/game-objects/animator.h"

#include "client/game-objects/animatorappearance.h"
#include "framework/core/clock.h"
#include "framework/core/resources/filestream.h"
#include "framework/core/timer.h"
#include "framework/stdext/random.h"

#include <algorithm>
#include <mutex>

void Animator::unserialize(int animationPhases, const FileStreamPtr& stream)
{
    m_animationPhases = static_cast<uint16_t>(animationPhases);
    m_async = stream->getU8() == 0;
    m_loopCount = static_cast<int8_t>(stream->get32());
    m_startPhase = stream->get8();
    m_phaseDurations.clear();
    for (int i = 0; i < animationPhases; ++i) {
        const auto minimum = static_cast<uint16_t>(stream->getU32());
        const auto maximum = static_cast<uint16_t>(stream->getU32());
        m_phaseDurations.push_back({minimum, maximum});
    }
    m_phase = firstPhase();
}

void Animator::unserializeAppearance(const AppearanceAnimation& animation)
{
    m_animationPhases = static_cast<uint16_t>(animation.phases.size());
    m_async = !animation.synchronized;
    m_loopCount = animation.loopType;
    m_assetLoopCount = static_cast<int32_t>(animation.loopCount.value_or(0));
    m_startPhase = static_cast<int8_t>(animation.defaultStartPhase);
    m_phaseDurations.clear();
    for (const AppearanceAnimation::Phase& phase : animation.phases)
        m_phaseDurations.push_back(
            {static_cast<uint16_t>(phase.durationMin), static_cast<uint16_t>(phase.durationMax)});

    // A phase of no duration would never be shown: it takes the first real duration, or 1 ms when none has one.
    constexpr PhaseDuration kNone{0, 0};
    const auto real = std::find_if(m_phaseDurations.begin(), m_phaseDurations.end(),
                                   [&](const PhaseDuration& duration) { return duration != kNone; });
    const PhaseDuration fill = real == m_phaseDurations.end() ? PhaseDuration{1, 1} : *real;
    std::replace(m_phaseDurations.begin(), m_phaseDurations.end(), kNone, fill);
    m_phase = firstPhase();
}

int Animator::getPhase()
{
    // The pool-recording threads ask while the logic thread does: the shared state moves under one lock.
    std::lock_guard lock(m_lock);
    const int64_t now = g_clock.millis();
    if (now == m_lastPhaseTicks || m_isComplete) return m_phase;

    const auto elapsed = static_cast<int32_t>(now - m_lastPhaseTicks);
    if (elapsed < m_phaseDuration) {
        m_phaseDuration = static_cast<uint16_t>(m_phaseDuration - elapsed);
    } else {
        const int next = m_loopCount < 0 ? getPingPongPhase() : getLoopPhase();
        if (next == m_phase) {
            m_isComplete = true;
        } else {
            // The overshoot is taken from the next phase.
            const int64_t remaining = int64_t{getPhaseDuration(next)} + m_phaseDuration - elapsed;
            if (remaining < 0 && !m_async) {
                calculateSynchronous();
            } else {
                m_phase = static_cast<uint8_t>(next);
                m_phaseDuration = static_cast<uint16_t>(std::max<int64_t>(remaining, 0));
            }
        }
    }
    m_lastPhaseTicks = now;
    return m_phase;
}

int Animator::getPhaseAt(Timer& timer, float speed) const
{
    // Also NaN: a stopped or undefined speed stays on the first phase, and the caller's timer runs on.
    if (!(speed > 0.0f)) return 0;
    const int64_t elapsed = timer.ticksElapsed();
    const int phases = std::min<int>(m_animationPhases, static_cast<int>(m_phaseDurations.size()));
    int end = 0;
    for (int i = 0; i < phases; ++i) {
        end = static_cast<int>(static_cast<float>(m_phaseDurations[i].maximum) / speed + static_cast<float>(end));
        if (end > elapsed) return i;
    }
    timer.restart();
    return m_animationPhases - 1;
}

int32_t Animator::getTotalDuration() const
{
    // Summed in 32 bits: a few long phases pass 65,535 ms.
    int32_t total = 0;
    for (const PhaseDuration& duration : m_phaseDurations)
        total += duration.maximum;
    return total * std::max<int32_t>(m_loopCount, 1);
}

int Animator::getPhaseDuration(int phase) const
{
    const PhaseDuration& duration = m_phaseDurations.at(static_cast<size_t>(phase));
    if (duration.minimum == duration.maximum) return duration.minimum;
    return stdext::random_range(duration.minimum, duration.maximum);
}

uint8_t Animator::firstPhase() const
{
    if (m_startPhase >= 0 || m_animationPhases == 0) return static_cast<uint8_t>(std::max<int8_t>(m_startPhase, 0));
    return static_cast<uint8_t>(stdext::random_range(0, m_animationPhases - 1));
}

int Animator::getLoopPhase()
{
    if (m_phase + 1 < m_animationPhases) return m_phase + 1;
    if (m_loopCount == 0) return 0;
    if (m_currentLoop < m_loopCount - 1) {
        ++m_currentLoop;
        return 0;
    }
    return m_phase;
}

int Animator::getPingPongPhase()
{
    // One phase has nowhere to turn to.
    if (m_animationPhases < 2) return m_phase;
    const int step = m_isGoingBack ? -1 : 1;
    const int next = m_phase + step;
    if (next >= 0 && next < m_animationPhases) return next;
    m_isGoingBack = !m_isGoingBack;
    return m_phase - step;
}

void Animator::calculateSynchronous()
{
    const int64_t now = g_clock.millis();
    m_lastPhaseTicks = now;
    int64_t total = 0;
    for (int i = 0; i < static_cast<int>(m_phaseDurations.size()); ++i)
        total += getPhaseDuration(i);
    // Phases of no duration have no cycle to keep in step with: the current phase stays.
    if (total == 0) return;

    const int64_t offset = now % total;
    int64_t start = 0;
    for (int i = 0; i < static_cast<int>(m_phaseDurations.size()); ++i) {
        // Drawn anew: a random duration may differ from the one summed, and then no phase may match.
        const int duration = getPhaseDuration(i);
        if (start <= offset && offset < start + duration) {
            m_phase = static_cast<uint8_t>(i);
            m_phaseDuration = static_cast<uint16_t>(start + duration - offset);
            return;
        }
        start += duration;
    }
}
