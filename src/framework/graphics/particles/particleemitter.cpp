/*
 * Turns elapsed time into numbered bursts, and each burst into particles of its system. load
 * resolves the type; update works out how many bursts are due by now and calls emitBurst for those
 * not yet emitted. The system's getRoom caps each burst, addParticle uses that room up, and births
 * that find none go to dropParticles to be reported.
 */
#include "framework/graphics/particles/particleemitter.h"

#include "framework/core/markup/mwmlnode.h"
#include "framework/graphics/particles/particle.h"
#include "framework/graphics/particles/particlebounds.h"
#include "framework/graphics/particles/particlemanager.h"
#include "framework/graphics/particles/particlesystem.h"
#include "framework/graphics/particles/particletype.h"
#include "framework/stdext/exception.h"
#include "framework/stdext/random.h"

#include <algorithm>
#include <cmath>

void ParticleEmitter::load(const MWMLNodePtr& node)
{
    for (const MWMLNodePtr& child : node->children()) {
        const std::string tag = child->tag();
        if (tag == "position")
            m_position = child->value<Point>();
        else if (tag == "duration")
            m_duration = child->value<float>();
        else if (tag == "delay")
            m_delay = child->value<float>();
        else if (tag == "burst-rate")
            m_burstRate = child->value<float>();
        else if (tag == "burst-count")
            m_burstCount = child->value<int>();
        else if (tag == "particle-type")
            m_particleType = g_particles.getParticleType(child->value<std::string>());
    }
    // An undefined name was looked up as null. The pointer is kept from here on, so a later
    // definition of the same name reaches only emitters loaded after it.
    if (!m_particleType) throw stdext::exception("emitter didn't provide a valid particle type");
}

void ParticleEmitter::update(float elapsed, ParticleSystem& system)
{
    m_elapsed += elapsed;
    // Tested before any emission, so the step that reaches the end emits nothing, even if bursts
    // were due. With delay 0.5 and duration 1 that is the first step at 1.5 s or later.
    if (m_duration > 0.0f && m_elapsed >= m_duration + m_delay) {
        m_finished = true;
        return;
    }
    if (!m_active) {
        if (m_elapsed <= m_delay) return;
        m_active = true;
    }

    // Bursts missed by a long step all come out in this one. A rate may ask for billions of them: bursts of no
    // particles are skipped without a walk through them.
    const int nextBurst = particles::truncateToInt(std::floor((m_elapsed - m_delay) * m_burstRate) + 1.0f);
    // Bursts count from 0 and nextBurst is one past the last one due: at rate 2, 0.6 s after the
    // delay, floor(1.2) + 1 = 2, so bursts 0 and 1 are due.
    for (int burst = m_currentBurst; burst < nextBurst && burstSize() > 0; ++burst) {
        if (system.getRoom() == 0) {
            system.dropParticles(static_cast<size_t>(nextBurst - burst) * burstSize());
            break;
        }
        emitBurst(system);
    }
    // Moves on past refused bursts too, so they are not made up once room returns.
    m_currentBurst = nextBurst;
}

void ParticleEmitter::emitBurst(ParticleSystem& system) const
{
    const ParticleType& type = *m_particleType;
    const float radius = stdext::randomFloat(type.minPositionRadius, type.maxPositionRadius);
    const float angle = stdext::randomFloat(type.minPositionAngle, type.maxPositionAngle);
    // Added in 64 bits, since a position near the int limits would overflow before the clamp could
    // act.
    const Point spawn(
        particles::clampCoordinate(int64_t{m_position.x} + particles::truncateToCoordinate(std::cos(angle) * radius)),
        particles::clampCoordinate(int64_t{m_position.y} + particles::truncateToCoordinate(std::sin(angle) * radius)));

    const auto scaled = [](const Size& size, float factor) {
        return Size(particles::truncateToCoordinate(static_cast<float>(size.width()) * factor),
                    particles::truncateToCoordinate(static_cast<float>(size.height()) * factor));
    };
    // With a burst of 32 and room for 10, 10 are born and 22 are reported below.
    const size_t count = std::min(burstSize(), system.getRoom());
    for (size_t i = 0; i < count; ++i) {
        const float life = stdext::randomFloat(type.minDuration, type.maxDuration);
        const float speed = stdext::randomFloat(type.minVelocity, type.maxVelocity);
        const float speedAngle = stdext::randomFloat(type.minVelocityAngle, type.maxVelocityAngle);
        const float accel = stdext::randomFloat(type.minAcceleration, type.maxAcceleration);
        const float accelAngle = stdext::randomFloat(type.minAccelerationAngle, type.maxAccelerationAngle);
        const float multiplier = stdext::randomFloat(type.minSizeMultiplier, type.maxSizeMultiplier);
        system.addParticle(Particle(spawn, scaled(type.startSize, multiplier), scaled(type.finalSize, multiplier),
                                    PointF(std::cos(speedAngle) * speed, std::sin(speedAngle) * speed),
                                    PointF(std::cos(accelAngle) * accel, std::sin(accelAngle) * accel), life,
                                    m_particleType));
    }
    // After the births, so that the report names the limit that is now full.
    system.dropParticles(burstSize() - count);
}
