#include "client/game-objects/animator.h"

#include "client/game-objects/animatorappearance.h"
#include "framework/core/resources/filestream.h"
#include "framework/stdext/random.h"

#include <algorithm>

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

uint8_t Animator::firstPhase() const
{
    if (m_startPhase >= 0) return static_cast<uint8_t>(m_startPhase);
    if (m_animationPhases == 0) return 0;
    // The float's rounding may reach the top of the range.
    const int phase = static_cast<int>(stdext::randomFloat(0.0f, static_cast<float>(m_animationPhases)));
    return static_cast<uint8_t>(std::min(phase, m_animationPhases - 1));
}
