#pragma once

#include "framework/geometry/point.h"
#include "framework/graphics/particles/declarations.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

class MWMLNode;
class ParticleSystem;
using MWMLNodePtr = std::shared_ptr<MWMLNode>;

// Spawns particles of one type in bursts: the first in the first step after its delay, then one every
// 1 / burst rate seconds, until its duration (when above 0) has passed after the delay. The particles of a
// burst share one spawn point near the emitter's position.
class ParticleEmitter
{
public:
    // Throws when the node names no particle type that is defined.
    void load(const MWMLNodePtr& node);
    void update(float elapsed, ParticleSystem& system);

    bool hasFinished() const { return m_finished; }

private:
    void emitBurst(ParticleSystem& system) const;
    size_t burstSize() const { return static_cast<size_t>(std::max(m_burstCount, 0)); }

    Point m_position;
    float m_duration = -1.0f;
    float m_delay = 0.0f;
    float m_elapsed = 0.0f;
    float m_burstRate = 1.0f;
    int32_t m_currentBurst = 0;
    int32_t m_burstCount = 32;
    bool m_finished = false;
    bool m_active = false;
    ParticleTypePtr m_particleType;
};
