/*
 * Advances a system in fixed steps, however irregularly update is called. Each step lets the
 * emitters add particles first, then ages the affectors, then bends and moves the particles, so a
 * newborn already moves in the step of its birth. While steps run, m_budget ties the emitters'
 * calls to addParticle, getRoom and dropParticles to the shared limits; outside them only the
 * system's own limit holds.
 */
#include "framework/graphics/particles/particlesystem.h"

#include "framework/core/clock.h"
#include "framework/core/logger.h"
#include "framework/core/markup/mwmlnode.h"
#include "framework/render/drawpool/drawpoolmanager.h"

#include <algorithm>

ParticleSystem::ParticleSystem() : m_lastUpdateMicros(g_clock.micros()) {}

void ParticleSystem::load(const MWMLNodePtr& node)
{
    for (const MWMLNodePtr& child : node->children()) {
        const std::string tag = child->tag();
        if (tag == "Emitter") {
            ParticleEmitter emitter;
            emitter.load(child);
            m_emitters.push_back(std::move(emitter));
            continue;
        }
        if (tag.find("Affector") == std::string::npos) continue;
        std::unique_ptr<ParticleAffector> affector;
        if (tag == "GravityAffector")
            affector = std::make_unique<GravityAffector>();
        else if (tag == "AttractionAffector")
            affector = std::make_unique<AttractionAffector>();
        if (!affector) continue;
        affector->load(child);
        m_affectors.push_back(std::move(affector));
    }
}

void ParticleSystem::update(ParticleBudget& budget)
{
    const int64_t now = g_clock.micros();
    const int64_t passed = now - m_lastUpdateMicros;
    // m_lastUpdateMicros stays as it is, so short intervals add up until they make a step.
    if (passed < kStepMicros) return;
    // Affectors alone keep nothing moving.
    if (m_particles.empty() && m_emitters.empty()) {
        m_finished = true;
        return;
    }

    // Carries the remainder over: were a step 10 long, 25 passed would make 2 steps and leave 5
    // for the next update. Steps above the maximum are given up, not caught up later.
    m_lastUpdateMicros = now - passed % kStepMicros;
    m_budget = &budget;
    for (int64_t steps = std::min(passed / kStepMicros, kMaxStepsPerUpdate); steps > 0; --steps)
        step();
    // The budget is a local of the effect's update, so the pointer must not be kept after the
    // steps.
    m_budget = nullptr;
    g_drawPool.repaint(DrawPoolType::FOREGROUND);
}

void ParticleSystem::addParticle(Particle&& particle)
{
    m_particles.push_back(std::move(particle));
    if (m_budget) m_budget->add(1);
}

size_t ParticleSystem::getRoom() const
{
    const size_t own = kMaxParticles - std::min(m_particles.size(), kMaxParticles);
    return m_budget ? std::min(own, m_budget->getRoom()) : own;
}

void ParticleSystem::step()
{
    std::erase_if(m_emitters, [](const ParticleEmitter& emitter) { return emitter.hasFinished(); });
    for (ParticleEmitter& emitter : m_emitters)
        emitter.update(kStepSeconds, *this);

    std::erase_if(m_affectors, [](const auto& affector) { return affector->hasFinished(); });
    for (const auto& affector : m_affectors)
        affector->update(kStepSeconds);

    // Finished particles leave in creation order; the rest take every affector, finished or not, then move.
    size_t kept = 0;
    for (size_t i = 0; i < m_particles.size(); ++i) {
        // Survivors close the gaps in place: of A B C D with B finished, C moves to slot 1 and D
        // to slot 2, and the tail is erased after the loop. A particle that finishes in its update
        // below stays, and counts as live, until the next step.
        if (m_particles[i].hasFinished()) continue;
        Particle& particle = m_particles[i];
        for (const auto& affector : m_affectors)
            affector->updateParticle(particle, kStepSeconds);
        particle.update(kStepSeconds);
        if (kept != i) m_particles[kept] = std::move(particle);
        ++kept;
    }
    if (m_budget) m_budget->remove(m_particles.size() - kept);
    m_particles.erase(m_particles.begin() + static_cast<std::ptrdiff_t>(kept), m_particles.end());
}

void ParticleSystem::dropParticles(size_t count)
{
    if (count == 0) return;
    // Below the system's own limit the refusal came from the budget, which then names the level
    // that is full.
    if (m_particles.size() < kMaxParticles) {
        if (m_budget) m_budget->drop(count);
        return;
    }
    if (m_warnedFull) return;
    m_warnedFull = true;
    g_logger.warning("a particle system reached {} live particles; {} more were not born, and later ones will not "
                     "be either: lower the burst count or rate of its emitters",
                     kMaxParticles, count);
}
