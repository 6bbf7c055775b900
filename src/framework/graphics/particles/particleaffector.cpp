/*
 * Steers a system's particles by rewriting their velocity, not their position. load draws the
 * random times and reads the forces; then, in each step, update moves an affector's own clock on
 * once and updateParticle bends the particles one by one, doing nothing until that clock has made
 * the affector active. Both kinds work on velocities whose y points up.
 */
#include "framework/graphics/particles/particleaffector.h"

#include "framework/core/markup/mwmlnode.h"
#include "framework/graphics/particles/particle.h"
#include "framework/graphics/particles/particlebounds.h"
#include "framework/stdext/random.h"

#include <cmath>

void ParticleAffector::load(const MWMLNodePtr& node)
{
    float minDelay = 0.0f, maxDelay = 0.0f;
    float minDuration = -1.0f, maxDuration = -1.0f;
    for (const MWMLNodePtr& child : node->children()) {
        const std::string tag = child->tag();
        if (const auto targets = particles::boundTargetsOf(tag, "delay"); targets.any())
            targets.set(child->value<float>(), minDelay, maxDelay);
        else if (const auto durationTargets = particles::boundTargetsOf(tag, "duration"); durationTargets.any())
            durationTargets.set(child->value<float>(), minDuration, maxDuration);
    }
    m_delay = stdext::randomFloat(minDelay, maxDelay);
    m_duration = stdext::randomFloat(minDuration, maxDuration);
}

void ParticleAffector::update(float elapsed)
{
    // Both tests use the age before this step. The end is tested first, so a duration of 0
    // finishes without ever becoming active; with a delay of 0 the first update still leaves the
    // affector inactive.
    if (m_duration >= 0.0f && m_elapsed >= m_duration + m_delay) {
        m_finished = true;
        return;
    }
    if (!m_active && m_elapsed > m_delay) m_active = true;
    m_elapsed += elapsed;
}

void GravityAffector::load(const MWMLNodePtr& node)
{
    ParticleAffector::load(node);
    // With y pointing up, 270 degrees gives about (0, -1), straight down.
    float angle = 270.0f * particles::kRadiansPerDegree;
    m_gravity = 9.8f;
    for (const MWMLNodePtr& child : node->children()) {
        const std::string tag = child->tag();
        if (tag == "angle")
            angle = child->value<float>() * particles::kRadiansPerDegree;
        else if (tag == "gravity")
            m_gravity = child->value<float>();
    }
    m_direction = PointF(std::cos(angle), std::sin(angle));
}

void GravityAffector::updateParticle(Particle& particle, float elapsed) const
{
    if (!isActive()) return;
    const float pull = m_gravity * elapsed;
    particle.setVelocity(particle.getVelocity() + m_direction * pull);
}

void AttractionAffector::load(const MWMLNodePtr& node)
{
    ParticleAffector::load(node);
    m_acceleration = 32.0f;
    m_velocityReductionPercent = 0.0f;
    m_repelish = false;
    for (const MWMLNodePtr& child : node->children()) {
        const std::string tag = child->tag();
        if (tag == "position")
            m_position = child->value<Point>();
        else if (tag == "acceleration")
            m_acceleration = child->value<float>();
        else if (tag == "velocity-reduction-percent")
            m_velocityReductionPercent = child->value<float>();
        else if (tag == "repelish")
            m_repelish = child->value<bool>();
    }
}

void AttractionAffector::updateParticle(Particle& particle, float elapsed) const
{
    if (!isActive()) return;
    const PointF& at = particle.getPosition();
    const float dx = static_cast<float>(m_position.x) - at.x;
    // The y of velocities points up, the y of positions down.
    const float dy = at.y - static_cast<float>(m_position.y);
    const float distance = std::sqrt(dx * dx + dy * dy);
    // Dividing by 0 below would turn the velocity into NaN; a particle exactly on the point is
    // neither pulled nor braked.
    if (distance == 0.0f) return;

    const float sign = m_repelish ? -1.0f : 1.0f;
    // For dx 30 and dy 40 the distance is 50; an acceleration of 32 over 0.5 s adds 30 / 50 * 32 *
    // 0.5 = 9.6 to x and 12.8 to y. A reduction of 50 percent then takes 50 / 100 * 0.5, a
    // quarter, of the new speed: from rest, x ends at 7.2.
    const auto pulled = [&](float speed, float towards) {
        speed += sign * (towards / distance * m_acceleration * elapsed);
        return speed - speed * m_velocityReductionPercent / 100.0f * elapsed;
    };
    particle.setVelocity(PointF(pulled(particle.getVelocity().x, dx), pulled(particle.getVelocity().y, dy)));
}
